// The game hub: its start, frame step, game clock, tree transitions, suspension and overlays.
#include "HubFixture.h"
#include "game/HeyaScene.h"
#include "game/edResetPop.h"
#include "game/tyutoAsobi.h"
#include "services/reviewPop.h"
#include "services/treeRectanAd.h"

TEST_F(HubTest, WithNoManChosenOnlyTheSelectionRuns) {
  playSave();
  // A hinan_human of 0 leaves the hub without a man. The selection then stands in for the room and
  // the tree: the room gets no parentMC and tree._init is not called, even after the 48 frames
  // below.
  main->pro->hinan_human = 0;
  main->soundMaster->playBGM("title_bgn");
  enter();
  ASSERT_TRUE(hub->select_scene);
  EXPECT_EQ(hub->getChildIndex(hub->select_scene.get()), hub->numChildren() - 1);
  EXPECT_EQ(hub->select_scene->x(), 0);
  EXPECT_TRUE(hub->select_scene->visible());
  // The old tune stopped before the selection started its own.
  EXPECT_EQ(tune(), "heya_bgm");
  EXPECT_FALSE(footer().started);
  EXPECT_EQ(footer().stops, 1);
  frames(48);
  // A running clock would gain 2000 ms in 48 frames, at 1000 ms per 24 frames. Equality with
  // date_obj means the clock stands still while the selection is up.
  EXPECT_EQ(hub->_gsNowTime, static_cast<double>(hub->date_obj));
  EXPECT_EQ(hub->heyaScene->parentMC, nullptr);
  EXPECT_EQ(countOf("tree._init"), 0);
  EXPECT_EQ(footer().starts, 0);
}

TEST_F(HubTest, TheOpeningPhaseStepsNothingButTheEndingPlayer) {
  struct Case {
    const char* what;
    int op, resetOp;
  } cases[] = {{"first start", 0, 0}, {"after a full reset", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    playSave(c.op, c.resetOp);
    // The footer's counters run on from case to case, so the start is measured against the count
    // taken just before entering.
    const int starts = footer().starts;
    enter();
    EXPECT_EQ(hub->heyaScene->parentMC, hub.get());
    EXPECT_EQ(countOf("tree._init"), 1);
    EXPECT_EQ(footer().starts, starts + 1);
    EXPECT_FALSE(hub->tyuto_asobi);
    EXPECT_FALSE(hub->review_pop);
    EXPECT_EQ(data()["saw_asobikata"].toInt(), 0);
    EXPECT_TRUE(hub->treeScene->visible());
    // A count of 3 makes an ordinary frame request the interstitial when nothing plays. Here it
    // must still be 3 after 48 frames with no request logged, so the opening phase skips this
    // check along with the clock.
    hub->interAdCnt = 3;
    log().calls.clear();
    frames(48);
    EXPECT_EQ(hub->_gsNowTime, static_cast<double>(hub->date_obj));
    EXPECT_EQ(hub->interAdCnt, 3);
    EXPECT_FALSE(log().has("ads.startInter"));
    EXPECT_EQ(countOf("movie._loop"), 48);
    hub->_remove();
    // The recorded calls would otherwise carry over, and the second case would count two
    // tree._init calls instead of one.
    partCalls().clear();
  }
}

TEST_F(HubTest, FirstStartsShowHowToPlayThenTheReviewPromptThenNothing) {
  // The save is made once, outside the loop, because each start depends on the marks left by the
  // one before. The first finds saw_asobikata unset and shows how to play, the second finds only
  // reviewPop unset and shows the prompt, and the third finds both set.
  playSave();
  struct Start {
    bool howToPlay, review;
    int saw, reviewKey;
  } starts[] = {{true, false, 1, 0}, {false, true, 1, 1}, {false, false, 1, 1}};
  for (std::size_t i = 0; i < std::size(starts); ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    enter();
    EXPECT_EQ(static_cast<bool>(hub->tyuto_asobi), starts[i].howToPlay);
    EXPECT_EQ(static_cast<bool>(hub->review_pop), starts[i].review);
    if (hub->review_pop) {
      // Just beneath the child that was topmost.
      EXPECT_EQ(hub->getChildIndex(hub->review_pop.get()), hub->numChildren() - 2);
    }
    EXPECT_FALSE(hub->treeScene->visible());
    // The marks are read from disk before a frame has run or a pop-up has been answered. Leaving
    // at once therefore still counts as having seen it.
    const pf::Value saved = onDisk();
    EXPECT_EQ(saved["saw_asobikata"].toInt(), starts[i].saw);
    EXPECT_EQ(saved["reviewPop"].toInt(), starts[i].reviewKey);
    hub->_remove();
  }
}

TEST_F(HubTest, TheGameClockGainsOneSecondEveryFpsFrames) {
  playSave();
  // The clock moves in whole seconds, not by a fraction per frame: 23 frames add nothing, the 24th
  // adds 1000 ms, and 240 frames add ten such steps.
  struct Case {
    int frames;
    double gained;
  } cases[] = {{23, 0}, {24, 1000}, {240, 10000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frames);
    enter();
    frames(c.frames);
    EXPECT_EQ(hub->_gsNowTime - static_cast<double>(hub->date_obj), c.gained);
    hub->_remove();
  }
}

TEST_F(HubTest, AResumeCatchesTheClockUpWithTheTimeAway) {
  // The expected values follow from adding the wall time minus tyudan_time at the resume. With no
  // frames away, the clock lands exactly on the wall clock. The 720 frames of the video have
  // already added 720 / 24 = 30 seconds, so the same sum ends 30000 ms ahead.
  struct Case {
    const char* what;
    int framesAway;  // frames that ran while suspended (an iOS rewarded video)
    int64_t wallAway;
    double ahead;  // of the wall clock after the resume
  } cases[] = {{"background", 0, 5000, 0}, {"iOS video", 720, 30000, 30000}};
  playSave();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    // 37 frames are one full second and 13 frames more. fremeCnt must be 0 after the resume, so
    // that remainder is not carried over.
    frames(37);
    const int64_t suspendedAt = clock->wallMillis();
    hub->_chudan();
    EXPECT_EQ(hub->tyudan_time, hub->_gsNowTime);
    frames(c.framesAway);
    // The wall clock is set from the moment of suspension after the frames away have run, so the
    // time away is exactly wallAway whatever those frames did to the clock.
    clock->setWall(suspendedAt + c.wallAway);
    hub->_active();
    EXPECT_EQ(hub->_gsNowTime, static_cast<double>(clock->wallMillis()) + c.ahead);
    EXPECT_EQ(hub->fremeCnt, 0);
    hub->_remove();
  }
}

TEST_F(HubTest, ASuspensionInTheOpeningPhaseOnlyNotesTheClockAndFlushes) {
  playSave(1, 0);
  enter();
  frames(30);
  onDisk();
  // Changed in memory just before the suspension, so that the 4 read back from disk below can
  // stand for the flush.
  data()["kigenLevel"] = 4;
  hub->_chudan();
  EXPECT_EQ(hub->tyudan_time, hub->_gsNowTime);
  EXPECT_EQ(countOf("tree._chudan"), 1);
  EXPECT_EQ(onDisk()["kigenLevel"].toInt(), 4);
}

TEST_F(HubTest, TheThirdTreeTransitionRequestsTheInterstitialOnceNothingPlays) {
  for (const bool conversation : {false, true}) {
    SCOPED_TRACE(conversation ? "during a conversation" : "nothing playing");
    playSave();
    enter();
    if (conversation) hub->kaiwa_start(2, 1, 1);
    // Opening and closing both count as transitions: open, close and open again bring interAdCnt
    // to 3.
    hub->_openTree();
    frames(6);
    tree()._modoru();
    frames(6);
    EXPECT_EQ(hub->interAdCnt, 2);
    log().calls.clear();
    hub->_openTree();
    // The third transition only raises the count. The request is made by the next frame, which
    // also puts the count back to 0; a playing conversation holds it at 3.
    EXPECT_EQ(hub->interAdCnt, 3);
    frame();
    EXPECT_EQ(log().has("ads.startInter"), !conversation);
    EXPECT_EQ(hub->interAdCnt, conversation ? 3 : 0);
    if (conversation) {
      // A stat of 0 ends the conversation as far as the hub is concerned, and the held request
      // goes out on the next frame.
      hub->mini_kaiwa->stat = 0;
      frame();
      EXPECT_TRUE(log().has("ads.startInter"));
      EXPECT_EQ(hub->interAdCnt, 0);
    }
    hub->_remove();
  }
}

TEST_F(HubTest, TreeFadesCutShortLeaveTheLastOneStanding) {
  struct Case {
    const char* what;
    bool closeFirst;  // close, then open 2 frames later; else open, then close
    bool treeShown;
    int interAdCnt;  // the third transition has had its interstitial request
  } cases[] = {{"close 2 frames after open", false, false, 2}, {"open 2 frames after close", true, true, 0}};
  playSave();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    if (c.closeFirst) {
      hub->_openTree();
      frames(6);
      tree()._modoru();
      frames(2);
      hub->_openTree();
    } else {
      hub->_openTree();
      frames(2);
      tree()._modoru();
    }
    // Ten frames give a first fade that was wrongly left running time to finish and to hide or
    // move what the second one shows. The state expected is that of the last call alone.
    frames(10);
    EXPECT_EQ(hub->heyaScene->visible(), !c.treeShown);
    EXPECT_EQ(hub->treeScene->visible(), c.treeShown);
    EXPECT_EQ(hub->treeScene->alpha(), c.treeShown ? 1 : 0);
    // A closed tree is parked at x 5000 as well as being hidden with alpha 0, so reopening has to
    // undo all three.
    EXPECT_EQ(hub->treeScene->x(), c.treeShown ? 0 : 5000);
    EXPECT_EQ(hub->interAdCnt, c.interAdCnt);
    hub->_remove();
  }
}

TEST_F(HubTest, LeavingTheHubStopsItsTreeFade) {
  playSave();
  enter();
  hub->_openTree();
  // Two frames in, the room is still visible. If the fade outlived _remove, the ten frames after
  // it would complete the opening and hide the room.
  frames(2);
  hub->_remove();
  frames(10);
  EXPECT_TRUE(hub->heyaScene->visible());
  EXPECT_EQ(countOf("tree._remove_event"), 1);
  EXPECT_EQ(countOf("tree._remove_tree"), 1);
}

TEST_F(HubTest, TheFadeLayerWithNoAdPageFadesOutAtOnceThenStartsTheFooter) {
  playSave();
  enter();
  const int startsBefore = footer().starts;
  hub->_open_fade();
  ASSERT_TRUE(hub->fadeMC);
  for (const char* layer : {"_cream", "_black", "_white"}) {
    // One side is made a std::string because comparing two char pointers would compare addresses,
    // not text.
    EXPECT_EQ(hub->fadeMC->getChildByPath(std::string("fadeMC.") + layer)->visible(), layer == std::string("_cream"));
  }
  EXPECT_EQ(hub->fadeFlg, 2);
  EXPECT_FALSE(hub->rectanAdCheck());
  EXPECT_FALSE(footer().started);
  EXPECT_EQ(tune(), "heya_bgm");
  // The layer loses 0.05 a frame: 0.95 after the first, 0.05 after the 19th. The 20th hides it,
  // puts alpha back to 1 for the next showing and only then starts the footer.
  for (int f = 1; f <= 20; ++f) {
    frame();
    SCOPED_TRACE("frame " + std::to_string(f));
    if (f < 20) {
      EXPECT_NEAR(hub->fadeMC->alpha(), 1 - 0.05 * f, 1e-9);
      EXPECT_TRUE(hub->fadeMC->visible());
      EXPECT_EQ(footer().starts, startsBefore);
    }
  }
  EXPECT_FALSE(hub->fadeMC->visible());
  EXPECT_EQ(hub->fadeMC->alpha(), 1);
  EXPECT_EQ(hub->fadeFlg, 0);
  EXPECT_EQ(footer().starts, startsBefore + 1);
}

TEST_F(HubTest, PlayingOverlaysAreSteppedFirstComeAndCreatedOnce) {
  playSave();
  enter();
  hub->kaiwa_start(2, 5, 3);
  hub->_open_replayKaiwa(2, 4, 1);
  // The raw pointer proves that the second kaiwa_start reuses the same object. It is also read
  // after _delete, which works only because the hub still holds the conversation once it is off
  // its parent.
  auto* kaiwa = hub->mini_kaiwa.get();
  EXPECT_EQ(hub->getChildIndex(hub->replay_kaiwa.get()), hub->numChildren() - 1);
  EXPECT_EQ(kaiwa->x(), 0);
  partCalls().clear();
  frame();
  // Both overlays are playing, yet a frame steps just one of them. The replay gets its turn once
  // the conversation's stat is 0.
  EXPECT_EQ(partCalls(), std::vector<std::string>{"kaiwa._loop"});
  hub->mini_kaiwa->stat = 0;
  partCalls().clear();
  frame();
  EXPECT_EQ(partCalls(), std::vector<std::string>{"replay._loop"});
  partCalls().clear();
  hub->kaiwa_start(1, 1, 2);
  EXPECT_EQ(hub->mini_kaiwa.get(), kaiwa);
  EXPECT_EQ(partCalls(), std::vector<std::string>{"kaiwa._start:1,1,2"});
  EXPECT_EQ(hub->getChildIndex(kaiwa), hub->numChildren() - 1);
  hub->_delete();
  EXPECT_EQ(kaiwa->parent(), nullptr);
  EXPECT_EQ(countOf("kaiwa._remove"), 1);
}

TEST_F(HubTest, QueriesReadTheOverlaysShown) {
  struct Case {
    const char* what;
    // A plain function pointer suffices because the lambdas capture nothing; the hub is passed in.
    void (*show)(GameScene&);
    bool tutAru, noReplay, start, movie, selectMae;
  } cases[] = {
      {"nothing", [](GameScene&) {}, false, false, false, false, true},
      {"conversation", [](GameScene& h) { h.kaiwa_start(1, 1, 1); }, false, true, true, true, false},
      {"replay", [](GameScene& h) { h._open_replayKaiwa(1, 1, 1); }, false, false, true, true, true},
      {"settings", [](GameScene& h) { h._open_setting(); }, false, false, true, false, true},
      {"how to play", [](GameScene& h) { h.open_setumei(); }, true, false, false, false, true},
      {"reset confirmation", [](GameScene& h) { h._reset_open(); }, false, false, true, false, true},
      {"ending player",
       [](GameScene& h) {
         h._end_set(2, 5);
         h._end_tukuru();
       },
       false, true, true, true, true},
      {"replayed ending",
       [](GameScene& h) {
         h._end_set(2, 5, false, false, true);
         h._end_tukuru();
       },
       false, false, true, true, true},
      {"result screen",
       [](GameScene& h) {
         h._end_set(0, 12, true);
         h._end_tukuru();
         // The cast holds because the fixture's hub plays a FakeEndingMovie. Its end() brings up
         // the result screen, which then answers the queries like a replay, not like a first
         // viewing.
         static_cast<FakeEndingMovie&>(*h.ending_movie).end();
       },
       false, false, true, true, true},
  };
  playSave();
  // With both marks set, neither how to play nor the review prompt opens at the start, so the
  // answers come from the overlay under test.
  data()["saw_asobikata"] = 1;
  data()["reviewPop"] = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    c.show(*hub);
    EXPECT_EQ(hub->tutAru(), c.tutAru);
    EXPECT_EQ(hub->movie_check_noReplay(), c.noReplay);
    EXPECT_EQ(hub->start_check(), c.start);
    EXPECT_EQ(hub->movie_check(), c.movie);
    EXPECT_EQ(hub->_kaiwa_selectMaeCheck(), c.selectMae);
    EXPECT_EQ(hub->_kaiwa_stat(), c.selectMae ? 0 : 1);
    EXPECT_FALSE(hub->rectanAdCheck());
    hub->_remove();
  }
}

TEST_F(HubTest, TheUncalledOperations) {
  playSave();
  data()["saw_asobikata"] = 1;
  data()["reviewPop"] = 1;
  enter();
  hub->_openTree();
  // The first call closes the open tree; the second finds it closed and does nothing, so the count
  // stays at 1.
  hub->uePop_end();
  EXPECT_EQ(countOf("tree._modoru"), 1);
  hub->uePop_end();
  EXPECT_EQ(countOf("tree._modoru"), 1);
  hub->_stopAds();
  EXPECT_FALSE(footer().started);
  // Without a fade layer _stopFade leaves the footer stopped. With one, below, it hides the layer
  // and starts the footer at once instead of after 20 frames.
  hub->_stopFade();
  EXPECT_FALSE(footer().started);
  hub->_open_fade();
  hub->_stopFade();
  EXPECT_FALSE(hub->fadeMC->visible());
  EXPECT_TRUE(footer().started);
  hub->_reset_open();
  EXPECT_EQ(hub->getChildIndex(hub->ed_resetPop.get()), hub->numChildren() - 1);
  hub->_remove();
  EXPECT_EQ(hub->ed_resetPop->parent(), nullptr);
}
