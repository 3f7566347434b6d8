// The title: button layout and routing by the save, the timing of its closing fade and zoom,
// the reset confirmation, and the house full-screen ad once a run.
#include "TitleFixture.h"
#include "game/edResetPop.h"

namespace {

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

const char* const kRoutes[] = {"NameScene", "OpScene", "BadResetScene", "GameScene", "TudukeruScene"};

}  // namespace

// The rows show how the save's flags are weighed. With all four at 0 the route is NameScene; with
// only op set it is OpScene, and in both cases tudukikara_btn stays hidden. Once op and resetOp
// are 1, coffeeStat beats tudukerukaFlg: the third row sets both and still expects BadResetScene.
TEST_F(TitleTest, LaysOutItsButtonsAndRoutesByTheSave) {
  struct Case {
    int op, resetOp, coffeeStat, tudukerukaFlg;
    bool both;
    const char* scene;
  } cases[] = {
      {0, 0, 0, 0, false, "NameScene"},    {1, 0, 0, 0, false, "OpScene"},  {1, 1, 1, 1, true, "BadResetScene"},
      {1, 1, 0, 0, true, "GameScene"},     {1, 1, 0, 1, true, "TudukeruScene"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    // GoogleTest calls SetUp once before the body and TearDown once after it, so each row closes
    // the current fixture and opens a new one. The calls stay paired and the row starts from its
    // own save.
    TearDown();
    SetUp();
    startWith({{"op", c.op}, {"resetOp", c.resetOp}, {"coffeeStat", c.coffeeStat}, {"tudukerukaFlg", c.tudukerukaFlg},
               {"humanType", 1}});
    TitleScene& t = waiting();
    EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kWaitFrame);
    EXPECT_EQ(t.tudukikara_btn->visible(), c.both);
    if (c.both) {
      EXPECT_EQ(t.tudukikara_btn->y(), 24);
      EXPECT_EQ(t.hazimekara_btn->y(), 144);
      EXPECT_EQ(t.hazimekara_btn->currentFrame(), 2);
    } else {
      EXPECT_EQ(t.hazimekara_btn->y(), 80);
      EXPECT_EQ(t.hazimekara_btn->currentFrame(), 1);
    }
    tap(c.both ? t.tudukikara_btn : t.hazimekara_btn);
    // The route is entered only after the clip has played to its last frame and 20 fade steps have
    // followed, so the wait has to cover both.
    tick(90);
    EXPECT_EQ(main->sceneController->targetClass, c.scene);
    for (const char* other : kRoutes) {
      if (std::string(other) != c.scene && std::string(other) != "NameScene") {
        EXPECT_EQ(built(other), 0) << other;
      }
    }
    if (std::string(c.scene) != "NameScene") {
      EXPECT_EQ(built(c.scene), 1);
    }
  }
}

TEST_F(TitleTest, TheClosingPlaysTheDoorOnceThenFadesAndZoomsIntoOneRoute) {
  startWith(played());
  TitleScene& t = title();
  const auto keep = live<TitleScene>();  // the scene controller drops it after the route
  // sounds() returns what has played since its previous call, so each check also empties the
  // record for the next one.
  EXPECT_EQ(sounds(), Names{"title_bgn"});
  // Before the buttons show, taps do nothing.
  while (t.op_movie->currentFrame() < 60) tick();
  t._tudukikara();
  t._hazimekara();
  tap(t.hazimekara_btn);
  // Frame 60 lies before kWaitFrame. Direct calls and a real tap must both be ignored there: no
  // jump, no sound, no popup.
  EXPECT_EQ(t.op_movie->currentFrame(), 60);
  EXPECT_TRUE(sounds().empty());
  EXPECT_FALSE(t.ed_resetPop);

  waiting();
  tap(t.tudukikara_btn);
  EXPECT_EQ(sounds(), Names{"titleButton"});
  // The tap jumps the clip to its closing part at once. The fade layer becomes visible but stays
  // fully transparent until the last frame is reached.
  EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kClosingFrame);
  EXPECT_TRUE(t.fadeMC->visible());
  EXPECT_EQ(t.fadeMC->alpha(), 0);
  tick();
  // During the closing, taps do nothing either.
  t._tudukikara();
  t._hazimekara();
  EXPECT_TRUE(sounds().empty());

  int doorFrames = 0;
  while (t.op_movie->currentFrame() < TitleScene::kLastFrame) {
    tick();
    // Each tick's sounds are drained separately, so a titleDoa can be tied to the exact frame that
    // played it. The local name hides the fixture's played() inside this loop.
    const auto played = sounds();
    if (has(played, "titleDoa")) {
      ++doorFrames;
      EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kDoorFrame);
    }
  }
  EXPECT_EQ(doorFrames, 1);
  // The first frame at the last frame runs no step.
  EXPECT_EQ(t.op_movie->scaleX(), 1);
  EXPECT_EQ(t.fadeMC->alpha(), 0);
  // Each step multiplies the scale already reached by 1 plus the new alpha, so the growth speeds
  // up: 1.05, then 1.05 x 1.10 = 1.155, then 1.155 x 1.15 = 1.328. After 20 steps the product is
  // about 3198.3.
  const double scales[] = {1.05, 1.155, 1.328, 1.594, 1.992};
  for (int step = 1; step <= 20; ++step) {
    EXPECT_EQ(main->sceneController->targetClass, "TitleScene") << "before step " << step;
    tick();
    EXPECT_NEAR(t.fadeMC->alpha(), 0.05 * step, 1e-9);
    EXPECT_DOUBLE_EQ(t.op_movie->scaleX(), t.op_movie->scaleY());
    if (step <= 5) {
      EXPECT_NEAR(t.op_movie->scaleX(), scales[step - 1], 0.001) << "step " << step;
    }
  }
  EXPECT_NEAR(t.op_movie->scaleX(), 3198.3, 0.1);
  EXPECT_EQ(main->sceneController->targetClass, "GameScene");
  const double scale = t.op_movie->scaleX();
  tick(30);
  EXPECT_EQ(t.op_movie->scaleX(), scale);
  EXPECT_EQ(built("GameScene"), 1);
}

TEST_F(TitleTest, TheZoomKeepsTheCentreOfTheClipInPlace) {
  startWith();
  TitleScene& t = title();
  const pf::Rect before = t.op_movie->getBounds(&t);
  // The factors multiply the scale the clip already has, so 1.5 and then 2 make it three times as
  // wide. The second call checks that the centre also holds for a clip that is already scaled.
  TitleScene::zoomAboutCentre(*t.op_movie, 1.5);
  TitleScene::zoomAboutCentre(*t.op_movie, 2);
  const pf::Rect after = t.op_movie->getBounds(&t);
  EXPECT_NEAR(after.x + after.width / 2, before.x + before.width / 2, 1e-6);
  EXPECT_NEAR(after.y + after.height / 2, before.y + before.height / 2, 1e-6);
  EXPECT_NEAR(after.width, before.width * 3, 1e-6);
}

TEST_F(TitleTest, StartingAgainOpensTheResetPopupAndBackLeavesEverythingAsItWas) {
  auto keys = played();
  keys.emplace_back("pushFlg", 1);
  startWith(keys);
  TitleScene& t = waiting();
  const auto bytes = diskBytes();
  sounds();
  tap(t.hazimekara_btn);
  ASSERT_TRUE(t.ed_resetPop);
  edResetPop& pop = *t.ed_resetPop;
  EXPECT_EQ(sounds(), Names{"titleButton"});
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_EQ(pop.parent(), &t);
  tick(30);
  EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kWaitFrame);
  EXPECT_EQ(pop.alpha(), 1);
  // The backdrop keeps the title's buttons out of reach.
  tap(t.tudukikara_btn);
  EXPECT_TRUE(sounds().empty());

  tap(pop.back_btn);
  EXPECT_EQ(sounds(), Names{"button"});
  EXPECT_EQ(pop._is_stat(), 0);
  tick(10);
  EXPECT_FALSE(pop.visible());
  EXPECT_EQ(main->sceneController->targetClass, "TitleScene");
  EXPECT_EQ(diskBytes(), bytes);

  // Opened again while the back fade runs, it stays.
  t._hazimekara();
  tap(pop.back_btn);
  // Two ticks land inside the back fade. Opening must cancel that fade, otherwise its end would
  // hide the popup that has just been reopened.
  tick(2);
  t._hazimekara();
  tick(10);
  EXPECT_TRUE(pop.visible());
  EXPECT_EQ(pop.alpha(), 1);
  EXPECT_EQ(pop._is_stat(), 1);
  tap(pop.back_btn);
  tick(10);
  // The popup is made once and reused, which also keeps the reference pop valid through the
  // reopenings.
  EXPECT_EQ(t.ed_resetPop.get(), &pop);

  // Both buttons still work.
  sounds();
  tap(t.hazimekara_btn);
  EXPECT_EQ(sounds(), Names{"titleButton"});
  tap(pop.back_btn);
  tick(10);
  tap(t.tudukikara_btn);
  // The back tap's sound has not been drained yet, so the list holds more than titleButton and is
  // searched instead of compared whole.
  EXPECT_TRUE(has(sounds(), "titleButton"));
  EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kClosingFrame);
}

TEST_F(TitleTest, ConfirmingTheResetEntersTheOpeningWhileTheClipPlaysOnWithoutARoute) {
  auto keys = played();
  keys.emplace_back("ikemenShinkodo", 5);
  keys.emplace_back("feverticket", 1);
  startWith(keys);
  data()["endComp"][3] = 1;
  data()["sugataArray"][1][4] = 1;
  TitleScene& t = waiting();
  auto keep = live<TitleScene>();
  tap(t.hazimekara_btn);
  tick(5);
  sounds();
  tap(t.ed_resetPop->saisyoReset_btn);
  EXPECT_EQ(sounds(), Names{"button"});
  // Confirming routes at once, without waiting for the closing clip, so the clip's later run to
  // its last frame must not route again.
  EXPECT_EQ(main->sceneController->targetClass, "OpScene");
  EXPECT_EQ(main->pro->hinan_human, 0);
  EXPECT_EQ(t.ed_resetPop->_is_stat(), 0);
  EXPECT_TRUE(t.ed_resetPop->confirmed);

  // The fade-out ends, the clip plays on from 93 behind the curtain.
  tick(3);
  EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kWaitFrame);
  tick(3);
  EXPECT_FALSE(t.ed_resetPop->visible());
  EXPECT_GT(t.op_movie->currentFrame(), TitleScene::kWaitFrame);
  EXPECT_TRUE(t.op_movie->isPlaying());
  std::vector<std::string> later;
  for (int i = 0; i < 80; ++i) {
    tick();
    for (auto& s : sounds()) later.push_back(s);
  }
  EXPECT_EQ(t.op_movie->currentFrame(), TitleScene::kLastFrame);
  EXPECT_FALSE(has(later, "titleDoa"));
  EXPECT_EQ(t.op_movie->scaleX(), 1);
  EXPECT_EQ(built("OpScene"), 1);
  for (const char* other : {"GameScene", "BadResetScene", "TudukeruScene"}) EXPECT_EQ(built(other), 0) << other;
  const pf::Value disk = onDisk();
  EXPECT_EQ(disk["resetOp"].toInt(), 0);
  EXPECT_EQ(disk["humanType"].toInt(), 0);
  EXPECT_EQ(disk["ikemenShinkodo"].toInt(), 1);
  EXPECT_EQ(disk["op"].toInt(), 1);
  EXPECT_EQ(disk["endComp"][3].toInt(), 1);
  EXPECT_EQ(disk["sugataArray"][1][4].toInt(), 1);
  EXPECT_EQ(disk["feverticket"].toInt(), 3);
}

TEST_F(TitleTest, TheHouseAdShowsOnceARunButNotOnAFreshInstall) {
  const auto shown = [] {
    return static_cast<int>(std::count(log().calls.begin(), log().calls.end(), "ads.startZengamen"));
  };
  startWith(played());
  title();
  // The first title sets pushFlg without showing the ad. The flag is kept in the save, so the
  // restarted run below does show it.
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(data()["pushFlg"].toInt(), 1);
  EXPECT_EQ(ads->zengamenCnt, 1);

  restart();
  title();
  EXPECT_EQ(shown(), 1);
  // A second title in the same run.
  main->sceneController->toScene("TitleScene");
  tick(20);
  title();
  EXPECT_EQ(shown(), 1);
  // Back after 900 s away.
  send(Main::DEACTIVATE);
  // The clock counts in milliseconds, so 900'000 is 900 s. After that long in the background the
  // next title may show the ad again.
  clock->advance(900'000);
  send(Main::ACTIVATE);
  tick(20);
  title();
  EXPECT_EQ(shown(), 2);
}

TEST_F(TitleTest, RemoveReleasesTheFrameStepTheTapsTheBannersAndTheTune) {
  startWith(played());
  TitleScene& t = waiting();
  // Keeps the scene alive past the scene change, so that t, its buttons and its popup can still be
  // examined.
  auto keep = live<TitleScene>();
  tap(t.hazimekara_btn);
  ASSERT_TRUE(t.ed_resetPop);
  log().calls.clear();
  main->sceneController->toScene("GameScene");
  EXPECT_TRUE(log().has("ads.stopAll"));
  EXPECT_EQ(main->soundMaster->nowBGM(), "");
  for (const auto& b : {t.tudukikara_btn, t.hazimekara_btn, t.ed_resetPop->saisyoReset_btn, t.ed_resetPop->back_btn}) {
    EXPECT_FALSE(main->myClickManager->hitCheck(b.get()));
  }
  // The frame step no longer runs: the clip's frame is not looked at.
  t._stopFlg = 5;
  tick();
  EXPECT_EQ(t._stopFlg, 5);
}
