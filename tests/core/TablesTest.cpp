/*
 * Checks the lookups of Tables against small data files, its static number maps without files, and
 * the TextLoader that supplies the text. Lookup tests go through startLoaded(), because the texts
 * must have arrived before a table can answer. The malformed-file test builds its own TextManager
 * over a temporary folder instead. Many expected strings carry their own indexes, such as "性格2_5"
 * for type 2 and stage 5, so a failure shows which entry was read by mistake.
 */
#include <filesystem>
#include <fstream>

#include "SpineFixture.h"
#include "core/Tables.h"
#include "core/TextLoader.h"
#include "core/TextManager.h"
#include "platform/TempDir.h"

using Lookups = SpineTest;

TEST_F(Lookups, TextsAndNumbersOfTheDataFiles) {
  Tables& t = *startLoaded()._tables;
  // The two names sit at indexes 1 and 2, with a filler at 0. The reward line below is expected to
  // have them filled in.
  data()["ikeName"] = pf::Value::list({pf::Value(), "ニシノ", "ハルカ"});
  struct Case {
    const char* what;
    std::string got, expected;
  } texts[] = {
      {"episode title", t.getEndTitleMasta(5, 2), "タイトル5"},
      {"bad label", t.getBadEndTitleMasta(48, 1), "性格48"},
      {"happy title", t.getHappyEndTitleMasta(16, 2), "タイトル16"},
      {"family kana", t.getIkeMyozi(3), "せい3"},
      {"given kana (file with a byte-order mark)", t.getIkeName(2), "めい2"},
      {"description: half-width @ only", t.getIkeSetumei(1), "説明1\r二行目＠続き"},
      {"personality", t.getIkeSinkoName(2, 5), "性格2_5"},
      {"profile: both at signs", t.getProf(1, 2), "プロフ1_2\r改行\r改行"},
      {"mood line as it stands", t.getHitokoto(4, 15, 2), "機嫌4_15_2"},
      {"reward line with names", t.getRewardComeTxt(1, 1, 1), "ニシノ\rハルカ"},
      {"row out of range", t.getEndTitleMasta(99, 1), ""},
      {"type out of range", t.getIkeMyozi(5), ""},
      {"negative stage", t.getProf(1, -1), ""},
  };
  for (const auto& c : texts) EXPECT_EQ(c.got, c.expected) << c.what;

  struct Num {
    const char* what;
    int got, expected;
  } numbers[] = {
      {"tree bar 2-4", t.getEvoBar(2, 4), 204},
      {"bubble seconds at level 0", t.getHukidasiTime(1), 20},
      {"top mood level", t.getHukidasiTimeLength(), 5},
      {"mood bound of level -1", t.getKigenUp(-1), 0},
      {"mood bound of level 5", t.getKigenUp(5), 138},
      {"mood bound past the row", t.getKigenUp(6), 0},
      {"drain frames", t.getKigenDown(1), 480},
      {"episode of type 2 stage 1", t.getEndTiming_2from1(2, 1), 16},
      {"left answer", t.getSentakuTokuten(1, 1, 1, 1), 1},
      {"right answer", t.getSentakuTokuten(1, 3, 3, 2), 2},
      {"third threshold of stage 1", t.getMatuTime(1, 1, 3), 60},
      {"threshold of a missing type", t.getMatuTime(5, 1, 1), 0},
  };
  for (const auto& c : numbers) EXPECT_EQ(c.got, c.expected) << c.what;

  // The two stages that can follow a stage. Both a stage without a fork and a number outside the
  // table give a pair of zeros.
  EXPECT_EQ(t.getEvoNo(1), (std::array<int, 2>{2, 3}));
  EXPECT_EQ(t.getEvoNo(6), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(t.getEvoNo(40), (std::array<int, 2>{0, 0}));
  // The inverse of getEndTiming_2from1(2, 1) above. With 15 stages to a type, 16 is the first of
  // type 2 and 60 the last of type 4, so 61 has no entry.
  const pf::Value ts = t.getEndTiming_1from2(16);
  EXPECT_EQ(ts[1].toInt(), 2);
  EXPECT_EQ(ts[2].toInt(), 1);
  EXPECT_TRUE(t.getEndTiming_1from2(61)[1].isUndefined());
}

TEST_F(Lookups, ScriptsComeFromTheRightFileAndElement) {
  Tables& t = *startLoaded()._tables;
  // A script is a list of rows, and the spoken text is element 2 of a row.
  auto firstLine = [](const Tables::Json& rows) { return Tables::toText(Tables::at(Tables::at(rows, 0), 2)); };
  EXPECT_EQ(firstLine(t.getHukidasiTxt(3, 14, 2)), "会話3_14_2の一行目");
  // Part 0 holds the heading directly rather than a list of rows, hence the single at().
  EXPECT_EQ(Tables::toText(Tables::at(t.getHukidasiTxt(3, 14, 0), 0)), "見出し3_14");
  EXPECT_EQ(firstLine(t.getOpeningTxt()), "オープニングの一行目");
  EXPECT_EQ(firstLine(t.getEndingTxt(16)), "エピソード2_1の一行目");
  // Happy scripts are numbered 1 to 4 within a type, so 5 is 2_1 and 16 is 4_4. The bad ones below
  // carry the stage, which begins at 4: with 12 to a type, 13 is 2_4 and 48 is 4_15.
  EXPECT_EQ(firstLine(t.getHappyEndingTxt(5)), "ハッピー2_1の一行目");
  EXPECT_EQ(firstLine(t.getHappyEndingTxt(16)), "ハッピー4_4の一行目");
  EXPECT_EQ(firstLine(t.getBadEndingTxt(13)), "バッド2_4の一行目");
  EXPECT_EQ(firstLine(t.getBadEndingTxt(48)), "バッド4_15の一行目");
  // A failed lookup still returns a reference to an empty value, so callers can use the result
  // without a null check.
  for (const Tables::Json* none : {&t.getEndingTxt(0), &t.getBadEndingTxt(49), &t.getHappyEndingTxt(-3),
                                   &t.getHukidasiTxt(1, 16, 1), &t.getHukidasiTxt(0, 1, 1)}) {
    EXPECT_TRUE(none->empty());
  }
}

TEST_F(Lookups, EvolutionAndTheBranchOfALevel) {
  Tables& t = *startLoaded()._tables;
  struct Case {
    int stage, left, right, next;
  } cases[] = {{2, 2, 1, 4}, {2, 1, 2, 7}, {5, 0, 3, 6}, {3, 0, 3, 13}, {1, 1, 1, 2}};
  for (const auto& c : cases) {
    data()["ikemenShinkodo"] = c.stage;
    data()["meterMatome"][1] = c.left;
    data()["meterMatome"][2] = c.right;
    EXPECT_EQ(t.getEvolution(1, c.stage), c.next) << c.stage << " " << c.left << ":" << c.right;
  }
  data()["ikemenShinkodo"] = 8;
  // Stage 8 lies in the branch headed by 7, whose levels 3, 4 and 5 are stages 7, 8 and 9.
  EXPECT_EQ(t._basyokara_no(3), 7);
  EXPECT_EQ(t._basyokara_no(4), 8);
  EXPECT_EQ(t._basyokara_no(5), 9);
}

TEST(TablesMaps, EndingNumbersAndStageMaps) {
  struct Conv {
    int no, type, stage;
  } happy[] = {{1, 1, 4}, {4, 1, 13}, {5, 2, 4}, {16, 4, 13}}, bad[] = {{1, 1, 4}, {12, 1, 15}, {13, 2, 4}, {48, 4, 15}};
  // Happy endings come 4 to a type and 3 stages apart from stage 4, so number 4 is stage 4 + 3 * 3
  // = 13. Bad endings come 12 to a type on consecutive stages from 4, so number 12 is stage 15.
  for (const auto& c : happy) {
    const pf::Value v = Tables::getHappyEnd_1from2(c.no);
    EXPECT_EQ(v[1].toInt(), c.type) << c.no;
    EXPECT_EQ(v[2].toInt(), c.stage) << c.no;
  }
  for (const auto& c : bad) {
    const pf::Value v = Tables::getBadEnd_1from2(c.no);
    EXPECT_EQ(v[1].toInt(), c.type) << c.no;
    EXPECT_EQ(v[2].toInt(), c.stage) << c.no;
  }
  // stage: branch head, look group, level, bar index
  const int maps[16][4] = {{0, 0, 0, 0},     {1, 1, 1, 1},     {2, 2, 2, 2},     {3, 3, 2, 3},
                           {4, 4, 3, 4},     {4, 4, 4, 5},     {4, 4, 5, 5},     {7, 5, 3, 7},
                           {7, 5, 4, 8},     {7, 5, 5, 8},     {10, 6, 3, 10},   {10, 6, 4, 11},
                           {10, 6, 5, 11},   {13, 7, 3, 13},   {13, 7, 4, 14},   {13, 7, 5, 14}};
  for (int s = 0; s <= 15; ++s) {
    EXPECT_EQ(Tables::action_kotei(s), maps[s][0]) << s;
    EXPECT_EQ(Tables::action_kotei_straight(s), maps[s][1]) << s;
    EXPECT_EQ(Tables::getNanwame(s), maps[s][2]) << s;
    EXPECT_EQ(Tables::_barNoHosei(s), maps[s][3]) << s;
  }
  // A number past the last stage comes back unchanged.
  EXPECT_EQ(Tables::action_kotei(16), 16);
  // Goes from look group back to the first stage of its branch, so group 5 gives 7. Group 8 has no
  // branch and stays 8.
  const int henko[] = {0, 1, 2, 3, 4, 7, 10, 13, 8};
  for (int g = 0; g <= 8; ++g) EXPECT_EQ(Tables::action_henko(g), henko[g]) << g;
  // At 0.5 the weights are 1/4, 1/2 and 1/4: x is 0 + 5 + 5 and y is 0 + 10 + 0.
  const pf::Point mid = Tables::QuadraticBezPoint({0, 0}, {10, 20}, {20, 0}, 0.5);
  EXPECT_DOUBLE_EQ(mid.x, 10);
  EXPECT_DOUBLE_EQ(mid.y, 10);
  // The meter's percent in whole numbers: doubles would show 28 at 87 points.
  for (auto [points, percent] : {std::pair{0, 0}, {87, 29}, {100, 33}, {119, 39}, {171, 57}, {174, 58}, {299, 99}, {300, 100}}) {
    // The scale is 300 points and the fraction is cut: 119 points are 39.67 percent and show as
    // 39.
    EXPECT_EQ(Tables::meterPercent(points), percent) << points;
  }
}

TEST_F(Lookups, AMalformedFileIsReportedOnceAndAnswersEmpty) {
  const TempDir folder;  // its own folder: test programs of other builds run beside this one
  const auto& bad = folder.path();
  std::filesystem::create_directories(bad / "textfile");
  std::ofstream(bad / "textfile" / "common.txt") << "[[\"header\"],\n [\"x\", \n";
  pf::setPackageRoot(bad.string());
  TextManager texts;
  texts.addFile("common.txt");
  texts.addFile("data_1.txt");  // missing: stays empty
  pf::runtime().dispatchPending();
  Tables t(nullptr, &texts);
  // Capturing starts after the files are loaded, so the report has to come from the lookups. Three
  // of them follow, yet one report is allowed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.getEndTitleMasta(1, 2), "");
  EXPECT_EQ(t.getEvoBar(1, 2), 0);
  EXPECT_EQ(t.getIkeMyozi(1), "");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("textfile/common.txt:2:"), std::string::npos) << err;
  // The second search starts one character past the first hit, so it succeeds only if the word
  // occurs twice.
  EXPECT_EQ(err.find("malformed", err.find("malformed") + 1), std::string::npos) << "reported twice: " << err;
}

// A CR LF pair must become one carriage return, not two. Spaces and line ends are cut from both
// ends, while a tab or an ideographic space counts as content.
TEST(TextLoaderNormalise, LineEndsBecomeCarriageReturnsAndOuterBlanksGo) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"[1,\r\n2]\r\n", "[1,\r2]"},
      {"[1,\n2]\n", "[1,\r2]"},
      {"\r\n \n[\"a\"]  \r\n", "[\"a\"]"},
      {"\t[\"tab stays\"]", "\t[\"tab stays\"]"},
      {"\xEF\xBB\xBF[\"bom\"]", "[\"bom\"]"},
      {"[\"x\"]\xE3\x80\x80", "[\"x\"]\xE3\x80\x80"},  // ideographic space stays
      {" \r\n ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextLoader::normalise(c.in), c.out);
}

TEST_F(Lookups, LoaderTextArrivesBetweenFramesAndCanBeCleared) {
  TextLoader loader("prof_1.txt");
  EXPECT_EQ(loader.getText(), "");
  pf::runtime().dispatchPending();
  EXPECT_EQ(loader.loadFlg, 1);
  EXPECT_EQ(loader.getText().substr(0, 1), "[");
  loader.clearText();
  EXPECT_EQ(loader.getText(), "");
  // Clearing drops the text but not the flag, so an emptied loader still counts as loaded.
  EXPECT_EQ(loader.loadFlg, 1);
}
