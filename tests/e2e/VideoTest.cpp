// Rewarded videos on the real program: the reward rule over scripted network reports, the
// interstitial's triggers around a play, the desktop's and iOS's ends of a play, and the
// desktop's local stand-in network.
#include <stdexcept>

#include "AdsFixture.h"
#include "core/MainShori.h"
#include "core/MyClickManager.h"
#include "core/MySoundManager.h"
#include "core/SceneController.h"
#include "core/SoundMaster.h"
#include "platform/LocalVideoNetwork.h"
#include "platform/RewardedVideo.h"
#include "platform/Shape.h"
#include "platform/TextField.h"
#include "services/InterAdMC.h"
#include "services/VideoRewards.h"

namespace {

// A network whose reports the test sends.
class ScriptedNetwork : public pf::RewardedVideoNetwork {
 public:
  bool isAdAvailable() override { return available; }
  bool play(const pf::VideoPlayConfig& config) override {
    // The request is recorded before the throw or the refusal, so plays also counts attempts that
    // never started.
    plays.push_back(config);
    if (throwOnPlay) throw std::runtime_error("refused");
    return startsPlay;
  }
  // The reports go out through deliver(), and the tests call settle() before they check what a
  // report did.
  void started() { deliver(std::make_shared<pf::Event>(STARTED)); }
  void viewed(double watched, double length) {
    deliver(std::make_shared<pf::VideoViewedEvent>(VIEWED, watched, length));
  }
  void finished(bool callToAction) { deliver(std::make_shared<pf::VideoFinishedEvent>(FINISHED, callToAction)); }
  void playable() { deliver(std::make_shared<pf::Event>(PLAYABLE)); }

  bool available = true;
  bool startsPlay = true;
  bool throwOnPlay = false;
  std::vector<pf::VideoPlayConfig> plays;
  std::vector<std::string> keys;
};

class Video : public Ads {
 protected:
  void SetUp() override {
    Ads::SetUp();
    pf::RewardedVideoNetwork::setFactory([this](const std::vector<std::string>& keys) {
      // Counted before the refusal, so made holds the attempts and not just the networks that came
      // to be. The network is kept in the fixture so that a test can send reports through the very
      // object the service received.
      ++made;
      if (refuse) throw std::runtime_error("unknown app");
      network = std::make_shared<ScriptedNetwork>();
      network->keys = keys;
      return network;
    });
  }
  void TearDown() override {
    // The service is reset while the fixture still stands. The factory is then cleared because its
    // lambda captures this fixture and must not outlive it.
    VideoRewards::resetForTest();
    pf::RewardedVideoNetwork::setFactory(nullptr);
    network.reset();
    Ads::TearDown();
  }

  VideoRewards& video() { return VideoRewards::getInstance(); }
  // The program with its title running, the resume after the push request behind it, the
  // footer shown and the video service created.
  void ready() {
    boot();
    frames(30);
    suspendFor(1);
    footer()._start();
    settle();
    ASSERT_TRUE(video().create(ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID));
  }
  // Not the opposite of triggersOff(): with one switch on and the other off both return false, so
  // each check demands that the two switches move together.
  bool triggersOn() { return inter().getHouchiOn() && inter().getChudanFukkiOn(); }
  bool triggersOff() { return !inter().getHouchiOn() && !inter().getChudanFukkiOn(); }
  std::function<void()> counting() {
    // The callback counts into the fixture's own member, so a test that loops over cases has to
    // set rewards back to 0 itself.
    return [this] { ++rewards; };
  }

  std::shared_ptr<ScriptedNetwork> network;
  int made = 0;
  bool refuse = false;
  int rewards = 0;
};

TEST_F(Video, TheRewardComesOnceForMoreThanEightyPercentOrTheCallToAction) {
  // One report of either kind: with finish set only callToAction is used, otherwise only watched
  // and length.
  struct Report {
    bool finish;
    double watched, length;
    bool callToAction;
  };
  // The limit itself is not enough: 24 of 30 is exactly 80 percent and earns nothing, 25 of 30 is
  // about 83 percent and earns one. A length of 0 earns nothing, whatever was watched. The two
  // long rows show that a further reason for a reward in the same play, or a view reported after
  // its finish, adds no second one.
  struct Case {
    const char* what;
    std::vector<Report> reports;
    int rewards;
  } cases[] = {
      {"viewed 24 of 30", {{false, 24, 30, false}}, 0},
      {"viewed 25 of 30", {{false, 25, 30, false}}, 1},
      {"viewed 5 of 30, call-to-action, viewed 30 of 30",
       {{false, 5, 30, false}, {true, 0, 0, true}, {false, 30, 30, false}},
       1},
      {"viewed 30 of 30 twice, then the call-to-action", {{false, 30, 30, false}, {false, 30, 30, false}, {true, 0, 0, true}}, 1},
      {"viewed 10 of 0", {{false, 10, 0, false}}, 0},
      {"finished without the call-to-action", {{true, 0, 0, false}}, 0},
  };
  ready();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rewards = 0;
    ASSERT_TRUE(video().playAd(counting()));
    EXPECT_TRUE(video().inPlayingVideo());
    bool finished = false;
    for (const Report& r : c.reports) {
      if (r.finish) {
        network->finished(r.callToAction);
        finished = true;
      } else {
        network->viewed(r.watched, r.length);
      }
      // Settled after each report, so that each one takes effect before the next is sent.
      settle();
    }
    // A play without a finish among its reports is closed here, or the next case's playAd() would
    // be refused as a second play.
    if (!finished) network->finished(false);
    settle();
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FALSE(video().inPlayingVideo());
  }
}

TEST_F(Video, APlayWithNoFinishEndsAfterTenMinutes) {
  ready();
  ASSERT_TRUE(video().playAd(counting()));
  // 5 of 30 is far below the reward limit, so any reward counted later could only come from the
  // timeout or the late finish.
  network->viewed(5, 30);
  settle();
  // One millisecond before the limit the play still runs and the switches stay off; the one
  // millisecond added below reaches the limit exactly and ends it.
  clock->advance(VideoRewards::kPlayLimitMillis - 1);
  settle();
  EXPECT_TRUE(video().inPlayingVideo());
  EXPECT_TRUE(triggersOff());
  testing::internal::CaptureStderr();
  clock->advance(1);
  settle();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(video().inPlayingVideo());
  EXPECT_TRUE(triggersOn());
  EXPECT_FALSE(MainShori::fukkiVideo);
  EXPECT_EQ(rewards, 0);
  EXPECT_NE(said.find("ends as finished"), std::string::npos) << said;
  // The finish that comes too late changes nothing; a new play is possible.
  network->finished(true);
  // The late report carries the call-to-action, which would earn a reward during a play; with the
  // play already over the count stays at 0.
  settle();
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(video().playAd(counting()));
}

TEST_F(Video, PlaysThatCannotRunChangeNothing) {
  boot();
  EXPECT_FALSE(video().isAdAvailable());
  EXPECT_FALSE(video().playAd(counting()));  // not created
  ASSERT_TRUE(video().create(ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID));
  EXPECT_EQ(network->keys, (std::vector<std::string>{ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID}));
  EXPECT_TRUE(video().create("other", "keys"));  // never made twice
  EXPECT_EQ(made, 1);

  network->available = false;
  EXPECT_FALSE(video().playAd(counting()));
  // An empty list shows that availability is asked first and the network's play() is not even
  // called.
  EXPECT_TRUE(network->plays.empty());
  EXPECT_TRUE(triggersOn());
  EXPECT_FALSE(video().inPlayingVideo());

  // The network cannot start the play: switches and state put back.
  network->available = true;
  // The two ways to fail, one per round: with false the network returns false from play(), with
  // true it would start but throws. Both must leave the same state behind.
  for (bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    network->startsPlay = throws;
    network->throwOnPlay = throws;
    EXPECT_FALSE(video().playAd(counting()));
    EXPECT_TRUE(triggersOn());
    EXPECT_FALSE(video().inPlayingVideo());
  }
  network->startsPlay = true;
  network->throwOnPlay = false;

  // A second play while one plays: refused, the first keeps its callback.
  int second = 0;
  ASSERT_TRUE(video().playAd(counting()));
  EXPECT_FALSE(video().playAd([&] { ++second; }));
  // The two failed starts and the running play make 3; the refused second play never reached the
  // network.
  EXPECT_EQ(network->plays.size(), 3u);
  network->finished(true);
  settle();
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(Video, ARefusingNetworkOffersNoVideo) {
  boot();
  // The factory reads this flag when create() calls it, so setting it back below is enough to let
  // the next attempt through.
  refuse = true;
  testing::internal::CaptureStderr();
  // The factory's exception does not leave create(): it turns into a false result and its text
  // goes to stderr.
  EXPECT_FALSE(video().create(ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("unknown app"), std::string::npos);
  EXPECT_FALSE(video().isCreated);
  EXPECT_FALSE(video().isAdAvailable());
  EXPECT_FALSE(video().playAd(counting()));
  refuse = false;
  EXPECT_TRUE(video().create(ROOMMATE_VIDEO_KEY_IOS, ROOMMATE_VIDEO_KEY_ANDROID));  // a later try may succeed
}

TEST_F(Video, ThePlayIsRewardedAndSilentWhenTheSoundIsOff) {
  ready();
  for (int soundNg : {1, 0}) {
    SCOPED_TRACE(soundNg);
    // Set before playAd(), because the sound setting travels in the configuration handed to the
    // network at the start of each play.
    main->so->data["soundNg"] = soundNg;
    ASSERT_TRUE(video().playAd(counting()));
    EXPECT_TRUE(network->plays.back().incentivized);
    EXPECT_EQ(network->plays.back().soundEnabled, soundNg == 0);
    network->finished(false);
    settle();
  }
}

TEST_F(Video, OnTheDesktopNoInterstitialFollowsAndTheEndRestoresAtOnce) {
  ready();
  ASSERT_TRUE(video().playAd(counting()));
  EXPECT_TRUE(triggersOff());
  // Both a long run of frames and a trip to the background are tried while the switches are off,
  // and neither may set dispFlg.
  frames(1500);
  suspendFor(10);
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_TRUE(triggersOff());
  // Suspending the banners by hand moves the footer out to y -1000, so its return to 860 below
  // proves that the end of the play resumed them.
  ads()._adChudanAll();
  ASSERT_EQ(shownAt(footer()).y, -1000);
  network->finished(false);
  settle();
  EXPECT_TRUE(triggersOn());
  EXPECT_FALSE(MainShori::fukkiVideo);
  EXPECT_EQ(shownAt(footer()).y, 860);  // the banners resumed

  // A play that ends while the app is in the background: the next resume puts the switches
  // back, after its own interstitial step.
  ASSERT_TRUE(video().playAd(counting()));
  pf::lifeCycle().reportHidden(true);
  network->finished(false);
  settle();
  EXPECT_TRUE(triggersOff());
  // fukkiVideo staying true marks the restore as still owed; the next resume carries it out and
  // clears it.
  EXPECT_TRUE(MainShori::fukkiVideo);
  clock->advance(10'000);
  pf::lifeCycle().reportHidden(false);
  // The order inside the resume matters here: its interstitial step runs while the switches are
  // still off, so even ten seconds away lead to no interstitial.
  EXPECT_EQ(inter().dispFlg, 0);
  EXPECT_TRUE(triggersOn());
  EXPECT_FALSE(MainShori::fukkiVideo);
}

TEST_F(Video, CallbacksRunGuardedAndCanBeForgotten) {
  ready();
  std::vector<std::string> calls;
  video().addEventListenerPlayable([&] { calls.push_back("playable"); });
  video().addEventListenerStarted([&] { calls.push_back("started"); });
  ASSERT_TRUE(video().playAd([&] {
    calls.push_back("reward");
    // The exception must stop neither the end of the play nor the later reports: "playable" still
    // arrives after it, and the failure is only logged.
    throw std::runtime_error("broken reward");
  }));
  testing::internal::CaptureStderr();
  network->started();
  network->viewed(30, 30);
  network->finished(false);
  network->playable();
  settle();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(calls, (std::vector<std::string>{"started", "reward", "playable"}));
  EXPECT_NE(said.find("the reward callback failed: broken reward"), std::string::npos) << said;
  EXPECT_FALSE(video().inPlayingVideo());  // the play ended all the same
  EXPECT_TRUE(triggersOn());
  video().removeAllEventListener();
  calls.clear();
  // A play without a reward callback is allowed. The finish below carries the call-to-action, so a
  // reward falls due with nothing to call.
  ASSERT_TRUE(video().playAd(nullptr));
  network->started();
  network->finished(true);
  network->playable();
  settle();
  EXPECT_TRUE(calls.empty());
}

class IOSVideo : public Video {
 protected:
  void SetUp() override {
    Video::SetUp();
    // The device is changed before a test calls ready(), so boot() already sees iOS.
    pf::setDevice({"iOS", "iOS 17", 640, 960, false});
  }
};

TEST_F(IOSVideo, TheStartSuspendsTheGameWhileFramesRunAndTheEndResumesItOnce) {
  ready();
  // A tune has to be playing, or tunePaused() could not show the pause and the resume.
  main->soundMaster->playBGM("title_bgn");
  ASSERT_TRUE(video().playAd(counting()));
  network->started();
  settle();
  EXPECT_TRUE(tunePaused());
  // Unlike a real suspend, the start of a video pauses the tune and saves the time but leaves
  // chudanFlg at 0 and the frames running.
  EXPECT_EQ(main->chudanFlg, 0);
  EXPECT_EQ(pf::runtime().frameRate(), 24);
  EXPECT_EQ(main->so->data["lastAppData"].toInt(), clock->unixSeconds());
  frames(30);
  network->viewed(30, 30);
  network->finished(false);
  settle();
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(tunePaused());
  EXPECT_TRUE(video().calledActive);
  EXPECT_EQ(inter().dispFlg, 0);  // its page is loaded, but no interstitial follows a video
  EXPECT_TRUE(triggersOn());
  EXPECT_FALSE(MainShori::fukkiVideo);
}

TEST_F(IOSVideo, ATripToTheBackgroundDuringThePlayWaitsForItsEnd) {
  struct Case {
    const char* what;
    bool endsInTheBackground;
  } cases[] = {{"back before the end", false}, {"the end in the background", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case uses the program the fixture set up; a later one restarts it so that nothing
    // is left over from the play before.
    if (&c != &cases[0]) restart();
    ready();
    main->soundMaster->playBGM("title_bgn");
    ASSERT_TRUE(video().playAd(counting()));
    network->started();
    settle();
    pf::lifeCycle().reportHidden(true);
    // A real suspend on top of the video's own: now the flag is set as well.
    EXPECT_EQ(main->chudanFlg, 1);
    if (c.endsInTheBackground) {
      network->finished(false);
      settle();
      // With the app in the background the finish resumes nothing yet; calledActive stays false
      // and the switches stay off until the app is back.
      EXPECT_FALSE(video().calledActive);
      EXPECT_TRUE(triggersOff());
    }
    clock->advance(10'000);
    pf::lifeCycle().reportHidden(false);
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(pf::runtime().frameRate(), 24);
    if (!c.endsInTheBackground) {
      EXPECT_TRUE(tunePaused());  // only the basics resume while it plays
      network->finished(false);
      settle();
    }
    // Whichever came first, the end or the return, the outcome is the same: tune running, switches
    // on, no interstitial.
    EXPECT_FALSE(tunePaused());
    EXPECT_TRUE(triggersOn());
    EXPECT_EQ(inter().dispFlg, 0);
  }
}

TEST_F(IOSVideo, APlaySuspendedForFifteenMinutesLeadsToTheTitle) {
  ready();
  ASSERT_TRUE(video().playAd(counting()));
  network->started();
  settle();
  frames(30);  // the title is live and started
  // 900'000 milliseconds are the fifteen minutes. The app never goes to the background here, so it
  // is the end of the play that leads to the title.
  clock->advance(900'000);
  network->finished(false);
  settle();
  EXPECT_EQ(main->sceneController->targetClass, "TitleScene");
  EXPECT_FALSE(main->sceneController->getStartScene());  // a new title behind the curtain
  EXPECT_EQ(ads().zengamenCnt, 0);
}

// The desktop's own network ---------------------------------------------------------------------

class LocalVideo : public Video {
 protected:
  void SetUp() override {
    Video::SetUp();
    // Without a factory create() falls back to the desktop's own network, so the fixture's network
    // pointer stays empty in these tests.
    pf::RewardedVideoNetwork::setFactory(nullptr);
  }
  std::shared_ptr<pf::LocalVideoNetwork> player() {
    // Looks only at the last overlay, the topmost one. Null means that there is none or that
    // something else lies on top.
    const auto list = pf::runtime().stage().overlays();
    return list.empty() ? nullptr : std::dynamic_pointer_cast<pf::LocalVideoNetwork>(list.back());
  }
  // Needs a player on the stage, since player() is not checked for null here.
  std::string countdown() { return player()->clip()->child<pf::TextField>("count_txt")->text(); }
  void tapAt(double x, double y) {
    pf::runtime().stage().pointerDown(x, y);
    pf::runtime().stage().pointerUp(x, y);
  }
};

TEST_F(LocalVideo, PlayedOutItRewardsClosedEarlyItDoesNot) {
  struct Case {
    // The clip has 15 seconds at 24 frames, 360 in all. Closing at frame 240 leaves 120 frames,
    // the 5 seconds shown, and means about 67 percent watched, below the reward limit.
    int closeAt;  // 0: played out
    int rewards;
  } cases[] = {{0, 1}, {240, 0}};
  ready();
  EXPECT_TRUE(video().isAdAvailable());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.closeAt);
    rewards = 0;
    ASSERT_TRUE(video().playAd(counting()));
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->clip()->currentFrame(), 1);
    EXPECT_EQ(countdown(), "あと15秒");
    settle();
    if (c.closeAt > 0) {
      // The clip starts on frame 1 and settle() does not move it, so closeAt - 1 steps end on
      // frame closeAt.
      frames(c.closeAt - 1);
      EXPECT_EQ(countdown(), "あと5秒");
      // The bounds are taken in stage coordinates, the ones tapAt() needs, and the tap goes to the
      // middle of the button.
      const pf::Rect b = player()->clip()->getChildByName("close_btn")->getBounds(nullptr);
      tapAt(b.x + b.width / 2, b.y + b.height / 2);
    } else {
      // 358 steps lead from frame 1 to 359, where the player is still there; the single step after
      // that ends it.
      frames(358);
      EXPECT_EQ(player()->clip()->currentFrame(), 359);
      frames(1);
    }
    EXPECT_FALSE(player());  // gone from the screen
    settle();
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_FALSE(video().inPlayingVideo());
    EXPECT_TRUE(triggersOn());
  }
}

TEST_F(LocalVideo, ItLiesOverEverythingTakesEveryTouchAndPlaysSilently) {
  ready();
  main->so->data["soundNg"] = 1;
  int taps = 0, moves = 0;
  auto under = std::make_shared<pf::Sprite>();
  main->addChild(under);
  main->myClickManager->addEventListener(under, [&](pf::MouseEvent&) { ++taps; });
  pf::Listener moved = pf::runtime().stage().addEventListener(pf::MouseEvent::MOUSE_MOVE, [&](pf::Event&) { ++moves; });
  auto area = std::make_shared<pf::Shape>();
  area->addRect({0, 0, 640, 960}, 0xff00ff00, 0, 0);
  under->addChild(area);
  // This first tap proves that the sprite can be hit at all, so that a missing tap later is due to
  // the video.
  tapAt(320, 480);
  ASSERT_EQ(taps, 1);

  ASSERT_TRUE(video().playAd(counting()));
  auto local = player();
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->lastPlayMuted());
  // Web views made later still lie beneath it.
  auto later = std::dynamic_pointer_cast<Ad>(ads().addRectangle(480));
  // player() returns the last overlay, so getting the same object shows that the new web view was
  // put beneath it.
  EXPECT_EQ(player(), local);
  tapAt(320, 480);
  tapAt(320, 900);  // on the footer's page
  pf::runtime().stage().pointerMove(100, 100);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(moves, 0);
  // The tap over the footer opened no page, and none of the touches ended the play.
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(video().inPlayingVideo());
  frames(360);
  settle();
  // Once the video has played out, the same spot reaches the sprite again, which brings the count
  // to 2.
  tapAt(320, 480);
  EXPECT_EQ(taps, 2);
}

TEST_F(LocalVideo, KeysThatAreNotTwentyFourLowerCaseHexDigitsAreRefused) {
  boot();
  testing::internal::CaptureStderr();
  // This key has the right length and only hex digits; its capitals alone get it refused. It is
  // the first of the two, hence "app key 1" in the message.
  EXPECT_FALSE(video().create("0123456789ABCDEF01234567", ROOMMATE_VIDEO_KEY_ANDROID));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("app key 1 is not 24 lower-case hex digits"), std::string::npos) << said;
  EXPECT_EQ(said.find("ABCDEF"), std::string::npos);  // the key stays out of the log
  EXPECT_FALSE(video().isAdAvailable());
}

}  // namespace
