#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/Font.h"
#include "platform/TextField.h"

using namespace pf;
using ::testing::HasSubstr;

using TextFields = PlayerTest;

namespace {

std::shared_ptr<TextField> field(double width, double height, double size, bool wrap) {
  auto f = make<TextField>(width, height);
  f->setDefaultFormat({.size = size});
  f->setWordWrap(wrap);
  return f;
}

// Bounds of the pixels with any coverage, in raster pixels: {left, top, right, bottom} (exclusive).
Rect ink(const BitmapData& b) {
  int l = b.width(), t = b.height(), r = -1, bt = -1;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (b.alphaAt(x, y)) {
        l = std::min(l, x);
        r = std::max(r, x);
        t = std::min(t, y);
        bt = std::max(bt, y);
      }
    }
  }
  if (r < 0) return {};
  return {double(l), double(t), double(r - l + 1), double(bt - t + 1)};
}

}  // namespace

// Kana and kanji of the Japanese font advance by exactly one em, so widths are whole sizes.
TEST_F(TextFields, JapaneseWidthsAndLineCounts) {
  struct Case {
    const char* text;
    double size;
    double boxWidth;  // the gutters take 4 of it
    bool wrap;
    int lines;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {"あいうえお", 24, 400, false, 1, {120}},
      {"あいうえお", 20, 400, false, 1, {100}},
      {"ルームメイト日和", 17, 400, false, 1, {136}},
      {"こんにちは", 37, 400, false, 1, {185}},
      {"あいうえおかきくけこさしすせそ", 24, 124, true, 3, {120, 120, 120}},
      {"あいうえおかきくけこさしすせそ", 24, 123, true, 4, {96, 96, 96, 72}},
      {"あいうえおかきくけこさしすせそ", 24, 124, false, 1, {360}},
      {"あい\rうえお\nか\r\nきく", 24, 400, false, 4, {48, 72, 24, 48}},
      {"あい\r\rう", 20, 400, true, 3, {40, 0, 20}},
      {"", 24, 400, true, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = field(c.boxWidth, 200, c.size, c.wrap);
    f->setText(c.text);
    ASSERT_EQ(f->numLines(), c.lines);
    double widest = 0;
    for (int i = 0; i < c.lines; ++i) {
      EXPECT_DOUBLE_EQ(f->lineWidth(i), c.widths[static_cast<std::size_t>(i)]) << "line " << i;
      widest = std::max(widest, c.widths[static_cast<std::size_t>(i)]);
    }
    EXPECT_DOUBLE_EQ(f->textWidth(), widest);
  }
}

TEST_F(TextFields, OneLineOfMixedRunsMeasuresEachRunInItsOwnSize) {
  auto f = field(600, 100, 24, false);
  f->setText("名前");                                      // 2 x 24
  f->appendText("ニシノ", {.size = 37, .color = 0xff6347});  // 3 x 37
  f->appendText("です", {.size = 17});                      // 2 x 17
  EXPECT_EQ(f->numLines(), 1);
  EXPECT_DOUBLE_EQ(f->textWidth(), 48 + 111 + 34);
  EXPECT_EQ(f->text(), "名前ニシノです");
  // The tallest run sets the line's height.
  const double tall = f->textHeight();
  f->setText("名前です");
  EXPECT_LT(f->textHeight(), tall);
}

TEST_F(TextFields, StrictJapaneseLineBreaking) {
  // Five characters fit a line. Where the fifth would be followed by a character that may not
  // start a line, the fifth moves down with it.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"あいうえおかき", {"あいうえお", "かき"}},      // plain kana: break anywhere
      {"あいうえお。かき", {"あいうえ", "お。かき"}},  // no 。 at a line start
      {"あいうえお、かき", {"あいうえ", "お、かき"}},  // no 、
      {"あいうえ「おか」", {"あいうえ", "「おか」"}},  // 「 never ends a line
      {"あいうえお」かき", {"あいうえ", "お」かき"}},  // no 」
      {"あいうえキャベツ", {"あいうえ", "キャベツ"}},  // no small kana (strict)
      {"あいうえまってね", {"あいうえ", "まってね"}},  // small っ
      {"あいうえコーヒー", {"あいうえ", "コーヒー"}},  // no prolonged sound mark (strict)
      {"。。。。。。。", {"。。。。。", "。。"}},      // nothing to break at: break anyway
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto f = field(5 * 24 + 2 * TextField::kGutter, 200, 24, true);
    f->setText(c.text);
    std::vector<std::string> got;
    for (int i = 0; i < f->numLines(); ++i) got.push_back(f->lineText(i));
    EXPECT_EQ(got, c.lines);
  }
}

TEST_F(TextFields, LatinWordsWrapAtBlanksAndBlanksHang) {
  auto f = field(200, 200, 24, true);
  f->setText("one two three four five six");
  ASSERT_GT(f->numLines(), 1);
  for (int i = 0; i < f->numLines(); ++i) {
    const std::string line = f->lineText(i);
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_LE(f->lineWidth(i), 200 - 2 * TextField::kGutter) << line;
  }
}

TEST_F(TextFields, TextReadsBackExactlyAsSetAndAppended) {
  auto f = field(400, 200, 24, false);
  f->setText("一行目\r\n二行目\n");
  f->appendText("三行目");
  EXPECT_EQ(f->text(), "一行目\r\n二行目\n三行目");
  EXPECT_EQ(f->numLines(), 3);
  f->setMultiline(false);
  EXPECT_EQ(f->numLines(), 1);
  EXPECT_DOUBLE_EQ(f->textWidth(), 9 * 24);
}

TEST_F(TextFields, MarkupSetsRunsAndReadsBackAsMarkup) {
  auto f = field(600, 200, 24, false);
  f->setDefaultFormat({.color = 0x333333});
  f->setText("あ");
  // Split the markup around the text: what stands before and after carries the format.
  const std::string html = f->htmlText();
  const auto at = html.find("あ");
  ASSERT_NE(at, std::string::npos);
  const std::string prefix = html.substr(0, at), suffix = html.substr(at + std::string("あ").size());
  EXPECT_EQ(prefix, R"(<p align="left"><font face="IPAexGothic" size="24" color="#333333">)");
  EXPECT_EQ(suffix, "</font></p>");

  f->setHtmlText(prefix + "一行目\r" + R"(名前は<font color="#ff6347" size="30">ハルカ</font>)" + suffix);
  EXPECT_EQ(f->text(), "一行目\r名前はハルカ");
  EXPECT_EQ(f->numLines(), 2);
  EXPECT_DOUBLE_EQ(f->lineWidth(1), 3 * 24 + 3 * 30);
  EXPECT_EQ(f->htmlText(),
            R"(<p align="left"><font face="IPAexGothic" size="24" color="#333333">一行目</font></p>)"
            R"(<p align="left"><font face="IPAexGothic" size="24" color="#333333">名前は</font>)"
            R"(<font face="IPAexGothic" size="30" color="#ff6347">ハルカ</font></p>)");
  // What it writes it reads again unchanged.
  const std::string written = f->htmlText();
  auto g = field(600, 200, 24, false);
  g->setHtmlText(written);
  EXPECT_EQ(g->htmlText(), written);
  EXPECT_EQ(g->text(), f->text());
}

TEST_F(TextFields, MarkupParagraphsBreaksAndCharacters) {
  struct Case {
    const char* markup;
    const char* text;
  };
  const Case cases[] = {
      {"<p>あ</p><p>い</p>", "あ\rい"},
      {"<P ALIGN='center'>あ</P><p></p><p>い</p>", "あ\r\rい"},
      {"あ<br>い<br/>う", "あ\rい\rう"},
      {"&lt;b&gt; &amp; &quot;&#12354;&#x3044;", "<b> & \"あい"},
      {"<font size=\"20\">あ<font color=\"#00ffff\">い</font>う</font>", "あいう"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    auto f = field(400, 200, 24, false);
    f->setHtmlText(c.markup);
    EXPECT_EQ(f->text(), c.text);
  }
  auto f = field(400, 200, 24, false);
  f->setText("a < b & c");
  EXPECT_THAT(f->htmlText(), HasSubstr("a &lt; b &amp; c"));
  // A nested span inherits what it does not set.
  f->setHtmlText(R"(<font size="20">あ<font color="#00ffff">い</font></font>)");
  EXPECT_DOUBLE_EQ(f->textWidth(), 40);
  EXPECT_THAT(f->htmlText(), HasSubstr(R"(<font face="IPAexGothic" size="20" color="#00ffff">い</font>)"));
}

TEST_F(TextFields, OddMarkupIsNotedOnStderrAndLosesNoText) {
  auto f = field(400, 200, 24, false);
  ::testing::internal::CaptureStderr();
  f->setHtmlText(R"(<b>太字</b> 1 < 2 </font><font size="huge" color="red">赤</font>)");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(f->text(), "太字 1 < 2 赤");
  EXPECT_THAT(err, HasSubstr("<b>"));
  EXPECT_THAT(err, HasSubstr("'<'"));
  EXPECT_THAT(err, HasSubstr("</font>"));
  EXPECT_THAT(err, HasSubstr("size=\"huge\""));
  EXPECT_THAT(err, HasSubstr("color=\"red\""));
}

TEST_F(TextFields, LinePitchIsPerField) {
  auto f = field(400, 200, 20, false);
  f->setText("一\r二\r三");
  const double natural = f->textHeight();
  EXPECT_GT(natural, 3 * 20 - 1);
  f->setLinePitch(24);
  EXPECT_DOUBLE_EQ(f->textHeight(), 72);
  f->setLinePitch(0);
  EXPECT_DOUBLE_EQ(f->textHeight(), natural);
}

TEST_F(TextFields, DrawsTopAlignedInTheRunColourAndClippedToTheBox) {
  auto f = field(100, 30, 24, false);
  f->setDefaultFormat({.color = 0xff6347});
  f->setText("あ\rい");  // the second line starts below the box
  const BitmapDataPtr bmp = f->raster(1);
  ASSERT_TRUE(bmp);
  EXPECT_EQ(bmp->width(), 100);
  EXPECT_EQ(bmp->height(), 30);
  const Rect box = ink(*bmp);
  EXPECT_GE(box.x, TextField::kGutter);
  EXPECT_LE(box.y, TextField::kGutter + 6);     // near the top, not centred
  EXPECT_LE(box.right(), TextField::kGutter + 24);  // one glyph wide: the second line is cut off
  // A fully covered pixel has the run's colour.
  bool sawSolid = false;
  for (int y = 0; y < bmp->height(); ++y) {
    for (int x = 0; x < bmp->width(); ++x) {
      if (bmp->alphaAt(x, y) == 255) {
        EXPECT_EQ(bmp->getPixel32(x, y), 0xFFff6347u);
        sawSolid = true;
      }
    }
  }
  EXPECT_TRUE(sawSolid);

  f->setDefaultFormat({.align = TextAlign::Right});
  const Rect right = ink(*f->raster(1));
  EXPECT_GE(right.x, 100 - TextField::kGutter - 24);
  // Twice the device scale: twice the pixels, the glyph drawn at twice the size.
  const BitmapDataPtr sharp = f->raster(2);
  EXPECT_EQ(sharp->width(), 200);
  EXPECT_NEAR(ink(*sharp).width, 2 * right.width, 3);
}

TEST_F(TextFields, LayoutAndPictureAreRedoneOnlyOnChange) {
  auto f = field(300, 100, 24, true);
  f->setText("こんにちは");
  const BitmapDataPtr first = f->raster(1);
  const uint64_t version = first->version();
  f->setText("こんにちは");  // the same text
  f->setDefaultFormat({.size = 24});
  EXPECT_EQ(f->raster(1)->version(), version);
  f->setText("こんばんは");
  const BitmapDataPtr again = f->raster(1);
  EXPECT_EQ(again.get(), first.get());  // redrawn in place
  EXPECT_NE(again->version(), version);
  f->setDefaultFormat({.color = 0x00ff00});
  EXPECT_NE(f->raster(1)->version(), again->version());
}

TEST_F(TextFields, AFieldIsAPointerTargetOverItsWholeBox) {
  auto holder = make<Sprite>();
  auto f = make<TextField>(200, 50);
  f->setPosition(10, 10);
  f->setText("短い");
  holder->addChild(f);
  stage().addChild(holder);
  EXPECT_EQ(stage().hitTarget(190, 50).get(), f.get());  // past the text, inside the box
  EXPECT_EQ(stage().hitTarget(215, 50).get(), &stage());
}

// The font's file comes from fontconfig's standard folders without reading the system's rules;
// pointing fontconfig at a configuration file makes the lookup read that whole configuration.
// Both give the same file.
TEST(Fonts, TheStandardFoldersGiveTheFileOfTheWholeConfiguration) {
  const auto quick = findFontFace({std::string(Fonts::kFamily)}, Fonts::kPackage);
  ASSERT_TRUE(quick);
  ::setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
  const auto whole = findFontFace({std::string(Fonts::kFamily)}, Fonts::kPackage);
  ::unsetenv("FONTCONFIG_FILE");
  ASSERT_TRUE(whole);
  EXPECT_EQ(quick->path, whole->path);
}

TEST(Fonts, AMissingFontNamesItsPackage) {
  EXPECT_TRUE(Fonts::instance().available());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(findFontFace({"No Such Family 8c1f"}, "fonts-example-missing"));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("fonts-example-missing"));
}
