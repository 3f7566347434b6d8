// The script layer every story player shares: rows of the four layouts, tag cells, speaker
// codes with their plates and backlog entries, portrait codes and the portrait's fade and zoom.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoryFixture.h"
#include "core/Tables.h"
#include "story/CharacterCode.h"
#include "story/EffectTag.h"
#include "story/ScriptRow.h"
#include "story/StoryPortrait.h"
#include "story/TextWrite.h"

namespace {

using K = EffectTag::Kind;

// A tag reduced to what the tests compare, so that expected lists can be written as plain braces.
// The word stays null for anything but a portrait tag.
struct Tag {
  K kind;
  int value;
  const char* word = nullptr;  // portrait tags
};

// Only the pointer to the word is kept, so the word has to outlive the parsed tags and end in a
// null, because operator== reads it as a C string.
std::vector<Tag> simple(const std::vector<EffectTag>& tags) {
  std::vector<Tag> out;
  for (const auto& t : tags) out.push_back({t.kind, t.value, t.kind == K::Portrait ? t.code.entry().word.data() : nullptr});
  return out;
}

// Compares the words by their text, not by address. Null is tested first because a string_view
// must not be built from a null pointer; a null word equals only another null word.
bool operator==(const Tag& a, const Tag& b) {
  return a.kind == b.kind && a.value == b.value &&
         (a.word == nullptr ? b.word == nullptr : b.word && std::string_view(a.word) == std::string_view(b.word));
}

ScriptRow row(ScriptRow::Layout layout, std::vector<std::string> cells) { return ScriptRow(layout, std::move(cells)); }

// In the texts AAAAA becomes the first name and BBBBB the second. The number is the chosen man,
// and 0 stands for none yet.
const StoryNames kNames{"ニシノ", "ハルカ", 1};

}  // namespace

// The order written in a cell does not matter. "<KU-RU1C><BGM1B><ST1H>" gives the tune, then the
// background, then the portrait, so the picture changes last. A value that is no number, as in
// "<STxH>", reads as 0, and a speaker code such as "<sh>" is no effect tag.
TEST(EffectTag, ACellActsInTheTablesOrder) {
  struct Case {
    const char* cell;
    std::vector<Tag> tags;
  };
  const Case cases[] = {
      {"<BGM1B><ST1H><PYUA1C>", {{K::Bgm, 1}, {K::Haikei, 1}, {K::Portrait, 1, "PYUA"}}},
      {"<KU-RU1C><BGM1B><ST1H>", {{K::Bgm, 1}, {K::Haikei, 1}, {K::Portrait, 1, "KU-RU"}}},
      {"<SEIJITSU3C><SE5S>", {{K::Se, 5}, {K::Portrait, 3, "SEIJITSU"}}},
      {"<STxH>", {{K::Haikei, 0}}},
      {"<kakudai><big><fade><small><vib>", {{K::Vib, 0}, {K::Small, 0}, {K::Big, 0}, {K::Fade, 0}, {K::Kakudai, 0}}},
      {"<PRE3P><BGM0B>", {{K::Bgm, 0}, {K::Present, 3}}},
      {"<DOS14C><SE12S>", {{K::Se, 12}, {K::Portrait, 14, "DOS"}}},
      {"<sh>", {}},
      {"none", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const auto tags = EffectTag::parse(c.cell);
    EXPECT_EQ(simple(tags), c.tags);
    // Strictly rising order also means that no two tags in one of these cells share a place.
    for (std::size_t i = 1; i < tags.size(); ++i) EXPECT_LT(tags[i - 1].order(), tags[i].order());
  }
  const auto sincere = EffectTag::parse("<SEIJITSU3C><SE5S>");
  // The portrait was written first, yet the sound stands at index 0 and the portrait at 1, because
  // the list is already sorted.
  EXPECT_EQ(sincere[0].soundName(), "SE5");
  EXPECT_EQ(sincere[1].code.type(), 2);
  EXPECT_TRUE(sincere[1].code.root());
  EXPECT_EQ(EffectTag::parse("<BGM1B><ST1H><PYUA1C>")[2].code.type(), 1);
  EXPECT_EQ(EffectTag::parse("<KU-RU1C><BGM1B><ST1H>")[2].code.type(), 3);
  EXPECT_EQ(EffectTag::parse("<BGM7B>")[0].tuneName(), "BGM7");
}

// An ending names the portrait without brackets or a closing letter. The number is required:
// "PYUA" alone gives no code, while "KU-RU0" is a valid code with expression 0.
TEST(CharacterCode, ReadsAnEndingsPortraitCell) {
  struct Case {
    const char* cell;
    const char* word;  // null: no code
    int expression;
  };
  const Case cases[] = {{"PYUA12", "PYUA", 12},     {"JYOSOU7", "JYOSOU", 7}, {"KU-RU0", "KU-RU", 0},
                        {"MUKIRYOKU3", "MUKIRYOKU", 3}, {"PYUA", nullptr, 0},   {"none", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    const auto code = CharacterCode::parse(c.cell);
    ASSERT_EQ(code.has_value(), c.word != nullptr);
    // Cases without a code end here; reading the empty optional below would be undefined.
    if (!code) continue;
    EXPECT_EQ(code->entry().word, c.word);
    EXPECT_EQ(code->expression, c.expression);
  }
}

class Script : public StoryTest {
 protected:
  void SetUp() override {
    // The base has to be set up before the story starts, and the tests reach the tables and
    // bitmaps through the running main.
    StoryTest::SetUp();
    startStory();
  }
  Tables& tables() { return *main->_tables; }
  static pf::BitmapDataPtr art(const std::string& name) { return pf::ArtLibrary::shared().bitmap(name); }
};

// The pictures depend on the type, the stage and the expression together. KU-RU gets glasses at
// stage 3 but not at stage 2, and which pair depends on the expression: megane_1 for 5, megane_2
// for 14. The happy flag drops the body and keeps the face, and DOS uses the same pictures at
// stages 13 and 14.
TEST_F(Script, PortraitLayersByWordStageAndExpression) {
  struct Case {
    const char* word;
    int stage;
    int n;
    bool happy;
    const char* wig;
    const char* body;
    const char* face;
    const char* glasses;
  };
  const Case cases[] = {
      {"PYUA", 2, 4, false, nullptr, "storyIkemenBody_1_2", "storyIkemen_1_1_4", nullptr},
      {"KU-RU", 3, 14, false, nullptr, "storyIkemenBody_3_3", "storyIkemen_3_1_14", "megane_2"},
      {"KU-RU", 3, 5, false, nullptr, "storyIkemenBody_3_3", "storyIkemen_3_1_5", "megane_1"},
      {"KU-RU", 2, 14, false, nullptr, "storyIkemenBody_3_2", "storyIkemen_3_1_14", nullptr},
      {"JYOSOU", 5, 4, false, "storyIkemenKami", "storyIkemenBody_1_4", "storyIkemen_1_4_4", nullptr},
      {"DOS", 14, 14, false, nullptr, "storyIkemenBody_3_13", "storyIkemen_3_13_14", "megane_2"},
      {"DOS", 13, 3, false, nullptr, "storyIkemenBody_3_13", "storyIkemen_3_13_3", "megane_1"},
      {"MUKIRYOKU", 8, 3, false, nullptr, "storyIkemenBody_3_7", "storyIkemen_3_7_3", nullptr},
      {"MUKIRYOKU", 7, 3, true, nullptr, nullptr, "storyIkemen_3_7_3", nullptr},
      {"HUSIGI", 15, 0, false, nullptr, nullptr, nullptr, nullptr},
  };
  // A null name stands for a null bitmap, so the comparison also demands that the layer is empty.
  auto pic = [](const char* name) { return name ? art(name) : nullptr; };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.stage) + " " + std::to_string(c.n));
    // The code is built as an ending's cell: "PYUA" and 4 give "PYUA4".
    const auto code = CharacterCode::parse(std::string(c.word) + std::to_string(c.n));
    ASSERT_TRUE(code);
    const auto l = code->layers(code->type(), c.stage, *main->bitmapDataMaster, c.happy);
    EXPECT_EQ(l.wig, pic(c.wig));
    EXPECT_EQ(l.body, pic(c.body));
    EXPECT_EQ(l.face, pic(c.face));
    EXPECT_EQ(l.glasses, pic(c.glasses));
  }
}

// A row that is no list of texts cuts the script there: with a number as row 1, only row 0 is kept
// and the valid third row is lost. A short row is kept and filled up, so reading goes on behind
// it.
TEST_F(Script, MalformedListsEndTheStoryAtTheBadRowWithOneLine) {
  struct Case {
    const char* what;
    const char* json;
    std::size_t rows;
    const char* message;  // on stderr
  };
  const Case cases[] = {
      {"missing", "null", 0, "opening.txt: no rows"},
      {"empty", "[]", 0, "opening.txt: no rows"},
      {"a row that is a number", R"([["start","nr","a","none","none","none","1","none"],3,["end"]])", 1,
       "opening.txt: row 1 is no list of texts"},
      {"a cell that is no text", R"([["start","nr",5]])", 0, "row 0 is no list of texts"},
      {"a short row", R"([["start","nr","a"],["end","none","none","none","none","none","none","none"]])", 2,
       "row 0 has 3 of 8 cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Captures only this one call, so the count of line ends below proves a single message for
    // each bad list.
    testing::internal::CaptureStderr();
    const auto rows = ScriptRow::readAll(nlohmann::json::parse(c.json), ScriptRow::Layout::Opening, "opening.txt");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  const auto shortRow = ScriptRow::readAll(nlohmann::json::parse(R"([["start","nr","a"]])"),
                                           ScriptRow::Layout::Opening, "opening.txt");
  EXPECT_EQ(shortRow[0].sound(), "none");
  EXPECT_EQ(shortRow[0].cell(7), "none");
  // Asking beyond the layout's eight cells gives "none" too, so callers need no bounds check of
  // their own.
  EXPECT_EQ(shortRow[0].cell(40), "none");
}

// Both "@" and the full-width "＠" become a line break, and the names are put in before the text is
// typed or logged. In the log the heroine and the men get quotes around each line, while side
// characters and narration get none. A spoken or narrated entry carries its number of breaks:
// "春。@坂の上＠洋館" gives 2.
TEST_F(Script, RowsShowTheirSpeakerTextAndBacklogEntries) {
  using L = ScriptRow::Layout;
  using Log = std::vector<ScriptRow::LogEntry>;
  struct Case {
    const char* what;
    ScriptRow r;
    StoryNames names;
    SpeakerCode::Plate plate;
    std::string plateText;
    SpeakerCode::Kind kind;
    std::string typed;
    Log log;
  };
  const Case cases[] = {
      {"a side character", row(L::Opening, {"middle", "zy", "AAAAAさんね？@待ってた", "none", "none", "none", "none", "none"}),
       kNames, SpeakerCode::Plate::Named, "住人", SpeakerCode::Kind::Side, "ニシノさんね？\r待ってた",
       {{"　　　", 0}, {"住人", 0}, {"ニシノさんね？\r待ってた", 1}}},
      {"the heroine", row(L::Opening, {"middle", "sh", "AAAAA@BBBBB", "none", "none", "none", "none", "none"}), kNames,
       SpeakerCode::Plate::Named, "ハルカ", SpeakerCode::Kind::Heroine, "ニシノ\rハルカ",
       {{"　　　", 0}, {"ハルカ", 0}, {"「ニシノ」\r「ハルカ」", 1}}},
      {"narration", row(L::Opening, {"start", "nr", "春。@坂の上＠洋館", "none", "none", "none", "7", "none"}), kNames,
       SpeakerCode::Plate::Narration, "", SpeakerCode::Kind::Narration, "春。\r坂の上\r洋館",
       {{"　　　", 0}, {"春。\r坂の上\r洋館", 2}}},
      {"a code the opening does not know", row(L::Opening, {"middle", "ay", "こんにちは", "none", "none", "none", "none", "none"}),
       kNames, SpeakerCode::Plate::Keep, "", SpeakerCode::Kind::Narration, "こんにちは", {{"\r", 0}, {"こんにちは", 0}}},
      {"the man before one is chosen", row(L::Opening, {"middle", "ch_m", "BBBBBさん", "none", "none", "none", "none", "none"}),
       {"ニシノ", "ハルカ", 0}, SpeakerCode::Plate::Named, "", SpeakerCode::Kind::Man, "ハルカさん",
       {{"　　　", 0}, {"", 0}, {"「ハルカさん」", 0}}},
      {"an ending knows every side character", row(L::Ending, {"middle", "ay", "止まって", "none", "none", "none", "none", "none", "none"}),
       kNames, SpeakerCode::Plate::Named, "警備員", SpeakerCode::Kind::Side, "止まって",
       {{"　　　", 0}, {"警備員", 0}, {"止まって", 0}}},
      {"the man's given name", row(L::Ending, {"middle", "ch_n", "はい@！", "none", "none", "none", "none", "none", "none"}),
       kNames, SpeakerCode::Plate::Named, "ヨウタ", SpeakerCode::Kind::Man, "はい\r！",
       {{"　　　", 0}, {"ヨウタ", 0}, {"「はい」\r「！」", 1}}},
      {"an override in a conversation's text", row(L::TwoAnswers, {"middle", "nr", "<sh>えっ", "x", "<sh>", "none"}), kNames,
       SpeakerCode::Plate::Named, "ハルカ", SpeakerCode::Kind::Heroine, "えっ", {{"　　　", 0}, {"ハルカ", 0}, {"「えっ」", 0}}},
      {"an override tag in the opening is text", row(L::Opening, {"middle", "nr", "<sh>えっ", "none", "none", "none", "none", "none"}),
       kNames, SpeakerCode::Plate::Narration, "", SpeakerCode::Kind::Narration, "<sh>えっ", {{"　　　", 0}, {"<sh>えっ", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptRow::View v = c.r.view(c.names, tables());
    EXPECT_EQ(v.speaker.plate, c.plate);
    EXPECT_EQ(v.plate, c.plateText);
    EXPECT_EQ(v.speaker.kind, c.kind);
    EXPECT_EQ(v.typed, c.typed);
    EXPECT_EQ(v.log, c.log);
  }
  // An answer's log drops the breaks instead of turning them into new lines, so the choice always
  // stands on one line.
  EXPECT_EQ(ScriptRow::answerLog("すごく@嬉しい＠！"),
            (Log{{"　　　", 0}, {"私の選択", 0}, {"【すごく嬉しい！】", 0}}));
}

// A conversation row holds the position, the speaker, the texts of all answers and then their tag
// cells in the same order. With two answers, answer 2 reads cells 3 and 5; with three, answer 3
// reads cells 4 and 7.
TEST_F(Script, ConversationCellsByAnswerAndTagsByLayout) {
  using L = ScriptRow::Layout;
  const ScriptRow two = row(L::TwoAnswers, {"middle", "nr", "t1", "t2", "<ST1H>", "<ST2H>"});
  EXPECT_EQ(two.text(1), "t1");
  EXPECT_EQ(two.text(2), "t2");
  EXPECT_EQ(two.tags(2), "<ST2H>");
  const ScriptRow three = row(L::ThreeAnswers, {"middle", "nr", "t1", "t2", "t3", "g1", "g2", "g3"});
  EXPECT_EQ(three.text(3), "t3");
  EXPECT_EQ(three.tags(1), "g1");
  EXPECT_EQ(three.tags(3), "g3");
  // The argument is the stage: up to 3 there are two answers, from 4 on there are three.
  EXPECT_EQ(ScriptRow::conversationLayout(3), L::TwoAnswers);
  EXPECT_EQ(ScriptRow::conversationLayout(4), L::ThreeAnswers);
  // The opening reads only the text cues, an ending also the portrait's fade and zoom.
  const std::string cell = "<vib><small><fade><kakudai><SE3S><PYUA2C>";
  const auto openingRow = row(L::Opening, {"middle", "nr", "a", cell, "none", "none", "none", "none"}).view(kNames, tables());
  EXPECT_EQ(simple(openingRow.tags), (std::vector<Tag>{{K::Vib, 0}, {K::Small, 0}}));
  const auto ending = row(L::Ending, {"middle", "nr", "a", cell, "none", "none", "none", "none", "none"}).view(kNames, tables());
  EXPECT_EQ(simple(ending.tags), (std::vector<Tag>{{K::Vib, 0}, {K::Small, 0}, {K::Fade, 0}, {K::Kakudai, 0}}));
  // The override counts only in the text cell. In the tag cell it is neither an effect nor a
  // speaker, so the row stays narration.
  const auto shInTags = row(L::TwoAnswers, {"middle", "nr", "a", "b", "<sh>", "none"}).view(kNames, tables());
  EXPECT_TRUE(shInTags.tags.empty());
  EXPECT_EQ(shInTags.speaker.plate, SpeakerCode::Plate::Narration);
}

// The view is made twice from one script row, because an override that was cut out of the stored
// text would work the first time and be gone the second.
TEST_F(Script, AnOverrideActsEveryTimeAndLeavesTheTablesRowsAlone) {
  const nlohmann::json& rows = tables().getHukidasiTxt(1, 1, 2);
  const auto script = ScriptRow::readAll(rows, ScriptRow::conversationLayout(1), "kaiwa_1.txt stage 1 conversation 2");
  // Stops the test before row 6 is indexed in a script that is too short.
  ASSERT_GT(script.size(), 6u);
  for (int shown = 0; shown < 2; ++shown) {
    const auto v = script[6].view(kNames, tables(), 2);
    EXPECT_EQ(v.speaker.code, "ch_m");
    EXPECT_EQ(v.plate, "ヒナタ");
    EXPECT_EQ(v.typed.find("<ch_m>"), std::string::npos);
    EXPECT_EQ(v.log.back().text.rfind("「そ、それって", 0), 0u);
  }
  // Cell 3 is the text of answer 2. The tag must still be there, since later readers get the same
  // table rows.
  EXPECT_EQ(rows[6][3].get<std::string>().rfind("<ch_m>", 0), 0u);
}

TEST(StoryPortrait, FadeZoomAndTheNextRow) {
  auto holder = std::make_shared<pf::Sprite>();
  holder->setY(StoryPortrait::kNormalY);
  StoryPortrait man(holder);
  // The constructor fills the holder with its four layers: wig, body, face and glasses.
  EXPECT_EQ(holder->numChildren(), 4);

  // "<fade>": -1/24 a loop, hidden on loop 24; a portrait tag in the cell does not stop it.
  man.startFade();
  man.bringBack(true);
  for (int loop = 1; loop <= 24; ++loop) {
    // The argument is the number of loops a whole fade takes, so each call lowers alpha by 1/24:
    // 0.75 after six, hidden on the last.
    man.step(24);
    SCOPED_TRACE("loop " + std::to_string(loop));
    if (loop < 24) {
      EXPECT_NEAR(holder->alpha(), 1.0 - loop / 24.0, 1e-9);
      EXPECT_TRUE(holder->visible());
    }
  }
  EXPECT_EQ(holder->alpha(), 0);
  EXPECT_FALSE(holder->visible());
  EXPECT_FALSE(man.fading());
  // A fade that has run out hides him only until the next row, which restores both visibility and
  // alpha.
  man.nextRow();
  EXPECT_TRUE(holder->visible());
  EXPECT_EQ(holder->alpha(), 1);

  // A tap to the next row while fading hides him at once for that row.
  man.startFade();
  man.step(24);
  // Here the fade is only one step in, at 23/24. The row change finishes it at once, with alpha
  // already back at 1 so that he is opaque when he is shown again.
  man.nextRow();
  EXPECT_FALSE(holder->visible());
  EXPECT_EQ(holder->alpha(), 1);
  EXPECT_FALSE(man.fading());
  // A portrait with an expression brings him back; one with 0 leaves him as he is.
  man.bringBack(false);
  EXPECT_TRUE(holder->visible());

  // "<kakudai>" toggles: 1.3 at y 616, then 1 at y 500.
  man.toggleZoom();
  EXPECT_EQ(holder->scaleX(), 1.3);
  EXPECT_EQ(holder->y(), 616);
  man.toggleZoom();
  EXPECT_EQ(holder->scaleY(), 1);
  EXPECT_EQ(holder->y(), 500);
  man.toggleZoom();
  // Reset is called while zoomed in, so it has to put the height back as well as clear the flag.
  man.reset();
  EXPECT_FALSE(man.zoomed());
  EXPECT_EQ(holder->y(), 500);
}

// The same portrait takes four rows in turn, so each call starts from the zoom and fade the one
// before left behind.
TEST_F(Script, ARowsPortraitTagsActInOrderWithTheZoomLast) {
  auto holder = std::make_shared<pf::Sprite>();
  StoryPortrait man(holder);
  BitmapDataMaster& bitmaps = *main->bitmapDataMaster;
  // The zoom is written first but acts last, after the face is in place.
  man.applyTags(EffectTag::parse("<kakudai><PYUA4C>"), 1, 2, bitmaps);
  EXPECT_TRUE(man.zoomed());
  EXPECT_EQ(man.face()->bitmapData(), art("storyIkemen_1_1_4"));
  EXPECT_EQ(man.face()->x(), -150) << "centred on the holder";
  // A fading cell with a new face: the pictures change, the fade runs on.
  man.applyTags(EffectTag::parse("<PYUA5C><fade>"), 1, 2, bitmaps);
  EXPECT_EQ(man.face()->bitmapData(), art("storyIkemen_1_1_5"));
  EXPECT_TRUE(man.fading());
  EXPECT_TRUE(man.zoomed()) << "a row without the tag keeps the zoom";
  // Expression 0 empties every layer and brings nothing back.
  man.applyTags(EffectTag::parse("<PYUA0C>"), 1, 2, bitmaps);
  EXPECT_TRUE(man.fading());
  for (const auto& layer : {man.wig(), man.body(), man.face(), man.glasses()}) EXPECT_EQ(layer->bitmapData(), nullptr);
  // A face of its own stops the fade and shows him at full opacity.
  man.applyTags(EffectTag::parse("<PYUA1C><kakudai>"), 1, 2, bitmaps);
  EXPECT_FALSE(man.fading());
  EXPECT_FALSE(man.zoomed());
}

TEST_F(Script, ThePanelHoldsAStoryLineAndTakesTheTaps) {
  auto op = pf::ArtLibrary::shared().createClip("OpScene");
  ASSERT_TRUE(op);
  ConversationPanel panel(op->child<pf::MovieClip>("kaiwabu"));
  ASSERT_TRUE(panel.kaiwa_txt && panel.textwindow && panel.name_txt && panel.tap_ok && panel.backLog_btn &&
              panel.tw_btn && panel._touch_erea);
  for (const char* part : {"_haikei", "fadeMC", "skip_btn"}) EXPECT_TRUE(op->getChildByName(part)) << part;
  EXPECT_EQ(panel.clip->totalFrames(), 6);
  EXPECT_EQ(panel.textwindow->totalFrames(), 2);
  TextWrite w(panel.kaiwa_txt);
  EXPECT_EQ(w.defaultSize(), 24);
  EXPECT_EQ(w.linesNeeded("あいうえおかきくけこさしすせそたちつてとな"), 1) << "21 full-width characters a line";

  // The "<big>" row of episode 2 wraps to three lines at 37, and they fit the field.
  const auto rows = ScriptRow::readAll(tables().getEndingTxt(2), ScriptRow::Layout::Ending, "end_1.txt");
  // Looks for the row by its whole tag cell, so a row with "<big>" next to another tag would not
  // be found.
  auto big = std::find_if(rows.begin(), rows.end(), [](const ScriptRow& r) { return r.tags() == "<big>"; });
  ASSERT_NE(big, rows.end());
  w.setFontSize(37);
  w.addText(big->view(kNames, tables()).typed);
  w.writeStart();
  // Writes out the rest at once; the lines can only be counted when the whole text stands in the
  // field.
  w.textAllWrite();
  EXPECT_EQ(w._lineNum(), 3);
  // The text field keeps a gutter above and below the text, so twice that is taken off the box
  // height.
  EXPECT_LE(panel.kaiwa_txt->textHeight(), panel.kaiwa_txt->boxHeight() - 2 * pf::TextField::kGutter);

  // The tap area takes taps over the window; the tap mark lets them through.
  pf::runtime().stage().addChild(op);
  // The fade cover is hidden first, so it cannot be what the taps hit.
  op->getChildByName("fadeMC")->setVisible(false);
  const pf::Rect mark = panel.tap_ok->getBounds(nullptr);
  // The second point is the middle of the tap mark. It must still give the touch area, or a tap on
  // the mark would not turn the page.
  for (const pf::Point p : {pf::Point{320, 765}, pf::Point{mark.x + mark.width / 2, mark.y + mark.height / 2}}) {
    EXPECT_EQ(pf::runtime().stage().hitTarget(p.x, p.y), panel._touch_erea);
  }
  // Takes the clip off the shared stage again, so it cannot catch taps that are made later.
  op->removeFromParent();

  auto log = pf::ArtLibrary::shared().createClip("backLogPop");
  ASSERT_TRUE(log);
  for (const char* part : {"_container", "_masker", "back_btn"}) EXPECT_TRUE(log->getChildByName(part)) << part;
  // The area is there in the clip but fully transparent.
  EXPECT_EQ(log->getChildByName("_area")->alpha(), 0);
  EXPECT_TRUE(pf::ArtLibrary::shared().isBitmap("twetter_img"));
}

TEST_F(Script, TagValuesThatNameNothingShowNothing) {
  // The unreadable number became 0, and there is no background 0, so the result is a null bitmap
  // and no failure.
  EXPECT_EQ(main->bitmapDataMaster->getHaikei(EffectTag::parse("<STxH>")[0].value), nullptr);
  auto f = std::make_shared<pf::TextField>(540, 115);
  TextWrite w(f);
  applyTextSize(w, EffectTag::parse("<small>"), 20);
  EXPECT_NE(w.linePrefix().find("size=\"20\""), std::string::npos);
  // A row without a size tag goes back to the field's default of 24, so the small size lasts for
  // one row only.
  applyTextSize(w, EffectTag::parse("none"), 20);
  EXPECT_NE(w.linePrefix().find("size=\"24\""), std::string::npos);
}
