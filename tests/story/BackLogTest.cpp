// The backlog: entries written at once, the log growing a line at a time with the view at its
// end, and whole-entry names in colour.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "core/MyScroll.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"

// A running story with a new backLogPop added to main. Tests write with addText(type, text,
// breaks), where `breaks` is the number of line breaks in the text, and read the line count and
// limit from writer().
class BackLog : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    startStory();
    backlog = std::make_shared<backLogPop>();
    main->addChild(backlog);
    backlog->scroll_init();
  }
  void TearDown() override {
    // The fixture lets go of its own reference first, so that it does not keep the popup alive
    // beyond the story.
    backlog.reset();
    StoryTest::TearDown();
  }
  TextWrite& writer() { return *backlog->textWrite; }
  // An entry of n full-width characters.
  static std::string chars(int n) {
    // Counts characters, not bytes: one あ is three bytes in UTF-8.
    std::string s;
    for (int i = 0; i < n; ++i) s += "あ";
    return s;
  }
  // Each filler entry takes exactly one line, so the loop stops right at `lines`.
  void fillTo(int lines) {
    while (writer()._lineNum() < lines) backlog->addText(0, "　　　", 0);
  }

  std::shared_ptr<backLogPop> backlog;
};

TEST_F(BackLog, AnEntryNeedsALinePerBreakAndOneMoreWhenLong) {
  ASSERT_TRUE(backlog->textWrite);
  EXPECT_EQ(writer()._lineMax(), 30);
  // The log grows by all the lines of an entry that does not fit, not just by those that are
  // lacking. At 29 of 30 lines, 22 units need two lines with one free, and the limit goes from 30
  // to 32.
  struct Case {
    const char* what;
    std::string text;
    int breaks;
    int grows;  // lines added to the log when it stands at 29 of 30 lines
  };
  const Case cases[] = {
      {"21 units: one line", chars(21), 0, 0},
      {"22 units: two", chars(22), 0, 2},
      {"a break: two", "あ\rい", 1, 2},
      {"wraps to three lines: all three", chars(60), 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case a new log. The pair runs in this order because the framework has already
    // called SetUp and will call TearDown after the last case.
    TearDown();
    SetUp();
    fillTo(29);
    const int before = writer()._lineMax();
    const double height = backlog->log_txt->boxHeight();
    backlog->addText(0, c.text, c.breaks);
    EXPECT_EQ(writer()._lineMax(), before + c.grows);
    // A line is 24 high, so the three-line entry makes the field 72 taller.
    EXPECT_EQ(backlog->log_txt->boxHeight(), height + 24 * c.grows);
    EXPECT_EQ(backlog->log_txt->lineText(0), "　　　") << "the oldest line stays";
    EXPECT_EQ(backlog->myScroll->TargetContainer->y(), backlog->myScroll->getMINY()) << "the view shows the end";
  }
}

TEST_F(BackLog, TheViewFollowsTheEndOfTheLog) {
  fillTo(30);
  EXPECT_EQ(backlog->myScroll->TargetContainer->y(), backlog->myScroll->MAX_Y) << "a full window does not scroll yet";
  backlog->addText(0, chars(5), 0);
  // Both bounds are taken in the same space, so the bottom of the text can be compared with the
  // lower edge of the mask.
  const pf::Rect shown = backlog->log_txt->getBounds(nullptr);
  const pf::Rect window = backlog->getChildByName("_masker")->getBounds(nullptr);
  EXPECT_DOUBLE_EQ(shown.bottom(), window.bottom());
  // The thirty filler lines have the indices 0 to 29.
  EXPECT_EQ(backlog->log_txt->lineText(30), chars(5));
  // Emptied, the field keeps its grown height and the typewriter its limit.
  const int limit = writer()._lineMax();
  backlog->clearText();
  EXPECT_EQ(writer()._lineNum(), 0);
  EXPECT_EQ(writer()._lineMax(), limit);
  EXPECT_EQ(backlog->log_txt->text(), "");
}

TEST_F(BackLog, AWholeEntryEqualToANameStandsOut) {
  struct Case {
    const char* what;
    int type;
    std::string given;  // the heroine's given name in Pro
    std::string text;
    const char* color;  // null: plain
  };
  const Case cases[] = {
      {"the heroine's given name", 0, "ハルカ", "ハルカ", "#ff6347"},
      {"the header of the player's answer", 1, "ハルカ", "私の選択", "#00db6d"},
      {"the man's family name", 1, "ハルカ", "ヒナタ", "#00ffff"},
      {"the man's given name", 1, "ハルカ", "ヨウタ", "#00ffff"},
      {"type 0 colours no man's name", 0, "ハルカ", "ヒナタ", nullptr},
      {"another man's name", 2, "ハルカ", "ヒナタ", nullptr},
      {"a name among other words", 1, "ハルカ", "ハルカさん", nullptr},
      {"the heroine's name is tested first", 1, "ヒナタ", "ヒナタ", "#ff6347"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Set after SetUp, which has just made a new story.
    main->pro->hinan_name_n = c.given;
    backlog->addText(c.type, c.text, 0);
    // One more entry, so the colour has to outlast a later write.
    backlog->addText(c.type, "つぎ", 0);
    const std::string html = backlog->log_txt->htmlText();
    // All three colours are tried, so a name in the wrong colour fails too, and a plain entry must
    // have none of them.
    for (const char* other : {"#ff6347", "#00db6d", "#00ffff"}) {
      const bool expected = c.color && std::string_view(c.color) == other;
      EXPECT_EQ(html.find(std::string("color=\"") + other + "\">" + c.text) != std::string::npos, expected)
          << other << " in " << html;
    }
  }
}

TEST_F(BackLog, TheBackButtonParksItSilently) {
  backlog->setX(0);
  backlog->setVisible(true);
  // Clears the effects played so far, so that the later check sees only those of the tap.
  effectsPlayed();
  tapOn(*backlog->getChildByName("back_btn"));
  EXPECT_EQ(backlog->x(), backLogPop::kParkedX);
  EXPECT_FALSE(backlog->visible());
  EXPECT_TRUE(effectsPlayed().empty());
  // After _remove() the button no longer acts: the popup is brought back by hand, and the same tap
  // leaves it visible.
  backlog->_remove();
  backlog->setX(0);
  backlog->setVisible(true);
  tapOn(*backlog->getChildByName("back_btn"));
  EXPECT_TRUE(backlog->visible()) << "released";
}
