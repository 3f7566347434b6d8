/*
 * Checks which values the save holds after a first start, after a full reset and after a rewind to
 * an earlier level. Tests start the program through the fixture, put known values into its save,
 * call the reset on main and compare the same save afterwards. The numbered lists in the save
 * begin at 1, with index 0 left undefined, so a size is one more than the number of entries. The
 * last test also reads the file back, since a reset has to flush what it changed.
 */
#include "SpineFixture.h"

#include "core/Pro.h"
#include "core/SaveCatalogue.h"
#include "core/Tables.h"
#include "platform/Amf3.h"
#include "platform/SaveFixtures.h"

using SaveData = SpineTest;

TEST_F(SaveData, FirstStartValues) {
  start();
  const pf::Value& d = data();
  EXPECT_EQ(d["ini"].toInt(), 1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(d["evoMemory"][i].toInt(), i == 1 ? 1 : 0);
  EXPECT_TRUE(d["evoMemory"][0].isUndefined());
  for (int t = 1; t <= 4; ++t) {
    for (int s = 1; s <= 15; ++s) EXPECT_EQ(d["sugataArray"][t][s].toInt(), s == 1 ? 1 : 0);
  }
  EXPECT_EQ(d["feverticket"].toInt(), 3);
  EXPECT_EQ(d["kigenLevel"].toInt(), 5);
  // The kind is checked as well as the number, because 138 stored as an integer would compare
  // equal below.
  EXPECT_EQ(d["kigenTap"].type(), pf::Value::Type::Double);
  EXPECT_EQ(d["kigenTap"].toDouble(), 138);
  EXPECT_EQ(d["mati_heart"].toInt(), 10);
  EXPECT_EQ(d["ikeName"][1].toString(), "ニシノ");
  EXPECT_EQ(d["ikeName"][2].toString(), "ハルカ");
  // Nine is the unused index 0 and the entries 1 to 8.
  EXPECT_EQ(d["newHitorigoto"][4][15].size(), 9u);
  EXPECT_EQ(d["miniKaiwaComp"][4][45][3].toInt(), 0);
  EXPECT_FALSE(d["is_new"].toBool());
  EXPECT_FALSE(d.has("install"));
  // Every key of the catalogue is named once.
  std::set<std::string_view> names;
  // insert reports false in second for a name already in the set, so a duplicate key fails under
  // its own name.
  for (const auto& k : SaveCatalogue::keys()) EXPECT_TRUE(names.insert(k.name).second) << k.name;
}

// The whole first-run save, key by key with the kind of every value: the fixture is the
// catalogue's first-run column written out.
TEST_F(SaveData, TheFirstRunBlockWritesTheCatalogueAndNothingElse) {
  start();
  EXPECT_EQ(treeDifference(data(), fixtures::firstRunSave()), "");
}

// The block follows three rules: some keys are written whatever they held, some are filled when
// missing, and a few entries inside existing lists are forced to 1.
TEST_F(SaveData, FirstRunOverAPartialSaveKeepsWhatIsThere) {
  pf::Value d = pf::Value::object();
  d["ini"] = 0;
  d["op"] = 1;
  d["soundNg"] = 1;
  d["feverticket"] = 7;
  d["ikeName"] = pf::Value::list({pf::Value(), "ヤマダ", "ハナ"});
  d["evoMemory"] = pf::Value::list({pf::Value(), 0, 4, 5});
  // Writing through the index creates sugataArray with type 2 alone, so the block meets a list
  // that exists but is incomplete.
  d["sugataArray"][2][1] = 0;
  d["sugataArray"][2][7] = 1;
  SaveCatalogue::writeFirstRunDefaults(d);
  EXPECT_EQ(d["op"].toInt(), 0);       // written whenever the block runs
  EXPECT_EQ(d["soundNg"].toInt(), 0);  // likewise
  EXPECT_EQ(d["feverticket"].toInt(), 7);
  EXPECT_EQ(d["ikeName"][1].toString(), "ヤマダ");
  EXPECT_EQ(d["evoMemory"][1].toInt(), 1);  // forced
  EXPECT_EQ(d["evoMemory"][2].toInt(), 4);
  EXPECT_EQ(d["sugataArray"][2][1].toInt(), 1);  // forced
  EXPECT_EQ(d["sugataArray"][2][7].toInt(), 1);
  EXPECT_EQ(d["sugataArray"][1][1].toInt(), 1);  // forced for every type
  EXPECT_TRUE(d["sugataArray"][1][2].isUndefined());  // the list existed: not refilled
}

TEST_F(SaveData, FullResetKeepsCollectionsAndTopsTicketsUpToThree) {
  for (int tickets : {1, 5}) {
    // Gives each round a fresh start. The framework's own SetUp and TearDown still run around the
    // loop, so both have to bear being called twice in a row.
    SetUp();
    startLoaded();
    pf::Value& d = data();
    d["humanType"] = 2;
    d["op"] = 1;
    d["resetOp"] = 1;
    d["ikemenShinkodo"] = 9;
    d["feverticket"] = tickets;
    d["endComp"][17] = 1;
    d["hitorigoto"][2][9][8] = 1;
    d["sugataArray"][2][9] = 1;
    // Uneven values, so that a shifted copy shows: entry 42 is 42 % 3 + 1 = 1 and entry 44 is 3.
    for (int m = 1; m <= 45; ++m) d["imaSelect"][m] = m % 3 + 1;
    // Differs from the 3 in imaSelect[44], so archiving past entry 42 would overwrite the 9.
    d["maeSelect"][2][44] = 9;
    main->_ikemen_reset();
    // One ticket is raised to 3, while 5 are left as they are.
    EXPECT_EQ(d["feverticket"].toInt(), tickets < 3 ? 3 : tickets);
    EXPECT_EQ(d["endComp"][17].toInt(), 1);
    EXPECT_EQ(d["hitorigoto"][2][9][8].toInt(), 1);
    EXPECT_EQ(d["sugataArray"][2][9].toInt(), 1);
    EXPECT_EQ(d["op"].toInt(), 1);
    EXPECT_EQ(d["resetOp"].toInt(), 0);
    EXPECT_EQ(d["humanType"].toInt(), 0);
    EXPECT_EQ(d["ikemenShinkodo"].toInt(), 1);
    EXPECT_EQ(d["mati_heart"].toInt(), 50);
    EXPECT_EQ(d["maeSelect"][2][42].toInt(), 42 % 3 + 1);
    EXPECT_EQ(d["maeSelect"][2][44].toInt(), 9);  // beyond 42: kept
    // The list is made anew with the entries 1 to 42; the old one ran to 45.
    EXPECT_EQ(d["imaSelect"].size(), 43u);
    EXPECT_EQ(main->okaeriFlg, 0);
    EXPECT_EQ(main->pro->hinan_human, 0);
    EXPECT_EQ(main->sceneController->targetClass, "OpScene");
    TearDown();
  }
}

// The resulting stage depends on the stage left as well as on the level: level 3 is stage 4 from
// stage 5, but stage 7 from stage 8. Level 5 is also the one that sets tyouhukuEnd.
TEST_F(SaveData, RewindToALevelOfTheBranch) {
  struct Case {
    int from, level, stage, tyouhuku;
  } cases[] = {{5, 3, 4, 0}, {6, 4, 5, 0}, {15, 5, 15, 1}, {8, 3, 7, 0}, {8, 4, 8, 0}, {8, 5, 9, 1}};
  for (const auto& c : cases) {
    SetUp();
    startLoaded();
    pf::Value& d = data();
    d["humanType"] = 1;
    d["ikemenShinkodo"] = c.from;
    d["endStat"] = 2;
    d["coffeeStat"] = 1;
    for (int l = 1; l <= 5; ++l) {
      // A different total for every level, so meterMatome[0] shows which one was taken: 90 for
      // level 3.
      d["totyuper"][l] = l * 30;
      d["evoMemory"][l] = l;
    }
    d["meterMatome"][1] = 2;
    main->_ikemen_totyureset(c.level);
    EXPECT_EQ(d["ikemenShinkodo"].toInt(), c.stage) << c.from << "->" << c.level;
    EXPECT_EQ(d["tyouhukuEnd"].toInt(), c.tyouhuku) << c.from << "->" << c.level;
    EXPECT_EQ(d["meterMatome"][0].toInt(), c.level * 30);
    EXPECT_EQ(d["meterMatome"][1].toInt(), 2);
    EXPECT_EQ(d["ikemenShinkakaisu"].toInt(), c.level - 1);
    // The waiting value is looked up for the stage arrived at, not for the one left.
    EXPECT_EQ(d["mati_heart"].toInt(), main->_tables->getMatuTime(1, c.stage, 1));
    // Totals up to the chosen level stay and those above it go to 0.
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(d["totyuper"][l].toInt(), l <= c.level ? l * 30 : 0);
    EXPECT_EQ(d["evoMemory"][c.level].toInt(), c.level);
    EXPECT_EQ(d["endStat"].toInt(), 0);
    EXPECT_EQ(d["coffeeStat"].toInt(), 0);
    EXPECT_EQ(main->okaeriFlg, 0);
    TearDown();
  }
}

// A damaged man type must not reach the archive's index: the save would grow by its size
// and, from 2^28 entries, no flush could encode it.
TEST_F(SaveData, BothResetsArchiveNothingUnderADamagedManType) {
  for (const bool fullReset : {true, false}) {
    SetUp();
    startLoaded();
    pf::Value& d = data();
    d["humanType"] = 3'000'000;
    d["ikemenShinkodo"] = 5;
    d["kaiwa_time"] = 77;  // marks the reset's own flush on the disk
    for (int m = 1; m <= 45; ++m) d["imaSelect"][m] = 2;
    // A flush during a running write would only be queued, and the file read below would lack the
    // reset's data. So the write has to end and its report be taken in first.
    files->waitIdle();  // the first-run write is done with
    pf::runtime().dispatchPending();
    frame();
    const pf::Value before = d["maeSelect"];
    testing::internal::CaptureStderr();
    if (fullReset) {
      main->_ikemen_reset();
    } else {
      main->_ikemen_totyureset(3);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(treeDifference(d["maeSelect"], before), "") << fullReset;
    EXPECT_EQ(d["imaSelect"].size(), 43u);
    // The refused number is named on stderr, so a skipped archive leaves a trace.
    EXPECT_NE(said.find("humanType 3000000"), std::string::npos) << said;
    files->waitIdle();
    const pf::Value onDisk = pf::amf3::decode(files->read("dov_prim").bytes).value;
    EXPECT_EQ(onDisk["kaiwa_time"].toInt(), 77);  // the reset's flush went through
    // The full reset goes back to stage 1; the rewind from stage 5 to level 3 gives stage 4, as in
    // the cases above.
    EXPECT_EQ(onDisk["ikemenShinkodo"].toInt(), fullReset ? 1 : 4);
    // Index 0 and the four types. An entry under 3,000,000 would have made the list that long.
    EXPECT_EQ(onDisk["maeSelect"].size(), 5u);
    TearDown();
  }
}
