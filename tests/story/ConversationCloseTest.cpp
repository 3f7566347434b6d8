// How a live conversation hands back to the hub, and its guards: one close per start, skip
// past an evolving answer, a script without a select row, and what outlives the player.
#include <nlohmann/json.hpp>

#include <fstream>

#include "ConversationFixture.h"

class Close : public ConversationTest {
 protected:
  const std::string& target() { return main->sceneController->targetClass; }
};

// The third conversation of stage 2: the man reaches a branch head; the continue checkpoint
// plays its episode.
TEST_F(Close, AfterTheThirdConversationOfStage2TheContinueCheckpointFollows) {
  enter(1, 2, 60, 1, 1);
  data()["evoMemory"][2] = 2;
  talk(1, 2, 3);
  answer(1);
  EXPECT_EQ(data()["ikemenShinkodo"].toInt(), 4);
  ASSERT_TRUE(effectShowing());
  frames(3);
  EXPECT_EQ(player().stat, 0);
  EXPECT_EQ(target(), "TudukeruScene");
  EXPECT_EQ(onDisk()["tudukerukaFlg"].toInt(), 1);
  EXPECT_EQ(effect->maps, (std::vector<std::pair<int, int>>{{2, 4}}));
}

// The third conversation of stage 1: the new stage's episode starts in the hub.
TEST_F(Close, APendingEpisodeStartsItsPreEndingEffectInTheHub) {
  enter(1, 1, 40, 2, 0);
  talk(1, 1, 3);
  answer(1);
  frames(3);
  EXPECT_EQ(player().stat, 0);
  EXPECT_EQ(target(), "") << "no scene change";
  ASSERT_TRUE(hub->end_effect);
  EXPECT_TRUE(hub->end_effect->visible());
  EXPECT_EQ(onDisk()["endNo"].toInt(), 2);
  EXPECT_EQ(onDisk()["tudukerukaFlg"].toInt(), 0);
}

// A decided ending: its pre-ending effect plays over the player, which stays where it is.
TEST_F(Close, ADecidedEndingLeavesThePlayerUnderItsPreEndingEffect) {
  enter(1, 4, 100);
  talk(1, 4, 3);
  answer(1);  // scores 0: 80 points, below 40 %
  EXPECT_EQ(data()["endStat"].toInt(), 2);
  EXPECT_EQ(player().stat, 0);
  EXPECT_EQ(target(), "");
  ASSERT_TRUE(hub->end_effect);
  EXPECT_EQ(hub->getChildIndex(hub->end_effect.get()), hub->numChildren() - 1);
  EXPECT_TRUE(player().visible());
  EXPECT_EQ(player().parent(), hub.get());
  EXPECT_EQ(tune(), "");
}

TEST_F(Close, WithNothingPendingAFreshHubFollows) {
  enter(1, 1);
  talk(1, 1, 1);
  answer(1);
  EXPECT_EQ(player().stat, 0);
  EXPECT_EQ(target(), "GameScene");
  EXPECT_FALSE(hub->end_effect);
  // The answer is on disk; the conversation count is the room's, which its state save writes.
  EXPECT_EQ(onDisk()["imaSelect"][1].toInt(), 1);
}

// Rows that run out before any select row: nothing to score; the conversation closes.
TEST_F(Close, AConversationWithoutASelectRowClosesUnscoredWithALineOnStderr) {
  nlohmann::json file = nlohmann::json::parse(std::ifstream(std::string(ROOMMATE_SOURCE_DIR) + "/textfile/kaiwa_1.txt"));
  file[1][1] = nlohmann::json::array({{"start", "nr", "朝。", "none", "none", "none"},
                                      {"middle", "sh", "おはよう。", "none", "none", "none"}});
  useDataFile("kaiwa_1.txt", file.dump());
  enter(1, 1, 40, 1, 1);
  const pf::Value before = onDisk();
  miniKaiwa& k = talk(1, 1, 1);
  pastTheCover();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 10 && k.stat == 1; ++i) tapText();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(k.stat, 0);
  EXPECT_NE(err.find("kaiwa_1.txt, stage 1, conversation 1 has no select row"), std::string::npos) << err;
  EXPECT_EQ(target(), "GameScene");
  const pf::Value after = onDisk();
  for (const char* key : {"meterMatome", "num_kaiwa", "imaSelect", "miniKaiwaComp", "totyuper", "endNo", "endStat"}) {
    EXPECT_EQ(after[key], before[key]) << key;
  }
}

// Skip after an answer taken before that made the man evolve: the effect over the rest of the
// branch, with neither the meter that never opened nor the chosen heart under it.
TEST_F(Close, SkippingAnEvolvingAnswerTakenBeforeShowsOnlyTheEvolutionEffect) {
  enter(1, 4, 120);
  data()["evoMemory"] = pf::Value::list({pf::Value(), 1, 2, 4, 0, 0});
  data()["miniKaiwaComp"][1][12][2] = 1;
  miniKaiwa& k = talk(1, 4, 3);
  pastTheCover();
  tapOn(*view().skip_btn);
  ASSERT_TRUE(k._select_tyu);
  k.selectButton(2);  // scores 2: 140 points, 40 % reached
  EXPECT_TRUE(k._sinkaFlg);
  EXPECT_TRUE(k.kouhanNew);
  frames(main->fps + 1);
  EXPECT_TRUE(k.selectSitaHeart->visible());
  effectsPlayed();
  tapOn(*view().skip_btn);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
  ASSERT_TRUE(effectShowing());
  EXPECT_EQ(effect->maps, (std::vector<std::pair<int, int>>{{4, 5}}));
  EXPECT_FALSE(k._meterMC);
  EXPECT_FALSE(k.selectSitaHeart->visible());
  EXPECT_TRUE(k.view().branchEnds(k._idx, 2)) << "the branch's rows were presented";
  EXPECT_EQ(k.getChildIndex(k.sinka_pop.get()), k.numChildren() - 1);
  // Beneath the effect nothing takes a tap.
  const int idx = k._idx;
  tapText();
  tapOn(*view().skip_btn);
  EXPECT_EQ(k._idx, idx);
  EXPECT_EQ(k.stat, 1);
  frames(3);
  EXPECT_EQ(k.stat, 0);
  EXPECT_TRUE(hub->end_effect) << "the new stage's episode";
}

// During the after-choice animation of an answer taken before, skip closes at once.
TEST_F(Close, SkipDuringTheChoiceAnimationClosesAtOnceAndOnlyOnce) {
  enter(1, 1);
  data()["miniKaiwaComp"][1][1][1] = 1;
  miniKaiwa& k = talk(1, 1, 1);
  pastTheCover();
  tapOn(*view().skip_btn);
  k.selectButton(1);
  frames(5);
  tapOn(*view().skip_btn);
  EXPECT_EQ(k.stat, 0);
  EXPECT_EQ(target(), "GameScene");
  EXPECT_EQ(onDisk()["imaSelect"][1].toInt(), 1) << "the answer was scored and saved";
  // A second close does nothing.
  data()["num_kaiwa"] = 2;
  main->sceneController->targetClass.clear();
  k._close_kaiwa();
  k._closeMeter();
  EXPECT_EQ(target(), "");
}

// What the player made outlives it safely: light hearts in flight hold it weakly; the backlog
// of a start is released at the next one.
TEST_F(Close, LightHeartsInFlightOutliveTheirPlayerAndOldBacklogsAreReleased) {
  enter(1, 1);
  miniKaiwa& k = talk(1, 1, 1);
  std::weak_ptr<backLogPop> firstLog = view().back_log;
  talk(1, 1, 1);
  EXPECT_TRUE(firstLog.expired());
  pastTheCover();
  toTheChoice();
  k.selectButton(1);
  ASSERT_EQ(k.hikariArray.size(), 10u);
  const std::shared_ptr<selectEffectHikari> light = k.hikariArray.front();
  std::weak_ptr<pf::EventDispatcher> gone = hub->mini_kaiwa;
  hub->_delete();
  hub->mini_kaiwa.reset();
  EXPECT_TRUE(gone.expired());
  frames(30);
  EXPECT_FALSE(light->visible()) << "its flight and fade ended without a player to tell";
}
