// The opening scene on the headless stage with the real application object: the shipped
// opening from the cover to the game hub, its buttons, its effects and broken scripts.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "core/MainShori.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"

namespace {

// Backgrounds and pictures are compared by pointer, which works because the scene takes its
// bitmaps from the same shared library.
pf::BitmapDataPtr art(const std::string& name) { return pf::ArtLibrary::shared().bitmap(name); }

// An opening row with the given speaker, text and tag cell.
std::string openingRow(const char* speaker, const char* text, const char* tags = "none") {
  // Eight cells: "middle", speaker, text, tags and four left at "none". This is one fewer than an
  // ending row has, so rows cannot be swapped between the two kinds of file.
  return std::string(R"(["middle",")") + speaker + R"(",")" + text + R"(",")" + tags +
         R"(","none","none","none","none"])";
}

// Needs at least one row. Commas go between rows and the end marker brings its own in front, so an
// empty list would leave a stray comma; the empty cases further down are written out by hand for
// that reason.
std::string openingFile(const std::vector<std::string>& rows) {
  std::string s = R"([["オープニング"],[)";
  for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? "," : "") + rows[i];
  return s + R"(,["end","none","none","none","none","none","none","none"]]])";
}

}  // namespace

class Opening : public StoryTest {
 protected:
  // Drops the scene while the application it runs in still exists. Tests that loop over cases call
  // this and SetUp themselves to begin again from nothing.
  void TearDown() override {
    opening.reset();
    StoryTest::TearDown();
  }
  ConversationPanel& panel() { return opening->panel(); }
  pf::TextField& field() { return *panel().kaiwa_txt; }
  // Steps through the cover's fade and makes the first tap.
  void pastTheCover() {
    frames(OpScene::kCoverFrames);
    tapAt(320, 300);
  }
  // One tap completes a row that is still typing; on a complete row it moves to the next. Stepping
  // on from a half-typed row therefore takes two taps.
  void tapText() { tapOn(*panel()._touch_erea); }
  // A row's text as the field shows it, without the line breaks (the field wraps long lines).
  std::string rowText(int i) {
    // Builds the expected text from the script itself, using the names that the tests play with.
    // Other names would make rows that contain them compare unequal.
    return flat(ScriptRow::typed(opening->kaiwaArray[static_cast<std::size_t>(i)].text(), {"ニシノ", "ハルカ", 0}));
  }
  static std::string flat(std::string s) {
    // Both the expected and the shown text pass through here, so neither the script's own breaks
    // nor those added by wrapping affect a comparison.
    std::erase(s, '\r');
    return s;
  }
  std::string shown() { return flat(field().text()); }
  pf::DisplayObject& skipButton() { return *opening->getChildByName("skip_btn"); }
  const std::string& target() { return main->sceneController->targetClass; }
};

TEST_F(Opening, TheCoverFadesForAHundredFramesWhileTapsDoNothing) {
  startStory();
  // Set beforehand, so that the 0 found after entering is the scene's doing and not a starting
  // value.
  main->interAdFlg = 1;
  OpScene& op = enterOpening();
  EXPECT_EQ(main->interAdFlg, 0);
  const auto cover = op.getChildByName("fadeMC");
  EXPECT_EQ(cover->alpha(), 1);
  // The cover loses 0.01 a frame: 0.6 after loop 40, hidden at loop 100. Taps fall before the
  // frames of loops 25, 50, 75 and 100, so even one just before the last step must not start the
  // story.
  for (int loop = 1; loop <= 100; ++loop) {
    if (loop % 25 == 0) {
      tapAt(320, 300);
      tapText();
    }
    frame();
    SCOPED_TRACE("loop " + std::to_string(loop));
    EXPECT_EQ(cover->visible(), loop < 100);
    if (loop < 100) {
      EXPECT_NEAR(cover->alpha(), 1 - loop * 0.01, 1e-9);
    }
    EXPECT_FALSE(op.startFlg);
    EXPECT_FALSE(panel().clip->visible());
  }
  EXPECT_EQ(field().text(), "") << "row 0 is queued, not typed";
  tapAt(320, 300);
  EXPECT_TRUE(op.startFlg);
  EXPECT_TRUE(panel().clip->visible());
}

TEST_F(Opening, PlaysTheShippedOpeningIntoTheHub) {
  startStory();
  const pf::Value saveBefore = data();
  OpScene& op = enterOpening();
  // Rows 0 to 19 are spoken and row 20 is the end marker; the row numbers used below depend on
  // this count.
  ASSERT_EQ(op.kaiwaArray.size(), 21u);
  EXPECT_EQ(op.backgroundPicture()->bitmapData(), art("haikei_7")) << "row 0's background from the start";
  EXPECT_EQ(tune(), "heya_bgm");
  effectsPlayed();
  pastTheCover();
  EXPECT_FALSE(skipButton().visible()) << "no first episode seen";

  // Row 0 types one character a frame: narration on frame 2 with an empty plate.
  EXPECT_EQ(panel().textwindow->currentFrame(), 2);
  EXPECT_EQ(panel().name_txt->text(), "");
  const std::vector<std::string> typed = {"春", "春。", "春。大"};
  for (const auto& t : typed) {
    // The expected strings grow by one character a frame, with the full stop taking a frame of its
    // own.
    frame();
    EXPECT_EQ(field().text(), t);
    EXPECT_FALSE(panel().tap_ok->visible());
  }
  // Sharing shares the part typed so far.
  tapOn(*panel().tw_btn);
  ASSERT_EQ(tweet->sent.size(), 1u);
  EXPECT_EQ(tweet->sent[0], ":春。大");
  EXPECT_EQ(tweet->pictures[0], art("twetter_img"));
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});

  // A checkpoint in the script. Rows between checkpoints are stepped through too, but there just
  // the text, the tap mark and the tune are checked.
  struct Row {
    int index;
    const char* background;  // null: unchanged
    const char* plate;       // null: narration
  };
  const Row rows[] = {
      {1, nullptr, "ハルカ"}, {2, nullptr, nullptr},     {3, nullptr, "住人"},      {7, "haikei_1", nullptr},
      {8, nullptr, "住人"},   {15, "haikei_8", nullptr}, {16, nullptr, "ハルカ"}, {19, nullptr, "ハルカ"},
  };
  // Holds the background expected so far. A checkpoint with null keeps it, so haikei_1 from row 7
  // is still expected at row 8.
  pf::BitmapDataPtr background = art("haikei_7");
  int next = 1;
  for (const Row& r : rows) {
    // `next` is kept across checkpoints: going from row 3 to row 7 steps through 4, 5, 6 and 7.
    for (; next <= r.index; ++next) {
      tapText();  // completes the row being typed
      EXPECT_EQ(shown(), rowText(next - 1));
      // The tap mark needs a frame after the line is complete before it shows.
      frame();
      EXPECT_TRUE(panel().tap_ok->visible());
      effectsPlayed();
      tapText();  // the next row
      frame();
      EXPECT_EQ(tune(), "heya_bgm") << "row " << next;
    }
    SCOPED_TRACE("row " + std::to_string(r.index));
    if (r.background) background = art(r.background);
    EXPECT_EQ(op.backgroundPicture()->bitmapData(), background);
    EXPECT_EQ(panel().textwindow->currentFrame(), r.plate ? 1 : 2);
    EXPECT_EQ(panel().name_txt->text(), r.plate ? r.plate : "");
  }
  // The 20 spoken rows are done; the next tap leaves for the hub, the end marker unseen.
  tapText();
  EXPECT_EQ(shown(), rowText(19));
  tapText();
  EXPECT_EQ(target(), "GameScene");
  EXPECT_EQ(op.stat, 0);
  // The last line stays in the panel, so the end marker was never put on show.
  EXPECT_EQ(shown(), rowText(19));
  EXPECT_EQ(tune(), "") << "_remove stopped the tune";
  EXPECT_GE(storyAds->stops, 1);
  // Compared with the state before entering, so whether the opening was seen is not noted in the
  // save by this scene.
  EXPECT_TRUE(data() == saveBefore) << "the opening writes nothing";

  // The backlog holds every row; the heroine's name stands out, no man's name is cyan.
  const std::string log = op.back_log->log_txt->htmlText();
  EXPECT_EQ(log.find("#00ffff"), std::string::npos);
  EXPECT_NE(log.find("color=\"#ff6347\">ハルカ</font>"), std::string::npos);
  EXPECT_NE(op.back_log->log_txt->text().find("「……よし。」\r「会いに行ってみよう！」"), std::string::npos);
}

// Effects are collected by row and compared afterwards, so a row that should be silent is checked
// as strictly as rows 2, 15 and 17.
TEST_F(Opening, RowEffectsPlayAtTheirRows) {
  startStory();
  OpScene& op = enterOpening();
  pastTheCover();
  std::map<int, std::vector<std::string>> played;
  for (int row = 1; row < 20; ++row) {
    tapText();
    // Drops whatever sounded up to the tap that completes the old row, so the effects read next
    // belong to the new row.
    effectsPlayed();
    tapText();
    played[row] = effectsPlayed();
  }
  for (int row = 1; row < 20; ++row) {
    const std::vector<std::string> expected = row == 2 ? std::vector<std::string>{"SE6"}
                                              : row == 15 ? std::vector<std::string>{"SE12"}
                                              : row == 17 ? std::vector<std::string>{"SE2"}
                                                          : std::vector<std::string>{};
    EXPECT_EQ(played[row], expected) << "row " << row;
  }
  // Row 19 is the last spoken row, and showing it does not yet end the opening; that takes one
  // more advance.
  EXPECT_EQ(op.stat, 1);
}

TEST_F(Opening, TheSkipButtonShowsOnceAFirstEpisodeWasSeen) {
  struct Case {
    int seen;  // an episode number in endComp, 0: none
    bool shown;
  };
  // Episodes 31 and 16 each bring up the button without episode 1 being seen, while episode 2
  // alone does not: it is not the first of its series.
  for (const Case c : {Case{0, false}, Case{31, true}, Case{16, true}, Case{2, false}}) {
    SCOPED_TRACE(c.seen);
    TearDown();
    SetUp();
    startStory();
    if (c.seen) data()["endComp"][c.seen] = 1;
    enterOpening();
    frames(OpScene::kCoverFrames);
    // Even when it is allowed, the button waits for the first tap and does not appear with the end
    // of the cover.
    EXPECT_FALSE(skipButton().visible());
    tapAt(320, 300);
    EXPECT_EQ(skipButton().visible(), c.shown);
    if (!c.shown) continue;
    effectsPlayed();
    tapOn(skipButton());
    EXPECT_EQ(target(), "GameScene");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  }
}

TEST_F(Opening, TheBacklogOpensWithTheRowBeingTyped) {
  startStory();
  OpScene& op = enterOpening();
  pastTheCover();
  // One frame types a single character. The backlog must already hold the full row, while the
  // panel keeps showing just "春".
  frame();
  effectsPlayed();
  tapOn(*panel().backLog_btn);
  EXPECT_EQ(op.back_log->x(), 0);
  EXPECT_TRUE(op.back_log->visible());
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  EXPECT_NE(op.back_log->log_txt->text().find("春。大きなスーツケースを引きずって、\r私は"), std::string::npos);
  EXPECT_EQ(field().text(), "春") << "the panel's row types on";
  tapOn(*op.back_log->getChildByName("back_btn"));
  EXPECT_FALSE(op.back_log->visible());
  EXPECT_EQ(op.back_log->x(), backLogPop::kParkedX);
}

TEST_F(Opening, TallScreensMoveTheButtonsAndTheFooterWaitsForAds) {
  startStory();
  // Has to be set before the scene is entered, since the layout offset is worked out then.
  main->displayHeight = 1136;
  storyAds->sinsa = true;
  OpScene& op = enterOpening();
  EXPECT_EQ(op.hosei, 88);
  // The button moves up and the panel down by the same offset: 48 - 88 puts the button at y -40,
  // the panel lands at 88.
  EXPECT_EQ(skipButton().y(), 48 - 88);
  EXPECT_EQ(panel().clip->y(), 88);
  EXPECT_TRUE(op.sinsaCheck);
  EXPECT_EQ(storyAds->footer->starts, 1);

  // Starts again with the default height and no ad page. `op` belongs to the scene dropped here,
  // so the checks below use `plain`.
  TearDown();
  SetUp();
  startStory();
  OpScene& plain = enterOpening();
  EXPECT_EQ(plain.hosei, 0);
  EXPECT_FALSE(plain.sinsaCheck);
  EXPECT_EQ(storyAds->footer->starts, 0);
}

TEST_F(Opening, TextCuesActOnTheirRowOnly) {
  useOpening(openingFile({openingRow("nr", "はじまり"), openingRow("nr", "ゆれる", "<vib>"),
                          openingRow("sh", "ちいさく", "<small>"), openingRow("sh", "おおきく", "<big>"),
                          openingRow("sh", "りょうほう", "<small><big>"), openingRow("ay", "だれ？"),
                          openingRow("nr", "もとどおり")}));
  startStory();
  OpScene& op = enterOpening();
  pastTheCover();
  // Reads the first size in the field's HTML. The six characters of size=" are skipped and stoi
  // stops at the closing quote, so the field must already hold sized text.
  auto size = [&] {
    const std::string html = field().htmlText();
    const auto at = html.find("size=\"");
    return std::stoi(html.substr(at + 6));
  };
  // Moves on by one row whether or not typing has finished: either the first tap completes the old
  // row and the second advances, or the first advances and the second completes the new row.
  auto next = [&] {
    tapText();
    tapText();
  };
  frame();
  EXPECT_EQ(size(), 24);
  next();  // "<vib>": the shake starts in the tap and rests on frame 6
  EXPECT_EQ(panel().clip->currentFrame(), 1);
  for (int loop = 1; loop <= 6; ++loop) {
    frame();
    // Loop 1 finds frame 2, loop 5 frame 6, and loop 6 still frame 6, where the shake rests.
    EXPECT_EQ(panel().clip->currentFrame(), std::min(loop + 1, 6)) << "loop " << loop;
  }
  EXPECT_FALSE(panel().clip->isPlaying());
  EXPECT_EQ(panel().clip->x(), 0);
  // Expected state for script rows 2 to 6. With both size tags on one row the big size, 37, wins,
  // and the row after it is back at 24 without a tag of its own.
  const struct {
    int size;
    int frame;
    const char* plate;
  } rows[] = {{17, 1, "ハルカ"}, {37, 1, "ハルカ"}, {37, 1, "ハルカ"}, {24, 1, "ハルカ"}, {24, 2, ""}};
  for (const auto& r : rows) {
    next();
    frame();
    EXPECT_EQ(size(), r.size);
    EXPECT_EQ(panel().textwindow->currentFrame(), r.frame) << "an unknown code keeps the plate";
    EXPECT_EQ(panel().name_txt->text(), r.plate);
  }
  next();
  EXPECT_EQ(target(), "GameScene");
  EXPECT_EQ(op.stat, 0);
}

TEST_F(Opening, ABrokenScriptEndsTheOpeningAtItsFault) {
  struct Case {
    const char* what;
    std::string file;
    // Sets the number of taps: with 2, row 0 is completed, row 1 shown and completed, and the next
    // tap leaves. With 0 the first tap after the cover's leaves.
    int rowsShown;  // rows typed before the tap that leaves
    // Null where the test expects no particular message, as for a missing end marker, which simply
    // ends the opening after its last row.
    const char* message;
  };
  const Case cases[] = {
      {"no list of rows", R"([["オープニング"]])", 0, "opening.txt: no rows"},
      {"an empty list", R"([["オープニング"],[]])", 0, "opening.txt: no rows"},
      {"a row that is no list of texts",
       std::string(R"([["オープニング"],[)") + openingRow("nr", "ひとつめ") + "," + openingRow("nr", "ふたつめ") +
           R"(,{"x":1}]])",
       2, "opening.txt: row 2 is no list of texts"},
      {"no end marker", std::string(R"([["オープニング"],[)") + openingRow("nr", "ひとつめ") + "]]", 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    useOpening(c.file);
    // Covers the start and the entry together, so the message is found whichever of the two prints
    // it.
    testing::internal::CaptureStderr();
    startStory();
    OpScene& op = enterOpening();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.message) {
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    pastTheCover();
    for (int i = 0; i < c.rowsShown; ++i) {
      EXPECT_EQ(target(), "OpScene");
      tapText();
      // Skipped for the last good row, because the advance after it is the tap that must leave the
      // scene.
      if (i + 1 < c.rowsShown) tapText();
    }
    tapText();
    EXPECT_EQ(target(), "GameScene");
    EXPECT_EQ(op.stat, 0);
  }
}
