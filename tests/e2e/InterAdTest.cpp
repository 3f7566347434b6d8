// The interstitial on the real program: the idle trigger counted in frames, the two slots and
// their refresh, the close, the resume trigger, the curtain it holds and the man's face.
#include "AdsFixture.h"
#include "core/MyClickManager.h"
#include "core/MySoundManager.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "services/InterAdMC.h"

namespace {

class InterAd : public Ads {
 protected:
  // Requests of the interstitial's page (the rectangle page without a width).
  int interAsked() const {
    const auto all = service->requestsTo(kRect);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const appservice::Request& r) {
      return r.query.find("width=") == std::string::npos;
    }));
  }
  void tap(const pf::DisplayObjectPtr& obj) {
    const pf::Rect b = obj->getBounds(nullptr);
    pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  }
  MySound* tune() { return main->soundMaster->mySoundManager->bgm(main->soundMaster->nowBGM()); }
  bool onTop() { return main->getChildAt(main->numChildren() - 1) == inter().displayObject(); }
  int face() { return inter().child<pf::MovieClip>("ue_waku._ikemenKao")->currentFrame(); }
  // The booted program with the title started and its footer shown.
  void bootWithFooter() {
    boot();
    footer()._start();
    settle();
  }

};

TEST_F(InterAd, SixtySecondsWithoutATouchShowItOverEverythingWithTheTunePaused) {
  bootWithFooter();
  ASSERT_TRUE(ads().sinsaCheck());  // its own first page has loaded
  EXPECT_EQ(inter().ad, inter().ad1);
  EXPECT_FALSE(inter().visible());
  frames(1439);
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_EQ(inter().houchiFPSCntNow, 1439);
  ASSERT_TRUE(tune());
  EXPECT_FALSE(tunePaused());
  frames(1);
  EXPECT_EQ(inter().dispFlg, 1);
  EXPECT_EQ(inter().houtiDisp, 1);
  EXPECT_TRUE(ads()._is_disp_interAdMC());
  EXPECT_TRUE(inter().visible());
  EXPECT_TRUE(onTop());
  EXPECT_TRUE(tunePaused());
  EXPECT_EQ(shownAt(*inter().ad), (pf::Rect{20, 250, 600, 500}));
  EXPECT_EQ(shownAt(footer()).y, -1000);
  // A footer started under it stays hidden; the interstitial's own slot shows.
  footer()._start();
  EXPECT_EQ(shownAt(footer()).y, -1000);
  frames(100);  // nothing is counted while it shows
  EXPECT_EQ(inter().houchiFPSCntNow, 0);

  clock->advance(5000);
  tap(inter().closeButton);
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_EQ(inter().houtiDisp, 0);
  EXPECT_FALSE(inter().visible());
  EXPECT_FALSE(ads()._is_disp_interAdMC());
  EXPECT_FALSE(tunePaused());
  EXPECT_EQ(shownAt(*inter().ad).y, -1000);
  EXPECT_EQ(shownAt(footer()).y, 860);  // the banners resumed
  EXPECT_EQ(inter().houchiFPSCntNow, 0);
  EXPECT_EQ(inter().kirikaeCntNow, 0);
  EXPECT_EQ(inter().lastCMTime, clock->unixSeconds());
  // A full idle period again before the next show.
  frames(1439);
  EXPECT_EQ(inter().dispFlg, 0);
  frames(1);
  EXPECT_EQ(inter().dispFlg, 1);
}

TEST_F(InterAd, APressOrAMoveOnTheLastFrameRestartsTheWait) {
  struct Case {
    const char* what;
    void (*touch)(pf::Stage&);
  } cases[] = {
      {"press", [](pf::Stage& s) { s.pointerDown(320, 20); }},
      {"move", [](pf::Stage& s) { s.pointerMove(320, 20); }},
      {"move over the window's margin", [](pf::Stage& s) { s.pointerMove(-30, 500); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) restart();
    boot();
    frames(1439);
    c.touch(pf::runtime().stage());
    frames(1);
    EXPECT_EQ(inter().dispFlg, 0);
    EXPECT_EQ(inter().houchiFPSCntNow, 1);
    pf::runtime().stage().pointerUp(320, 20);
    frames(1438);
    EXPECT_EQ(inter().dispFlg, 0);
    frames(1);
    EXPECT_EQ(inter().dispFlg, 1);
  }
}

TEST_F(InterAd, TheOlderSlotRefreshesThreeSecondsBeforeTheShowOnceEnoughFramesHavePassed) {
  // Frames counted before the idle wait restarts; at idle frame 1368 more than 1440 of them
  // (60 s) must have passed since set-up.
  struct Case {
    int before;
    bool refreshes;
  } cases[] = {{72, false}, {73, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    if (&c != &cases[0]) restart();
    boot();
    frames(c.before);
    pf::runtime().stage().pointerMove(320, 20);
    const int asked = interAsked();
    frames(1367);
    settle();
    EXPECT_EQ(interAsked(), asked);
    frames(1);
    settle();
    EXPECT_EQ(interAsked(), asked + (c.refreshes ? 1 : 0));
    if (!c.refreshes) continue;
    // The second slot had no page: it is the older one.
    EXPECT_TRUE(inter().ad2->is_conmplete());
    EXPECT_GT(inter().ad2->timeStamp, inter().ad1->timeStamp);
    EXPECT_EQ(inter().adChangeCntMax, 90 * 24);
    frames(72);
    EXPECT_EQ(inter().dispFlg, 1);
    EXPECT_EQ(inter().ad, inter().ad2);  // the page that loaded last
  }
}

TEST_F(InterAd, LaterRefreshesWaitNinetySeconds) {
  struct Case {
    int before;
    bool refreshes;
  } cases[] = {{792, false}, {793, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    if (&c != &cases[0]) restart();
    boot();
    frames(100);
    pf::runtime().stage().pointerMove(320, 20);
    frames(1368);  // the first refresh: the second slot
    settle();
    ASSERT_EQ(inter().adChangeCntNow, 0);
    pf::runtime().stage().pointerMove(320, 30);
    frames(c.before);
    pf::runtime().stage().pointerMove(320, 20);
    const int asked = interAsked();
    frames(1368);
    settle();
    EXPECT_EQ(interAsked(), asked + (c.refreshes ? 1 : 0));
    if (!c.refreshes) continue;
    // Now the first slot was the older one.
    EXPECT_GT(inter().ad1->timeStamp, inter().ad2->timeStamp);
  }
}

TEST_F(InterAd, WithNoPageEverNothingIsCountedAndNothingShows) {
  service->script(kRect, pageTitled("Not Found"));
  service->script(kFooter, pageTitled("Not Found"));
  bootWithFooter();
  EXPECT_FALSE(ads().sinsaCheck());
  frames(1500);
  EXPECT_EQ(inter().houchiFPSCntNow, 0);
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_GT(inter().adChangeCntNow, 1440);  // the refresh count runs all the same

  // A show asked for clears the counts and shows nothing.
  inter().kirikaeCntNow = 4;
  inter().houchiFPSCntNow = 7;
  clock->advance(3000);
  EXPECT_FALSE(ads()._start_interAdMC());
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_FALSE(inter().visible());
  EXPECT_EQ(inter().kirikaeCntNow, 0);
  EXPECT_EQ(inter().houchiFPSCntNow, 0);
  EXPECT_EQ(inter().lastCMTime, clock->unixSeconds());
  EXPECT_FALSE(inter().is_ad_conmplete());
}

TEST_F(InterAd, TheSlotWhosePageLoadedLastShows) {
  struct Case {
    const char* what;
    int secondAfter;   // seconds after the first page that the second arrives (-1 none)
    bool firstAgain;   // the first slot is refreshed later still
    bool firstLoading; // the first slot's refresh has not arrived
    bool shownIsSecond;
  } cases[] = {
      {"only the first", -1, false, false, false},
      {"equal stamps", 0, false, false, true},
      {"the second later", 2, false, false, true},
      {"the first later", 2, true, false, false},
      {"the first reloading", 0, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) restart();
    boot();
    if (c.secondAfter >= 0) {
      clock->advance(c.secondAfter * 1000);
      inter().ad2->_reload();
      settle();
    }
    if (c.firstAgain) {
      clock->advance(2000);
      inter().ad1->_reload();
      settle();
    }
    if (c.firstLoading) {
      service->script(kRect, [] {
        appservice::Reply r = pageTitled("Welcome");
        r.holdMs = 2000;
        return r;
      }());
      inter().ad1->_reload();
    }
    EXPECT_TRUE(ads()._start_interAdMC());
    EXPECT_EQ(inter().ad, c.shownIsSecond ? inter().ad2 : inter().ad1);
    EXPECT_TRUE(inter().is_ad_conmplete());
    EXPECT_EQ(shownAt(*inter().ad), (pf::Rect{20, 250, 600, 500}));
    EXPECT_EQ(inter().houtiDisp, 0);
    settle();
  }
}

TEST_F(InterAd, AResumeShowsItAndLeavesTheIdleShowsTuneToTheResume) {
  bootWithFooter();
  frames(30);
  suspendFor(10);  // the first resume follows the push-permission request: no ad steps
  EXPECT_EQ(inter().dispFlg, 0);
  struct Case {
    int away;
    bool shows;
  } cases[] = {{10, true}, {899, true}, {900, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    suspendFor(c.away);
    EXPECT_EQ(inter().dispFlg, c.shows ? 1 : 0);
    EXPECT_EQ(inter().houtiDisp, 0);
    if (c.shows) tap(inter().closeButton);
    frames(30);
  }

  // Shown by the idle trigger, then a resume: the resume plays the tune, the interstitial
  // stays and is no longer the idle one, so its close leaves the tune alone.
  restart();
  bootWithFooter();
  frames(30);
  suspendFor(10);
  frames(1440);
  ASSERT_EQ(inter().houtiDisp, 1);
  ASSERT_TRUE(tunePaused());
  suspendFor(10);
  EXPECT_FALSE(tunePaused());
  EXPECT_EQ(inter().dispFlg, 1);
  EXPECT_EQ(inter().houtiDisp, 0);
  EXPECT_EQ(shownAt(footer()).y, -1000);
  main->soundMaster->chudanBGM();  // whoever paused it now, the close must not resume it
  tap(inter().closeButton);
  EXPECT_TRUE(tunePaused());
  EXPECT_EQ(inter().dispFlg, 0);
}

TEST_F(InterAd, ASceneChangeWaitsBehindTheCurtainUntilTheClose) {
  boot();
  frames(30);
  ASSERT_TRUE(ads()._start_interAdMC());
  main->sceneController->toScene("TitleScene");
  frames(40);
  SceneController& sc = *main->sceneController;
  EXPECT_EQ(sc.curtain()->currentFrame(), 11);
  EXPECT_FALSE(sc.getStartScene());
  EXPECT_TRUE(onTop());  // above the curtain
  tap(inter().closeButton);
  int waited = 0;
  for (; waited < 40 && !sc.getStartScene(); ++waited) frames(1);
  EXPECT_TRUE(sc.getStartScene());
  EXPECT_LE(waited, 24);
}

TEST_F(InterAd, TheFaceIsTheMansOrNeutral) {
  boot();
  EXPECT_EQ(face(), InterAdMC::kNeutralFace);  // a fresh save: no man chosen
  struct Case {
    int humanType;
    int face;
  } cases[] = {{0, 5}, {3, 3}, {1, 1}, {7, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.humanType);
    main->so->data["humanType"] = c.humanType;
    ads()._start_interAdMC();
    EXPECT_EQ(face(), c.face);
    ads()._stop_interAdMC();
  }
  // A show that fails still turns the face.
  service->script(kRect, pageTitled("Not Found"));
  inter().ad1->_reload();
  settle();
  main->so->data["humanType"] = 2;
  EXPECT_FALSE(inter()._start());
  EXPECT_EQ(face(), 2);
}

TEST_F(InterAd, SwitchingATriggerOffRestartsWhatItCounts) {
  boot();
  frames(50);
  InterAdMC& i = inter();
  EXPECT_EQ(i.getSceneChangeOn(), false);  // as the application object sets it up
  EXPECT_EQ(i.kirikaeCntMax, 10);
  EXPECT_EQ(i.dispSec, 120);
  EXPECT_EQ(i.houchiFPSCntMax, 1440);
  i.setSceneChangeOn(true);
  i.interAdCntAdd();
  i.interAdCntAdd();
  clock->advance(7000);
  i.setSceneChangeOn(false);
  EXPECT_EQ(i.kirikaeCntNow, 0);
  EXPECT_EQ(i.lastCMTime, clock->unixSeconds());
  ASSERT_EQ(i.houchiFPSCntNow, 50);
  i.setHouchiOn(false);
  EXPECT_EQ(i.houchiFPSCntNow, 0);
  frames(2000);
  EXPECT_EQ(i.houchiFPSCntNow, 0);
  EXPECT_EQ(i.dispFlg, 0);
  i.setHouchiOn(true);
  frames(3);
  EXPECT_EQ(i.houchiFPSCntNow, 3);
}

}  // namespace
