// The kana keyboard: opening, typing, the marks, refusals, reading stored names, drags over
// the keys, confirmation and commit.
#include "TitleFixture.h"

using Mode = Input_Pop::Mode;

TEST(KanaTables, EveryCharacterReadsBackToItsOwnEntry) {
  // A character's entry gives the character again, and characters of rows without voiced
  // forms read in their plain mode.
  for (Mode m : {Mode::Kana, Mode::DakuKana, Mode::Katakana, Mode::DakuKatakana}) {
    for (int r = 0; r < Input_Pop::kRows; ++r) {
      for (int k = 0; k < Input_Pop::kKeys; ++k) {
        const char32_t c = Input_Pop::charOf({m, r, k});
        Input_Pop::KeyEntry e{};
        ASSERT_TRUE(Input_Pop::entryOf(c, e));
        EXPECT_EQ(Input_Pop::charOf(e), c);
        EXPECT_EQ(e.row, r);
        EXPECT_EQ(e.position, k);
      }
    }
  }
  Input_Pop::KeyEntry e{};
  ASSERT_TRUE(Input_Pop::entryOf(U'ニ', e));
  EXPECT_EQ(e.mode, Mode::Katakana);
  ASSERT_TRUE(Input_Pop::entryOf(U'ぺ', e));
  EXPECT_EQ(e, (Input_Pop::KeyEntry{Mode::HandakuKana, Input_Pop::kHaRow, 3}));
  for (char32_t c : {U'子', U'A', U'ー', U'ヴ', U' '}) EXPECT_FALSE(Input_Pop::entryOf(c, e));
  EXPECT_EQ(Input_Pop::modeText(Mode::HandakuKatakana), "ハンダクカナ");
}

TEST_F(KeyboardTest, OpensFilledInKatakanaAtTheTop) {
  open();
  EXPECT_EQ(boxText(1), "ニシノ");
  EXPECT_EQ(boxText(2), "ハルカ");
  EXPECT_EQ(pop->myoziBox->currentFrame(), 2);
  EXPECT_EQ(pop->namaeBox->currentFrame(), 1);
  EXPECT_EQ(pop->eranderuWaku, 1);
  EXPECT_FALSE(placeholderShown(1));
  EXPECT_FALSE(placeholderShown(2));
  EXPECT_EQ(pop->_scroll->y(), pop->scroll->MAX_Y);
  EXPECT_EQ(keyChar(0, 0), "ア");
  EXPECT_EQ(keyChar(10, 4), "ォ");
  EXPECT_EQ(pop->kana_btn->currentFrame(), 1);

  // Left in hiragana and scrolled down, it opens again in katakana at the top.
  tap(pop->kana_btn);
  EXPECT_EQ(pop->_InputMode, Mode::Kana);
  EXPECT_EQ(pop->kana_btn->currentFrame(), 2);
  EXPECT_EQ(keyChar(5, 0), "は");
  pop->scroll->OrderDepth(0);
  pop->_start();
  pop->arakazime();
  EXPECT_EQ(pop->_InputMode, Mode::Katakana);
  EXPECT_EQ(keyChar(5, 0), "ハ");
  EXPECT_EQ(pop->kana_btn->currentFrame(), 1);
  EXPECT_EQ(pop->_scroll->y(), pop->scroll->MAX_Y);
  EXPECT_EQ(sounds(), Names{"button"});
}

struct MarkCase {
  const char* what;
  const char* stored;  // the family name read into the box
  bool hiragana;       // keys switched to hiragana before typing
  int row, position;   // a key typed after reading (row -1: none)
  const char* actions; // v voiced, s semi-voiced
  std::vector<const char*> boxes;  // the box after each action
};

TEST_F(KeyboardTest, MarksTurnTheLastCharacter) {
  const MarkCase cases[] = {
      {"は row, katakana", "", false, 5, 0, "svss", {"パ", "バ", "パ", "ハ"}},
      {"か and な", "カ", false, 4, 0, "v", {"カナ"}},
      {"か voiced", "", false, 1, 0, "vv", {"ガ", "カ"}},
      {"semi-voiced off the は row", "", true, 1, 0, "s", {"か"}},
      {"hiragana は", "", true, 5, 0, "sv", {"ぱ", "ば"}},
      {"stored semi-voiced", "パ", false, -1, 0, "v", {"バ"}},
      {"stored voiced", "ば", false, -1, 0, "sv", {"ぱ", "ば"}},
      {"marks on an empty box", "", false, -1, 0, "vs", {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    open({{"ikeName", pf::Value::list({pf::Value(), c.stored, "ハルカ"})}});
    if (c.hiragana) tap(pop->kana_btn);
    if (c.row >= 0) tapKey(c.row, c.position);
    sounds();
    for (std::size_t i = 0; c.actions[i]; ++i) {
      tap(c.actions[i] == 'v' ? pop->fullup_btn : pop->halfup_btn);
      EXPECT_EQ(boxText(1), c.boxes[i]) << "after action " << i;
      EXPECT_EQ(sounds(), Names{"button"});
    }
  }
}

TEST_F(KeyboardTest, RefusalsPlayBackAndChangeNothing) {
  open({{"ikeName", pf::Value::list({pf::Value(), "アイウエオ", "ハ"})}});
  // A sixth character.
  tapKey(1, 0);
  EXPECT_EQ(boxText(1), "アイウエオ");
  EXPECT_EQ(sounds(), Names{"back"});

  // The given name down to nothing: the placeholder shows and confirm is refused.
  tap(pop->namaeBox);
  EXPECT_EQ(pop->eranderuWaku, 2);
  EXPECT_EQ(sounds(), Names{"button"});
  tap(pop->delete_btn);
  EXPECT_EQ(boxText(2), "");
  EXPECT_TRUE(placeholderShown(2));
  tap(pop->decide_btn);
  EXPECT_FALSE(pop->_checkDialog->visible());
  EXPECT_EQ(sounds(), (Names{"back", "back"}));
  // Typing brings it back.
  tapKey(0, 1);
  EXPECT_FALSE(placeholderShown(2));
  tap(pop->decide_btn);
  EXPECT_TRUE(pop->_checkDialog->visible());
  EXPECT_EQ(pop->checkName_txt->text(), "アイウエオイ");

  // A closed keyboard refuses keys.
  pop->startFlg = false;
  const auto before = pop->stringsDataArray;
  pop->_outPutString(Mode::Katakana, 0, 0);
  EXPECT_EQ(pop->stringsDataArray, before);
}

TEST_F(KeyboardTest, AnEmptyBoxCountsAsShowingItsPlaceholder) {
  // Names made only of characters the keys lack, or no name at all, read as empty boxes with
  // their placeholders hidden; confirm still refuses them.
  for (const char* given : {"子A", ""}) {
    SCOPED_TRACE(given);
    TearDown();
    SetUp();
    open({{"ikeName", pf::Value::list({pf::Value(), "ニシノ", given})}});
    EXPECT_EQ(boxText(2), "");
    EXPECT_FALSE(placeholderShown(2));
    tap(pop->decide_btn);
    EXPECT_FALSE(pop->_checkDialog->visible());
    EXPECT_EQ(sounds(), Names{"back"});
  }
}

TEST_F(KeyboardTest, StoredNamesAreReadByCodePoint) {
  struct Case {
    const char* stored;
    const char* box;
    std::vector<Input_Pop::KeyEntry> entries;
  } cases[] = {
      {"ハル子Aー", "ハル", {{Mode::Katakana, 5, 0}, {Mode::Katakana, 8, 2}}},
      {"ハ\xffル\xe3\x83", "ハル", {{Mode::Katakana, 5, 0}, {Mode::Katakana, 8, 2}}},
      {"\xe3\x81", "", {}},
      {"ぱがパなッ", "ぱがパなッ",
       {{Mode::HandakuKana, 5, 0}, {Mode::DakuKana, 1, 0}, {Mode::HandakuKatakana, 5, 0}, {Mode::Kana, 4, 0},
        {Mode::Katakana, 9, 3}}},
      {"アイウエオカキ", "アイウエオカキ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    TearDown();
    SetUp();
    open({{"ikeName", pf::Value::list({pf::Value(), c.stored, "ハルカ"})}});
    EXPECT_EQ(boxText(1), c.box);
    if (!c.entries.empty()) {
      EXPECT_EQ(pop->stringsDataArray, c.entries);
    }
  }
  // Read whole, a long name takes no more keys until it is shorter than five.
  EXPECT_EQ(pop->stringsDataArray.size(), 7u);
  tapKey(0, 0);
  EXPECT_EQ(sounds(), Names{"back"});
}

TEST_F(KeyboardTest, ADragOverTheKeysTypesNothing) {
  struct Case {
    double travel;  // downward, in pixels
    bool types;
  } cases[] = {{0, true}, {15, true}, {39, true}, {40, false}, {120, false}, {-45, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.travel);
    TearDown();
    SetUp();
    open({{"ikeName", pf::Value::list({pf::Value(), "ア", "ハルカ"})}});
    scrollTo(3);
    const pf::Point p = centre(key(3, 2));
    stage().pointerDown(p.x, p.y);
    for (int step = 1; step <= 4; ++step) stage().pointerMove(p.x, p.y + c.travel * step / 4);
    stage().pointerUp(p.x, p.y + c.travel);
    EXPECT_EQ(boxText(1), c.types ? "アツ" : "ア");
    EXPECT_EQ(sounds(), c.types ? Names{"button"} : Names{});
  }
}

TEST_F(KeyboardTest, ConfirmShowsTheWholeNameAndNoGoesBack) {
  open();
  tap(pop->decide_btn);
  EXPECT_TRUE(pop->_checkDialog->visible());
  EXPECT_EQ(pop->checkName_txt->text(), "ニシノハルカ");
  EXPECT_EQ(pop->getChildIndex(pop->_checkDialog.get()), pop->numChildren() - 1);
  EXPECT_EQ(sounds(), Names{"button"});
  // The keys beneath the dialog are out of reach.
  tap(key(0, 0));
  EXPECT_EQ(boxText(1), "ニシノ");
  tap(pop->no_btn);
  EXPECT_FALSE(pop->_checkDialog->visible());
  EXPECT_EQ(sounds(), Names{"back"});

  // Editing the given name: the family name comes first still.
  tap(pop->namaeBox);
  tapKey(2, 0);
  tap(pop->decide_btn);
  EXPECT_EQ(pop->checkName_txt->text(), "ニシノハルカサ");
  EXPECT_EQ(pop->myoziBox->currentFrame(), 1);
  EXPECT_EQ(pop->namaeBox->currentFrame(), 2);
}

TEST_F(KeyboardTest, TheNoButtonShrinksWhilePressed) {
  open();
  pop->_decide();
  const pf::Point p = centre(pop->no_btn);
  stage().pointerDown(p.x, p.y);
  EXPECT_DOUBLE_EQ(pop->no_btn->scaleX(), 0.95);
  EXPECT_DOUBLE_EQ(pop->no_btn->scaleY(), 0.95);
  stage().pointerMove(p.x, 20);  // rolls out
  EXPECT_DOUBLE_EQ(pop->no_btn->scaleX(), 1);
  stage().pointerDown(p.x, p.y);
  stage().pointerUp(p.x, p.y);
  EXPECT_DOUBLE_EQ(pop->no_btn->scaleX(), 1);
  // Off the display it keeps its size.
  pop->removeFromParent();
  pf::MouseEvent press(pf::MouseEvent::MOUSE_DOWN, true, p.x, p.y);
  pop->no_btn->dispatchEvent(press);
  EXPECT_DOUBLE_EQ(pop->no_btn->scaleX(), 1);
}

TEST_F(KeyboardTest, YesInTheOpeningPhaseKeepsTheNamesInProAndStartsTheOpening) {
  open();
  tap(pop->namaeBox);
  tap(pop->delete_btn);
  tapKey(1, 4);
  tap(pop->decide_btn);
  const pf::Value before = onDisk()["ikeName"];
  sounds();
  tap(pop->ok_btn);
  EXPECT_EQ(main->pro->hinan_name_m, "ニシノ");
  EXPECT_EQ(main->pro->hinan_name_n, "ハルコ");
  EXPECT_EQ(main->sceneController->targetClass, "OpScene");
  EXPECT_EQ(sounds(), Names{"button"});
  EXPECT_FALSE(pop->visible());
  EXPECT_EQ(pop->x(), 3000);
  EXPECT_FALSE(pop->_isActive());
  EXPECT_FALSE(pop->input_siteru);
  tick(2);
  EXPECT_EQ(onDisk()["ikeName"][1].toString(), before[1].toString());
  EXPECT_EQ(onDisk()["ikeName"][2].toString(), before[2].toString());
  EXPECT_EQ(onDisk()["op"].toInt(), 0);
}

TEST_F(KeyboardTest, YesFromTheSettingsSavesTheNames) {
  open(played());
  main->pro->_start();
  pop->_start();
  pop->arakazime();
  tapKey(4, 0);
  tap(pop->decide_btn);
  sounds();
  tap(pop->ok_btn);
  EXPECT_EQ(sounds(), Names{"button"});
  tick(2);
  EXPECT_EQ(onDisk()["ikeName"][1].toString(), "ニシノナ");
  EXPECT_EQ(onDisk()["ikeName"][2].toString(), "ハルカ");
  EXPECT_EQ(main->sceneController->targetClass, "TitleScene");
  EXPECT_FALSE(pop->visible());
  EXPECT_EQ(pop->x(), 3000);
  EXPECT_EQ(pop->_InputMode, Mode::Katakana);
  EXPECT_TRUE(pop->stringsDataArray.empty());
  // Closed, it takes no keys until it opens again.
  pop->_outPutString(Mode::Katakana, 0, 0);
  EXPECT_TRUE(pop->stringsDataArray.empty());
}

TEST_F(KeyboardTest, TallScreensMoveThePanelDownByHalfTheCorrection) {
  pf::setDevice({"iOS", "iPhone OS", 640, 1136, false});
  open();
  EXPECT_EQ(pop->hosei, 88);
  EXPECT_DOUBLE_EQ(pop->_dialog->y(), 44);
  // The keys still answer where they are drawn.
  tapKey(0, 0);
  EXPECT_EQ(boxText(1), "ニシノア");
}

TEST_F(KeyboardTest, RemoveDropsTheRowsAndTheDialogsRegistrations) {
  open();
  pop->_remove();
  EXPECT_TRUE(pop->charLineArray.empty());
  EXPECT_EQ(pop->_scroll->numChildren(), 2);  // the hit rectangle and the dummy
  for (const auto& b : {pop->decide_btn, pop->ok_btn, pop->no_btn, pop->myoziBox, pop->namaeBox}) {
    EXPECT_FALSE(main->myClickManager->hitCheck(b.get()));
  }
  EXPECT_TRUE(main->myClickManager->hitCheck(pop->fullup_btn.get()));
}
