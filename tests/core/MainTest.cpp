#include "SpineFixture.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "platform/Amf3.h"
#include "platform/SaveFixtures.h"

#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "core/TextManager.h"

struct FitCase {
  int w, h;
  bool desktop;
  int displayWidth, displayHeight, hosei;
};

TEST_F(SpineTest, ScreenFit) {
  const FitCase cases[] = {
      {640, 960, false, 640, 960, 0},   {768, 1024, false, 720, 960, 0}, {1080, 1920, false, 640, 1137, 88},
      {1080, 1920, true, 640, 960, 0},  {0, 0, false, 640, 960, 0},     {1536, 2048, false, 720, 960, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    pf::setDevice({"Android", "Linux", c.w, c.h, c.desktop});
    Main& m = start();
    EXPECT_EQ(m.displayWidth, c.displayWidth) << c.w << "x" << c.h;
    EXPECT_EQ(m.displayHeight, c.displayHeight) << c.w << "x" << c.h;
    EXPECT_EQ(MainShori::hosei(m), c.hosei) << c.w << "x" << c.h;
    TearDown();
  }
}

TEST_F(SpineTest, StartUpOrder) {
  Main::Services s = services();
  s.installReporter = [](Main&) {
    log().add(std::string("db.new:store=") + (Main::getInstance() ? "late" : "ready"));
    return std::make_shared<FakeDB>();
  };
  pf::setDevice({"iOS", "iPhone OS", 640, 960, false});
  start(std::move(s));
  // The install reporter is made with the store, before the object answers getInstance; the
  // ad manager is built after it does; the first-run defaults are in place when the report goes.
  EXPECT_EQ(log().calls.at(0), "legacy:dov");  // the store opens first
  EXPECT_EQ(log().calls.at(1), "db.new:store=ready");
  EXPECT_TRUE(log().has("ads.new:getInstance=yes"));
  EXPECT_TRUE(log().has("db.install:os=1:ini=1"));
  EXPECT_LT(log().indexOf("ads.new:getInstance=yes"), log().indexOf("db.install:os=1:ini=1"));
  EXPECT_TRUE(log().has("db.install:services=all"));
  EXPECT_TRUE(log().has("db.install:curtain=still"));  // the first scene change comes after the report
  EXPECT_EQ(main->so->data["ini"].toInt(), 1);
  EXPECT_TRUE(main->sceneController->curtain()->isPlaying());

  // A second application object builds nothing.
  Main second(services());
  EXPECT_EQ(Main::getInstance(), main.get());
  EXPECT_EQ(second.sceneController, nullptr);
}

TEST_F(SpineTest, AnInstalledSaveGetsNoFirstRunWritesAndNoReport) {
  auto so = MyFileObject::getLocal("dov");
  so->data["ini"] = 1;
  so->data["install"] = 1;
  so->data["soundNg"] = 1;
  start();
  EXPECT_FALSE(log().has("db.install:os=2:ini=1"));
  EXPECT_EQ(main->soundNg(), 1);
  EXPECT_FALSE(main->so->data.has("evoMemory"));
}

TEST_F(SpineTest, SoundSettingClampsAndFlushes) {
  start();
  struct {
    int in, stored;
  } cases[] = {{5, 1}, {-3, 0}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    main->setSoundNg(c.in);
    EXPECT_EQ(main->soundNg(), c.stored);
    EXPECT_EQ(main->so->data["soundNg"].toInt(), c.stored);
  }
}

struct AwayCase {
  int64_t wallMs;  // the wall clock at the start
  int64_t seconds;
  bool backToTitle;
};

TEST_F(SpineTest, ResumeAfterAnAbsence) {
  // 2.2e12 ms is in 2039: its Unix seconds no longer fit 32 bits.
  for (const AwayCase c : {AwayCase{1'700'000'000'000, 899, false}, AwayCase{1'700'000'000'000, 900, true},
                           AwayCase{2'200'000'000'000, 899, false}, AwayCase{2'200'000'000'000, 3600, true}}) {
    SetUp();
    clock->setWall(c.wallMs);
    start();
    frames(8);
    ASSERT_TRUE(log().has("TitleScene._start"));
    send(Main::DEACTIVATE);
    EXPECT_EQ(main->chudanFlg, 1);
    EXPECT_EQ(pf::runtime().frameRate(), 0);
    EXPECT_TRUE(log().has("TitleScene._chudan"));
    clock->advance(c.seconds * 1000);
    log().calls.clear();
    send(Main::ACTIVATE);
    EXPECT_EQ(main->chudanFlg, 0);
    EXPECT_EQ(pf::runtime().frameRate(), 24);
    EXPECT_EQ(log().has("TitleScene._active"), !c.backToTitle) << c.seconds;
    EXPECT_EQ(log().has("inter.clear"), c.backToTitle) << c.seconds;
    EXPECT_EQ(log().has("ads.stopAll"), c.backToTitle) << c.seconds;
    EXPECT_EQ(log().has("TitleScene._remove"), c.backToTitle) << c.seconds;
    EXPECT_EQ(log().has("ads.activeAll"), !c.backToTitle) << c.seconds;
    if (c.backToTitle) {
      frames(17);  // the standing gate
      EXPECT_EQ(main->sceneController->getStartClass(), "TitleScene");
      EXPECT_EQ(ads->inter.lastCMTime, clock->unixSeconds());  // taken when the title's gate passed
    }
    TearDown();
  }
}

TEST_F(SpineTest, ActivateWhileRunningAndDoubleDeactivate) {
  start();
  frames(8);
  log().calls.clear();
  send(Main::ACTIVATE);
  EXPECT_TRUE(log().calls.empty());

  send(Main::DEACTIVATE);
  send(Main::DEACTIVATE);  // must not lose the frame rate to restore
  EXPECT_EQ(main->fps, 24);
  send(Main::ACTIVATE);
  EXPECT_EQ(pf::runtime().frameRate(), 24);
  const uint64_t before = pf::runtime().frameCount();
  frame();
  EXPECT_EQ(pf::runtime().frameCount(), before + 1);
}

TEST_F(SpineTest, SuspendSwallowsSceneFaultsAndSavesTheTime) {
  start();
  frames(8);
  ProbeScene::throwOnSuspend = true;
  send(Main::DEACTIVATE);
  EXPECT_EQ(main->chudanFlg, 1);
  EXPECT_EQ(main->so->data["lastAppData"].toInt(), clock->unixSeconds());
  EXPECT_TRUE(errors.empty());
}

// Quitting tells a running scene what a deactivation would have told it, once; a suspended
// scene has been told already.
TEST_F(SpineTest, QuitRunsTheLiveScenesSuspensionOnceThenSavesTheTime) {
  for (const bool suspendedFirst : {false, true}) {
    SetUp();
    start();
    frames(8);
    ASSERT_EQ(main->sceneController->getStartClass(), "TitleScene");
    if (suspendedFirst) send(Main::DEACTIVATE);
    clock->advance(5000);
    send(Main::EXITING);
    MainShori::_exit(*main);  // a second quit (window and script both) changes nothing
    EXPECT_EQ(std::count(log().calls.begin(), log().calls.end(), "TitleScene._chudan"), 1) << suspendedFirst;
    EXPECT_EQ(std::count(log().calls.begin(), log().calls.end(), "quit:0"), 1) << suspendedFirst;
    if (!suspendedFirst) {
      EXPECT_LT(log().indexOf("TitleScene._chudan"), log().indexOf("quit:0"));
    }
    const pf::PrivateFiles::ReadResult r = files->read("dov_prim");
    EXPECT_EQ(pf::amf3::decode(r.bytes).value["lastAppData"].toDouble(), double(clock->unixSeconds()));
    TearDown();
  }
}

// One byte of a played save changed at a value marker, and no other copy: the damaged file is
// kept aside whole before the first-run save takes its place.
TEST_F(SpineTest, ADamagedSaveIsKeptAsideBeforeTheFirstRunSaveReplacesIt) {
  std::vector<std::uint8_t> bytes = pf::amf3::encode(fixtures::playedSave());
  const std::string key = "humanType";
  const auto marker = std::search(bytes.begin(), bytes.end(), key.begin(), key.end()) + key.size();
  ASSERT_EQ(*marker, 0x04);  // an integer
  *marker = 0x08;            // a date: not a kind the save holds
  ASSERT_TRUE(files->writeNow("dov_prim", bytes).ok);

  testing::internal::CaptureStderr();
  start();
  files->waitIdle();
  const std::string said = testing::internal::GetCapturedStderr();
  const std::vector<std::string> aside = files->namesStartingWith("dov_prim.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(files->read(aside[0]).bytes, bytes);
  EXPECT_NE(said.find(files->pathOf(aside[0]).string()), std::string::npos) << said;
  EXPECT_EQ(treeDifference(pf::amf3::decode(files->read("dov_prim").bytes).value, fixtures::firstRunSave()), "");
}

// The 34 requests, seen where they reach the package: a package without its data files
// reports each one.
TEST_F(SpineTest, TheDataFilesAreAskedForInTheirOrder) {
  start();
  TempDir root;
  for (const auto& e : std::filesystem::directory_iterator(ROOMMATE_TEST_DATA)) {
    if (e.path().filename() != "textfile") std::filesystem::create_symlink(e.path(), root.path() / e.path().filename());
  }
  pf::setPackageRoot(root.path().string());
  testing::internal::CaptureStderr();
  frames(8);  // the first scene is built
  const std::string said = testing::internal::GetCapturedStderr();
  std::vector<std::string> asked;
  const std::regex request("textfile/([A-Za-z0-9_]+\\.txt)");
  for (std::sregex_iterator it(said.begin(), said.end(), request), end; it != end; ++it) asked.push_back((*it)[1]);
  const std::vector<std::string> expected = {
      "common.txt",      "opening.txt",     "data_1.txt",      "data_2.txt",      "data_3.txt",
      "data_4.txt",      "kaiwa_1.txt",     "kaiwa_2.txt",     "kaiwa_3.txt",     "kaiwa_4.txt",
      "prof_1.txt",      "prof_2.txt",      "prof_3.txt",      "prof_4.txt",      "end_1.txt",
      "end_2.txt",       "end_3.txt",       "end_4.txt",       "happyEnd_1.txt",  "happyEnd_2.txt",
      "happyEnd_3.txt",  "happyEnd_4.txt",  "badEnd_1.txt",    "badEnd_2.txt",    "badEnd_3.txt",
      "badEnd_4.txt",    "rewardcom_1.txt", "rewardcom_2.txt", "rewardcom_3.txt", "rewardcom_4.txt",
      "kigenText_1.txt", "kigenText_2.txt", "kigenText_3.txt", "kigenText_4.txt",
  };
  EXPECT_EQ(asked, expected);
}

TEST_F(SpineTest, ExitGetsTheTimeToTheDiskAndQuitsWithZero) {
  start();
  clock->setWall(1'765'000'000'123);
  main->so->flush();  // a write under way does not hold the exit back
  send(Main::EXITING);
  EXPECT_TRUE(log().has("quit:0"));
  // What the next start reads.
  main.reset();
  Main::resetForTest();
  files->waitIdle();
  MyFileObject::resetForTest(std::make_shared<pf::PrivateFiles>(dir->path(), pf::postToRuntime()));
  EXPECT_EQ(MyFileObject::getLocal("dov")->data["lastAppData"].toDouble(), 1'765'000'000.0);
}

TEST_F(SpineTest, PushPermissionOncePerInstallationAndTheResumeAfterIt) {
  int registrations = 0;
  class Push : public IFFwPushIOS {
   public:
    explicit Push(int& n) : n_(n) {}
    void _regist() override { ++n_; }
    int& n_;
  };
  Main::Services s = services();
  s.push = [&](Main&) { return std::make_shared<Push>(registrations); };

  pf::setDevice({"Android", "Android 14", 1080, 1920, false});
  start(s);
  main->sceneController->push_display();
  EXPECT_EQ(registrations, 0);
  EXPECT_EQ(data()["pushFlg"].toInt(), 0);
  TearDown();

  SetUp();
  pf::setDevice({"iOS", "iPhone OS", 1170, 2532, false});
  start(s);
  frames(8);
  main->sceneController->push_display();
  main->sceneController->push_display();
  EXPECT_EQ(registrations, 1);
  EXPECT_EQ(data()["pushFlg"].toInt(), 1);
  EXPECT_EQ(ads->zengamenCnt, 1);
  // The resume right after the prompt resumes sound and scene but no ads, once.
  send(Main::DEACTIVATE);
  log().calls.clear();
  send(Main::ACTIVATE);
  EXPECT_TRUE(log().has("TitleScene._active"));
  EXPECT_FALSE(log().has("ads.activeAll"));
  EXPECT_FALSE(log().has("ads.startInter"));
  send(Main::DEACTIVATE);
  log().calls.clear();
  send(Main::ACTIVATE);
  EXPECT_TRUE(log().has("ads.activeAll"));
  EXPECT_TRUE(log().has("ads.startInter"));
}

TEST_F(SpineTest, AnIOSVideoSuspendsWithoutStoppingFrames) {
  pf::setDevice({"iOS", "iPhone OS", 1170, 2532, false});
  start();
  frames(8);
  MainShori::_chudan(*main, true);
  EXPECT_TRUE(log().has("TitleScene._chudan"));
  EXPECT_TRUE(log().has("ads.chudanAll"));
  EXPECT_EQ(main->chudanFlg, 0);
  EXPECT_EQ(pf::runtime().frameRate(), 24);
  // While the video plays an activate restores only the basics; its end runs the full resume
  // and restores the interstitial's triggers.
  MainShori::isPlayingVideo = true;
  MainShori::chudanFukkiOn = true;
  MainShori::houchiOn = false;
  ads->inter.fukki = false;
  log().calls.clear();
  MainShori::_active(*main);
  EXPECT_FALSE(log().has("TitleScene._active"));
  MainShori::isPlayingVideo = false;
  MainShori::fukkiVideo = true;
  MainShori::_active(*main);
  EXPECT_TRUE(log().has("TitleScene._active"));
  EXPECT_FALSE(log().has("ads.startInter"));  // the trigger was still off
  EXPECT_FALSE(MainShori::fukkiVideo);
  EXPECT_TRUE(ads->inter.fukki);
  EXPECT_FALSE(ads->inter.houchi);
}
