// The typewriter on plain text fields: one character a step, its own line breaking, the line
// limit, colours and the mends for fields too narrow or too short for its counting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/TextField.h"
#include "story/TextWrite.h"

namespace {

constexpr double kLine = 24;  // the game font's line height at size 24

// A field of the game's story format: size 24, `lines` lines high, `chars` full-width
// characters wide.
std::shared_ptr<pf::TextField> field(int lines, int chars = 21) {
  // The width holds `chars` characters of 24 px and 7 px more, too little for another one: six
  // characters take 144 of 151 px and a seventh would need 168. The wrap tests below count on
  // this.
  auto f = std::make_shared<pf::TextField>(chars * kLine + 3 + 4, lines * kLine + 2 * pf::TextField::kGutter);
  f->setDefaultFormat({.size = 24, .color = 0x3e2723});
  return f;
}

// The paragraphs of a field's markup.
std::vector<std::string> paragraphs(const pf::TextField& f) {
  // Each piece runs from the end of one closing tag up to the next, which is left out. What
  // follows the last closing tag is dropped.
  std::vector<std::string> out;
  const std::string html = f.htmlText();
  for (std::size_t at = 0; at < html.size();) {
    const auto end = html.find("</p>", at);
    if (end == std::string::npos) break;
    out.push_back(html.substr(at, end - at));
    at = end + 4;
  }
  return out;
}

// Queues the text, starts the writer and completes it without stepping. Calling it again on the
// same writer adds below what is already shown.
void writeAll(TextWrite& w, const std::string& text) {
  w.addText(text);
  w.writeStart();
  w.textAllWrite();
}

}  // namespace

// Constructing the writer is enough to count the lines and turn word wrap off, so the field gets
// its text and its wrap setting beforehand. The line prefix comes from the format alone, hence it
// is the same for 3 and for 30 lines.
TEST(TextWrite, ReadsTheFieldsFormatAndCountsItsLines) {
  auto f = field(3);
  f->setText("kept");
  f->setWordWrap(true);
  TextWrite w(f);
  EXPECT_EQ(w._lineMax(), 3);
  EXPECT_EQ(w.defaultSize(), 24);
  EXPECT_EQ(w.linePrefix(), "<p align=\"left\"><font face=\"IPAexGothic\" size=\"24\" color=\"#3e2723\">");
  EXPECT_EQ(f->text(), "kept") << "the field's own content is put back";
  EXPECT_FALSE(f->wordWrap());
  EXPECT_EQ(TextWrite(field(30)).linePrefix(), w.linePrefix());
  EXPECT_EQ(TextWrite(field(30))._lineMax(), 30);
}

// writeLoop answers 0 when idle, 1 while writing and 2 on the step that ends the text. Three
// characters therefore take four steps (1, 1, 1, 2), and the step after that is idle again.
TEST(TextWrite, WritesOneCharacterAStepAndEndsOnTheStepAfterTheLast) {
  auto f = field(3);
  TextWrite w(f);
  EXPECT_EQ(w.writeLoop(), 0) << "not writing";
  w.addText("あいう");
  w.writeStart();
  EXPECT_TRUE(w.isStart());
  const std::vector<std::string> shown = {"あ", "あい", "あいう"};
  for (const auto& s : shown) {
    EXPECT_EQ(w.writeLoop(), 1);
    EXPECT_EQ(f->text(), s);
  }
  EXPECT_EQ(w.writeLoop(), 2);
  EXPECT_FALSE(w.isStart());
  EXPECT_EQ(w.writeLoop(), 0);
}

TEST(TextWrite, BreaksAndTrimming) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;  // added in turn, each on a new line
    std::string shown;               // the field's plain text, lines joined by CR
    int lines;
  };
  // The field is three lines high and 21 characters wide. Of five lines the last three remain, and
  // of 22 characters without a break the last one moves to a second line.
  const Case cases[] = {
      {"breaks open no empty lines", {"あ\r\n\r\nい"}, "あ\rい", 2},
      {"a literal theta is a break", {"あΘい"}, "あ\rい", 2},
      {"spaces, CR and LF are trimmed; the ideographic space stays", {" 　x \r\n"}, "　x", 1},
      {"successive texts start on new lines", {"あ", "い"}, "あ\rい", 2},
      {"a text that trims to nothing shows nothing", {"あ", " \r "}, "あ", 1},
      {"the field keeps its last lines", {"一\r二\r三\r四\r五"}, "三\r四\r五", 3},
      {"a line wider than the field wraps", {"あいうえおかきくけこさしすせそたちつてとなに"}, "あいうえおかきくけこさしすせそたちつてとな\rに", 2},
      {"markup characters are text", {"a<b>&c"}, "a<b>&c", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = field(3);
    TextWrite w(f);
    for (const auto& t : c.texts) w.addText(t);
    w.writeStart();
    // The cap keeps a writer that never reports its end from hanging the run; the comparisons
    // below then judge whatever was written.
    int steps = 0;
    while (w.writeLoop() != 2 && steps < 1000) ++steps;
    EXPECT_EQ(f->text(), c.shown);
    EXPECT_EQ(w._lineNum(), c.lines);
  }
}

// The middle line has 14 full-width characters in a field of 12, so the text needs at least four
// lines where three fit. The comparison thus covers wrapping, dropped lines and the escaped
// ampersand together.
TEST(TextWrite, CompletingAtOnceGivesTheMarkupOfWritingStepByStep) {
  const std::string text = "ほ、ほんとですか！？\rこれからは「ハルカさん」って\r呼んでもいいですか？ a&b";
  auto stepped = field(3, 12);
  TextWrite a(stepped);
  a.addText(text);
  a.writeStart();
  a.writeLoop();
  a.writeLoop();
  while (a.writeLoop() != 2) {
  }
  auto atOnce = field(3, 12);
  TextWrite b(atOnce);
  b.addText(text);
  b.writeStart();
  // One step first, so that completing takes over in the middle of a text and not at its start.
  b.writeLoop();
  EXPECT_TRUE(b.textAllWrite());
  EXPECT_FALSE(b.isStart());
  EXPECT_EQ(atOnce->htmlText(), stepped->htmlText());
  EXPECT_EQ(b._lineNum(), a._lineNum());
  EXPECT_FALSE(b.textAllWrite());  // idle: nothing
  EXPECT_EQ(atOnce->htmlText(), stepped->htmlText());
}

// Five plain characters and ハ fill the six-character line, so the coloured word is split. Each
// part must carry the colour in its own paragraph.
TEST(TextWrite, ARegisteredTextKeepsItsColourAcrossAWrap) {
  auto f = field(3, 6);
  TextWrite w(f);
  w.setColor("ハルカ", "#ff6347");
  w.setColor("ハルカ", "#00ffff");  // the first registration stands
  writeAll(w, "あいうえおハルカ");
  const auto p = paragraphs(*f);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NE(p[0].find("color=\"#ff6347\">ハ</font>"), std::string::npos) << p[0];
  EXPECT_NE(p[1].find("color=\"#ff6347\">ルカ</font>"), std::string::npos) << p[1];
  EXPECT_EQ(p[0].find("#00ffff"), std::string::npos);

  // Registered after the text was added, or running past its end: nothing is coloured.
  auto g = field(3);
  TextWrite late(g);
  late.addText("ハルカ");
  late.setColor("ハルカ", "#ff6347");
  // Only two of the three registered characters are there when the text ends, so a match must not
  // read beyond it.
  late.addText("ハル", false);
  late.writeStart();
  late.textAllWrite();
  EXPECT_EQ(g->htmlText().find("#ff6347"), std::string::npos);
  late.clearColor();
}

// At 24 px each the five characters would take 120 px and stay on one line. The second paragraph
// therefore proves that the registered size was measured.
TEST(TextWrite, ASizedColourIsMeasuredWithItsSize) {
  auto f = field(3, 6);
  TextWrite w(f);
  w.setColor("ハル", "#ff6347", 48);
  writeAll(w, "あいうハル");  // 3 x 24 + 48 fits six 24-px characters, 3 x 24 + 2 x 48 does not
  const auto p = paragraphs(*f);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NE(p[1].find("size=\"48\" color=\"#ff6347\">ル</font>"), std::string::npos) << p[1];
}

// A size set by hand outlives clearText; it takes setDefaultFontSize to return to the field's 24.
TEST(TextWrite, TheSizeGovernsTheWholeFieldAndSurvivesClearing) {
  auto f = field(3);
  TextWrite w(f);
  w.setFontSize(37);
  w.clearText();
  writeAll(w, "あ");
  EXPECT_NE(f->htmlText().find("size=\"37\""), std::string::npos);
  EXPECT_EQ(w._lineMax(), 3) << "the limit counted with the field's own size stays";
  w.setDefaultFontSize();
  w.clearText();
  writeAll(w, "あ");
  EXPECT_NE(f->htmlText().find("size=\"24\""), std::string::npos);
}

TEST(TextWrite, SpeedsAndWaits) {
  struct Case {
    const char* what;
    void (*setUp)(TextWrite&);
    const char* text;
    std::vector<int> results;  // of the steps after writeStart
  };
  // Without any setting あい gives 1, 1, 2, and each wait adds its number of steps to that. A wait
  // of 2 after あ gives 1, 1, 1, 1, 2: the character, two idle steps, the next character, the end.
  const Case cases[] = {
      {"speed 0 is speed 1", [](TextWrite& w) { w.setWriteSpeed(0); }, "あい", {1, 1, 2}},
      {"speed 2: the first character at once, then every other step", [](TextWrite& w) { w.setWriteSpeed(2); },
       "あい", {1, 1, 1, 2}},
      {"a wait after a character", [](TextWrite& w) { w.setMachi("あ", 2); }, "あい", {1, 1, 1, 1, 2}},
      {"a hidden mark shows nothing and pauses", [](TextWrite& w) { w.setMachiNoDisp("＊", 1); }, "あ＊い",
       {1, 1, 1, 2}},
      {"a break waits its break wait", [](TextWrite& w) { w.setMachiKai(2); }, "あ\rい", {1, 1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = field(3);
    TextWrite w(f);
    c.setUp(w);
    w.addText(c.text);
    w.writeStart();
    w.writeStart();  // while writing: nothing changes
    std::vector<int> results;
    // Takes exactly as many steps as there are expected results, so the closing 2 also proves that
    // the text did not end early or late.
    for (std::size_t i = 0; i < c.results.size(); ++i) results.push_back(w.writeLoop());
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(f->text().find("＊"), std::string::npos);
  }
}

// No 24 px character fits into 10 px. If the writer kept breaking before a character that fits on
// no line, it would never get past it, so it must place one on each line regardless.
TEST(TextWrite, ACharacterWiderThanTheFieldStandsOnALineOfItsOwn) {
  auto narrow = std::make_shared<pf::TextField>(10, 3 * kLine + 4);
  narrow->setDefaultFormat({.size = 24});
  TextWrite w(narrow);
  w.addText("あい");
  w.writeStart();
  int steps = 0;
  while (w.writeLoop() != 2 && steps < 10) ++steps;
  EXPECT_LT(steps, 10);
  EXPECT_EQ(w._lineNum(), 2);
  EXPECT_EQ(narrow->text(), "あ\rい");
}

TEST(TextWrite, ASingleLineFieldEndsItsCountWithANote) {
  auto single = field(3);
  single->setMultiline(false);
  // Capturing starts before the writer exists because the note is printed while the constructor
  // counts the lines.
  testing::internal::CaptureStderr();
  TextWrite w(single);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w._lineMax(), 1);
  EXPECT_NE(err.find("stops growing"), std::string::npos) << err;
}

// linesNeeded measures a text by itself, as if it began on a new line: what the field already
// shows does not count, and breaks alone need no line.
TEST(TextWrite, GrowingByALineRaisesTheLimitAndMeasuresLinesAhead) {
  auto f = field(2, 6);
  TextWrite w(f);
  EXPECT_EQ(w.linesNeeded("あ"), 1);
  EXPECT_EQ(w.linesNeeded("あいうえおかき"), 2) << "seven characters on a six-character line";
  EXPECT_EQ(w.linesNeeded("あ\r\rい"), 2);
  EXPECT_EQ(w.linesNeeded("\r"), 0);
  writeAll(w, "あいうえおか");
  writeAll(w, "き");
  // The box grows first, by one line of 24 px, and textKakudai then raises the limit from 2 to 3.
  // With the old limit the third line would push out the first.
  f->setBoxHeight(f->boxHeight() + 24);
  w.textKakudai();
  EXPECT_EQ(w._lineMax(), 3);
  EXPECT_EQ(w.linesNeeded("く"), 1);
  writeAll(w, "く");
  EXPECT_EQ(f->text(), "あいうえおか\rき\rく") << "nothing dropped after growing";
}
