#include "SpineFixture.h"

#include "core/DebugOverlay.h"
#include "core/Loading.h"
#include "core/TextManager.h"

// The title's first gate: 8 frames within 500 ms, so it starts on the frame the curtain
// first covers the screen.
TEST_F(SpineTest, FirstSceneStartsOnTheFrameTheCurtainCovers) {
  start();
  EXPECT_EQ(curtain(), 2);
  frames(7);
  EXPECT_FALSE(log().has("TitleScene.new"));
  frame();
  EXPECT_EQ(curtain(), Loading::HELD);
  EXPECT_TRUE(main->sceneController->curtain()->isPlaying());  // revealing from here
  EXPECT_TRUE(log().has("TitleScene._start"));
  EXPECT_LT(log().indexOf("TitleScene.new"), log().indexOf("TitleScene._start"));
  // The data files were asked for just before the first scene was built.
  EXPECT_EQ(main->textManager->size(), 34u);
  pf::runtime().dispatchPending();
  EXPECT_TRUE(main->textManager->isLoaded("kigenText_4.txt"));
  EXPECT_EQ(main->sceneController->onetime_fps_ok_per, 0);
  frames(7);
  EXPECT_EQ(curtain(), 18);
  EXPECT_EQ(main->sceneController->curtain()->parent(), nullptr);  // removed itself
  main->sceneController->toScene("GameScene");
  frames(30);
  // Not asked for again: the loaded texts stay.
  EXPECT_TRUE(main->textManager->isLoaded("kigenText_4.txt"));
}

struct GateCase {
  const char* label;
  int64_t slowMs;   // frame spacing before the switch
  int slowFrames;   // frames at that spacing
  int framesAfter;  // frames at 41 ms until the start, after the slow ones
};

class GateTest : public SpineTest, public ::testing::WithParamInterface<GateCase> {};

// The standing gate needs 17 frames (24 x 0.7 = 16.8) within 1000 ms of its window.
TEST_P(GateTest, StandingGateCountsFramesWithinItsWindow) {
  const GateCase& c = GetParam();
  start();
  frames(8);
  ASSERT_TRUE(log().has("TitleScene._start"));
  main->sceneController->toScene("GameScene");
  frames(c.slowFrames, c.slowMs);
  EXPECT_FALSE(log().has("GameScene._start")) << c.label;
  int n = 0;
  while (!log().has("GameScene._start") && n < 100) {
    frame();
    ++n;
  }
  EXPECT_EQ(n, c.framesAfter) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Gate, GateTest,
                         ::testing::Values(GateCase{"fast", 41, 16, 1},
                                           // frame 17 at 1700 ms is too late: the window restarts there
                                           GateCase{"slow window restarts", 100, 17, 17},
                                           // windows restart at frames 17 and 34; six slow frames then count
                                           GateCase{"two failed windows", 100, 34, 17},
                                           GateCase{"a late window fails too", 100, 40, 28}),
                         [](const auto& param_info) {
                           std::string n = param_info.param.label;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           std::erase(n, ',');
                           return n;
                         });

TEST_F(SpineTest, OneTimeGateSurvivesFailedWindowsUntilASceneStarts) {
  start();
  frames(8, 100);  // curtain covers at 800 ms: too late for the 500 ms window
  EXPECT_TRUE(log().has("TitleScene.new"));
  EXPECT_FALSE(log().has("TitleScene._start"));
  EXPECT_DOUBLE_EQ(main->sceneController->onetime_fps_ok_per, 0.6);
  frames(7);
  EXPECT_FALSE(log().has("TitleScene._start"));
  frame();  // 8 frames within the new window
  EXPECT_TRUE(log().has("TitleScene._start"));
  EXPECT_EQ(main->sceneController->onetime_fps_ok_per, 0);
}

TEST_F(SpineTest, TheGateWaitsWhileAnInterstitialShows) {
  start();
  frames(8);
  main->sceneController->toScene("GameScene");
  ads->interShowing = true;
  frames(40);
  EXPECT_FALSE(log().has("GameScene._start"));
  EXPECT_EQ(curtain(), Loading::HELD);
  ads->interShowing = false;
  frames(17);
  EXPECT_TRUE(log().has("GameScene._start"));
}

struct SlowDisplayCase {
  int64_t frameMs;
  int64_t interMs;  // an interstitial shows this long from the change's start
  bool givesUp;     // the gate gives up on the display: a line on stderr
  int64_t fromMs, toMs;  // when the scene starts, after the change's start
};

// At 16 fps no window of the standing gate ever holds 17 frames; after 5 s of failed windows
// the scene starts anyway. At 18 fps the first window holds them. An interstitial on screen
// is no failure of the display: the 5 s count from its end.
TEST_F(SpineTest, ADisplayThatNeverKeepsUpStartsTheSceneAfterFiveSeconds) {
  for (const SlowDisplayCase c : {SlowDisplayCase{62, 0, true, 5000, 5300}, SlowDisplayCase{55, 0, false, 900, 1000},
                                  SlowDisplayCase{62, 8000, true, 8000, 13100}}) {
    SetUp();
    start();
    frames(8);
    SceneController& sc = *main->sceneController;
    sc.onetime_set_fps_ok_per(70);
    sc.onetime_set_fps_ok_sec(1);
    const int64_t from = clock->runMillis();
    sc.toScene("GameScene");
    ads->interShowing = c.interMs > 0;
    testing::internal::CaptureStderr();
    for (int n = 0; n < 400 && !log().has("GameScene._start"); ++n) {
      frame(c.frameMs);
      if (clock->runMillis() - from >= c.interMs) ads->interShowing = false;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const int64_t at = clock->runMillis() - from;
    EXPECT_GE(at, c.fromMs) << c.frameMs;
    EXPECT_LE(at, c.toMs) << c.frameMs;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.givesUp ? 1 : 0) << said;
    EXPECT_EQ(said.find("GameScene starts anyway") != std::string::npos, c.givesUp) << said;
    EXPECT_EQ(sc.onetime_fps_ok_per, 0);  // reset as after a passed window
    EXPECT_EQ(sc.onetime_fps_ok_sec, 0);
    TearDown();
  }
}

TEST_F(SpineTest, ChangesDuringCoverAndHold) {
  start();
  frames(8);
  log().calls.clear();

  // Two changes while covering: the first class is never built; the scene left first is deleted.
  main->sceneController->toScene("GameScene");
  frames(3);
  main->sceneController->toScene("OpScene");
  frames(8);
  EXPECT_EQ(log().calls, (std::vector<std::string>{"TitleScene._remove", "TitleScene._delete", "OpScene.new"}));

  // A change while the built scene holds: it is removed and deleted without ever starting.
  log().calls.clear();
  main->sceneController->toScene("GameScene");
  frames(8);
  EXPECT_EQ(log().calls, (std::vector<std::string>{"OpScene._remove", "OpScene._delete", "GameScene.new"}));
}

TEST_F(SpineTest, UnregisteredClassFailsAtTheSwapNotAtTheCall) {
  start();
  frames(8);
  main->sceneController->toScene("NoSuchScene");
  EXPECT_TRUE(errors.empty());
  frames(7);
  EXPECT_TRUE(errors.empty());
  frame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "★ERROR:NoSuchSceneはシーンコントローラーに登録されていません！！");
  EXPECT_TRUE(log().has("TitleScene._delete"));
  frames(20);  // the frame step stays harmless afterwards
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SpineTest, StandbyHoldsTwoLevelsAndRefusesAThird) {
  start();
  frames(8);
  SceneController& sc = *main->sceneController;
  sc.addScene("GameScene");
  frames(17);
  sc.addScene("OpScene");
  frames(17);
  EXPECT_EQ(sc.getTaikiClass(), "GameScene");
  EXPECT_EQ(sc.getTaikiAndTaikiClass(), "TitleScene");
  const auto live = sc.targetScene;
  const auto first = sc.taikiScene;
  const auto second = sc.taikiScene2;
  EXPECT_THROW(
      {
        try {
          sc.addScene("NameScene");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "★ERROR:addSceneは二回まで！！！");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(sc.targetScene, live);
  EXPECT_EQ(sc.taikiScene, first);
  EXPECT_EQ(sc.taikiScene2, second);
  EXPECT_TRUE(sc.is_start);

  // Back one level: the first standby returns, the second moves up.
  log().calls.clear();
  sc.toTaikiFukki();
  frames(17);
  EXPECT_EQ(log().calls, (std::vector<std::string>{"OpScene._remove", "OpScene._delete", "GameScene._fukki"}));
  EXPECT_EQ(sc.getTaikiClass(), "TitleScene");
  EXPECT_EQ(sc.getStartClass(), "GameScene");
}

TEST_F(SpineTest, ASceneMayChangeScenesFromItsOwnStart) {
  start();
  frames(8);
  ProbeScene::onStart = [this] {
    if (main->sceneController->targetClass == "GameScene") main->sceneController->toScene("OpScene");
  };
  main->sceneController->toScene("GameScene");
  frames(17);
  EXPECT_TRUE(log().has("GameScene._start"));
  EXPECT_TRUE(log().has("GameScene._remove"));
  EXPECT_EQ(curtain(), 2);
  frames(8);
  EXPECT_TRUE(log().has("OpScene.new"));
  EXPECT_TRUE(log().has("GameScene._delete"));
}

TEST_F(SpineTest, DebugOverlayStaysOnTopThroughChanges) {
  start();
  main->sceneController->set_debug_on(4, 4);
  frames(8);
  main->sceneController->toScene("GameScene");
  frames(30);
  const auto& top = main->getChildAt(main->numChildren() - 1);
  ASSERT_NE(dynamic_cast<DebugOverlay*>(top.get()), nullptr);
  EXPECT_EQ(top->x(), 4);
}
