#include <cmath>
#include <filesystem>
#include <fstream>

#include "SpineFixture.h"
#include "core/MySoundManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"
#include "platform/Audio.h"
#include "platform/MovieClip.h"
#include "platform/SoundLibrary.h"
#include "platform/TempDir.h"

// The real application object and sound catalogue, played through the test output: time
// moves for the sounds only when a test says so.
class Sounds : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    pf::setAudio(out);
  }
  void TearDown() override {
    SpineTest::TearDown();
    pf::setAudio(nullptr);
  }
  SoundMaster& sm() {
    if (!main) start();
    return *main->soundMaster;
  }
  MySound& tune(const std::string& name) { return *sm().mySoundManager->bgm(name); }
  MySound& effect(const std::string& name) { return *sm().mySoundManager->se(name); }
  // One display frame that observed `ms` more of playback, completions delivered first.
  void playFor(double ms) {
    out->advance(ms);
    pf::runtime().dispatchPending();
    frame();
  }
  // The volume the entry's channel plays at; -1 while it has none.
  static double vol(const MySound& s) { return s.soundChannel ? s.soundChannel->volume() : -1; }

  std::shared_ptr<pf::ManualAudio> out = std::make_shared<pf::ManualAudio>();
};

struct FadeCase {
  const char* what;
  const char* tune;
  bool in;       // a fade-in by playFadeBGM, else a fade-out by stopFadeBGM of the playing tune
  int msec;
  double frameMs;  // playback observed per frame
  std::vector<double> volumes;  // right after the request, then after each frame; -1: stopped, no tune current
};

TEST_F(Sounds, FadesStepOncePerObservedIntervalOfPlayback) {
  const FadeCase cases[] = {
      {"in over 1000 ms to 0.7", "BGM1", true, 1000, 100,
       {0, 0.07, 0.14, 0.21, 0.28, 0.35, 0.42, 0.49, 0.56, 0.63, 0.7, 0.7}},
      {"out over 500 ms from 0.8", "fever_bgm", false, 500, 100, {0.8, 0.64, 0.48, 0.32, 0.16, -1}},
      {"slow frames take one step each", "BGM1", true, 1000, 350,
       {0, 0.07, 0.14, 0.21, 0.28, 0.35, 0.42, 0.49, 0.56, 0.63, 0.7}},
      {"in over 0 ms is no fade", "BGM1", true, 0, 100, {0.7, 0.7}},
      {"in under 100 ms: silent until the first step", "BGM1", true, 50, 100, {0, 0.7, 0.7}},
      {"in over 150 ms: one step", "BGM1", true, 150, 100, {0, 0.7, 0.7}},
      {"out over 0 ms: the first step stops it", "fever_bgm", false, 0, 100, {0.8, -1}},
      {"out over 150 ms: one step", "fever_bgm", false, 150, 100, {0.8, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sm().stopBGM();
    if (c.in) {
      sm().playFadeBGM(c.tune, c.msec);
    } else {
      sm().playBGM(c.tune);
      playFor(100);
      sm().stopFadeBGM(c.msec);
    }
    MySound& t = tune(c.tune);
    for (std::size_t i = 0; i < c.volumes.size(); ++i) {
      if (i > 0) playFor(c.frameMs);
      SCOPED_TRACE("after frame " + std::to_string(i));
      if (c.volumes[i] < 0) {
        EXPECT_EQ(t.soundChannel, nullptr);
        EXPECT_EQ(sm().nowBGM(), "");
      } else {
        EXPECT_NEAR(vol(t), c.volumes[i], 1e-12);
        EXPECT_EQ(sm().nowBGM(), c.tune);
      }
    }
  }
}

TEST_F(Sounds, TheSameTuneAskedAgain) {
  // Playing: nothing happens, it goes on where it is.
  sm().playBGM("heya_bgm");
  playFor(700);
  const auto channel = tune("heya_bgm").soundChannel;
  const auto plays = out->plays().size();
  sm().playBGM("heya_bgm");
  sm().playFadeBGM("heya_bgm");
  EXPECT_EQ(tune("heya_bgm").soundChannel, channel);
  EXPECT_EQ(out->plays().size(), plays);
  EXPECT_DOUBLE_EQ(channel->position(), 750);

  // Fading out: it fades on and stops; no tune is current afterwards.
  sm().stopFadeBGM();
  playFor(100);
  sm().playFadeBGM("heya_bgm");
  for (int i = 0; i < 9; ++i) playFor(100);
  EXPECT_EQ(sm().nowBGM(), "");
  EXPECT_EQ(tune("heya_bgm").soundChannel, nullptr);

  // Another tune while one fades: the fading one stops at once, the new one fades in.
  sm().playBGM("seikaku_bgm");
  playFor(100);
  sm().stopFadeBGM();
  playFor(100);
  sm().playFadeBGM("BGM1");
  EXPECT_EQ(tune("seikaku_bgm").soundChannel, nullptr);
  EXPECT_EQ(out->running().size(), 1u);
  EXPECT_EQ(sm().nowBGM(), "BGM1");
  EXPECT_DOUBLE_EQ(vol(tune("BGM1")), 0);
  playFor(100);
  EXPECT_NEAR(vol(tune("BGM1")), 0.07, 1e-12);
}

TEST_F(Sounds, AnUnknownNameChangesNothing) {
  sm().playBGM("heya_bgm");
  sm().playSE("button");
  const auto channels = out->running();
  sm().playBGM("BGM15");  // a script's number beyond the catalogue
  sm().playFadeBGM("BGM0");
  sm().playSE("SE31");
  sm().stopSE("nothing");
  sm().clearBGM("nothing");
  EXPECT_EQ(sm().nowBGM(), "heya_bgm");
  EXPECT_EQ(out->running(), channels);
  // Everything after works.
  sm().chudanBGM();
  sm().rePlayBGM();
  EXPECT_NE(tune("heya_bgm").soundChannel, nullptr);
  sm().playBGM("BGM2");
  EXPECT_EQ(sm().nowBGM(), "BGM2");
}

TEST_F(Sounds, SoundOffInTheMiddleOfFades) {
  // A fade-out asked for while sound is off stands still; sound on gives full volume at once,
  // then the fade's remaining steps (all silent: it started from 0) end the tune.
  sm().playBGM("heya_bgm");
  playFor(100);
  sm().volOffBGM();
  EXPECT_DOUBLE_EQ(vol(tune("heya_bgm")), 0);
  sm().stopFadeBGM(500);
  for (int i = 0; i < 8; ++i) playFor(100);
  EXPECT_EQ(sm().nowBGM(), "heya_bgm");
  sm().volOnBGM();
  EXPECT_DOUBLE_EQ(vol(tune("heya_bgm")), 1.0);
  playFor(100);
  EXPECT_DOUBLE_EQ(vol(tune("heya_bgm")), 0);
  for (int i = 0; i < 4; ++i) playFor(100);
  EXPECT_EQ(sm().nowBGM(), "");

  // A fade-in while off starts silent without a fade; sound on: full volume at once.
  sm().volOffBGM();
  sm().playFadeBGM("BGM1");
  EXPECT_DOUBLE_EQ(vol(tune("BGM1")), 0);
  EXPECT_EQ(tune("BGM1").fadeFlg, 0);
  sm().volOnBGM();
  EXPECT_DOUBLE_EQ(vol(tune("BGM1")), 0.7);

  // Switched off in the middle of a fade-in: silent, the fade waits; back on, it goes on.
  sm().stopBGM();
  sm().playFadeBGM("BGM1");
  playFor(100);
  playFor(100);
  sm().volOffBGM();
  playFor(100);
  EXPECT_EQ(tune("BGM1").fadeCnt, 2);
  sm().volOnBGM();
  EXPECT_DOUBLE_EQ(vol(tune("BGM1")), 0.7);
  playFor(100);
  EXPECT_NEAR(vol(tune("BGM1")), 0.21, 1e-12);
}

TEST_F(Sounds, TheSavedSettingSwitchesBothOffAtCreation) {
  auto so = MyFileObject::getLocal("dov");
  so->data["soundNg"] = 1;
  sm().playBGM("title_bgn");
  sm().playSE("button");
  EXPECT_DOUBLE_EQ(vol(tune("title_bgn")), 0);
  EXPECT_DOUBLE_EQ(vol(effect("button")), 0);
  sm().volOnSE();
  EXPECT_DOUBLE_EQ(vol(effect("button")), 0.8);
  EXPECT_DOUBLE_EQ(vol(tune("title_bgn")), 0);
}

TEST_F(Sounds, PauseAndResumeKeepPositionAndFadeStep) {
  // Paused in a fade-in at step 3: resumed at the paused position with step 3's volume.
  sm().playFadeBGM("BGM1");
  for (int i = 0; i < 3; ++i) playFor(100);
  playFor(30);
  EXPECT_NEAR(vol(tune("BGM1")), 0.28, 1e-12);
  sm().chudanBGM();
  EXPECT_EQ(tune("BGM1").soundChannel, nullptr);
  EXPECT_EQ(tune("BGM1").chudan_position, 430);
  for (int i = 0; i < 5; ++i) playFor(100);  // nothing sounds, nothing steps
  sm().rePlayBGM();
  EXPECT_EQ(out->plays().back().startMillis, 430);
  EXPECT_NEAR(vol(tune("BGM1")), 0.28, 1e-12);
  playFor(100);
  EXPECT_NEAR(vol(tune("BGM1")), 0.35, 1e-12);

  // Paused in a fade-out (from the 0.35 reached): resumed, it fades on from the same step
  // and stops at its end.
  sm().stopFadeBGM(500);
  playFor(100);
  playFor(100);
  sm().chudanBGM();
  sm().rePlayBGM();
  EXPECT_NEAR(vol(tune("BGM1")), 0.35 - 0.07 * 2, 1e-12);
  for (int i = 0; i < 3; ++i) playFor(100);
  EXPECT_EQ(sm().nowBGM(), "");

  // A fade-out of a paused tune stops it at once; resuming then plays nothing.
  sm().playBGM("heya_bgm");
  sm().chudanBGM();
  sm().stopFadeBGM();
  EXPECT_EQ(sm().nowBGM(), "");
  sm().rePlayBGM();
  EXPECT_TRUE(out->running().empty());
}

TEST_F(Sounds, PassesLoopFromTheStartOffsetAndResumedPassesFromThePause) {
  MySound& heya = tune("heya_bgm");
  sm().playBGM("heya_bgm");
  const double length = heya.sound->length();
  EXPECT_EQ(heya.soundLen, static_cast<int>((length - 50) / 100));
  EXPECT_EQ(out->plays().back().startMillis, 50);
  playFor(1000);
  sm().chudanBGM();
  sm().rePlayBGM();
  EXPECT_EQ(out->plays().back().startMillis, 1050);
  playFor(length);  // to its end: the next pass begins at the start offset again
  EXPECT_EQ(out->plays().back().startMillis, 50);
  EXPECT_EQ(heya.loop_cnt, 1);
  EXPECT_EQ(heya.playFlg, 1);

  // An effect has one pass; paused and resumed it plays only what remained.
  sm().playSE("kare");
  MySound& kare = effect("kare");
  playFor(200);
  sm().chudanSEAll();
  sm().rePlaySEAll();
  EXPECT_EQ(out->plays().back().startMillis, 200);
  playFor(kare.sound->length() - 200);
  EXPECT_EQ(kare.playFlg, 0);
  EXPECT_EQ(kare.soundChannel, nullptr);
}

TEST_F(Sounds, AnEffectAskedAgainIsCutAndStartsOver) {
  sm().playSE("button");
  playFor(30);
  const auto first = effect("button").soundChannel;
  sm().playSE("button");
  EXPECT_TRUE(first->stopped());
  EXPECT_EQ(out->running().size(), 1u);
  EXPECT_EQ(out->plays().back().startMillis, 0);
  // Other effects and the tune are untouched.
  sm().playBGM("heya_bgm");
  sm().playSE("poko");
  sm().playSE("button");
  EXPECT_EQ(out->running().size(), 3u);
}

TEST_F(Sounds, NothingCompletesAfterAStop) {
  sm().playBGM("heya_bgm");
  sm().playSE("kare");
  const auto plays = out->plays().size();
  out->advance(100000);  // both ends reached, their completions on the way
  sm().stopBGM();
  sm().stopSEAll();
  pf::runtime().dispatchPending();
  frame();
  EXPECT_EQ(out->plays().size(), plays);  // no next pass
  EXPECT_EQ(effect("kare").loop_cnt, 0);
  EXPECT_TRUE(out->running().empty());
}

TEST_F(Sounds, EntriesAreAddedOnceWithTheirVolumeCut) {
  MySoundManager& m = *sm().mySoundManager;
  m.addBGM("loud", "BGM_HEYA", 0, 0, 3.0);
  m.addBGM("loud", "BGM_OP", 0, 1, 0.5);
  m.addSE("", "SE_TAP", 0, 1, 1.0);
  EXPECT_DOUBLE_EQ(m.bgm("loud")->defVol, 2.5);
  EXPECT_EQ(m.bgm("loud")->SoundClass, "BGM_HEYA");
  EXPECT_EQ(m.bgm("loud")->loops, 1);
  EXPECT_EQ(m.se(""), nullptr);
  // Effects have their sounds from the start, tunes from their first play.
  EXPECT_NE(effect("obi").sound, nullptr);
  EXPECT_EQ(tune("BGM14").sound, nullptr);
}

TEST_F(Sounds, AVaryingEnvelopeIsFollowedAndAFlatOneIsNot) {
  MySoundManager& m = *sm().mySoundManager;
  m.startVolBGM("BGM10", 0);
  m.endVolBGM("BGM10", 1);
  MySound& rising = tune("BGM10");
  EXPECT_EQ(rising.loopFlg, 1);
  sm().playBGM("BGM10");
  EXPECT_DOUBLE_EQ(vol(rising), 0);
  playFor(rising.soundLen * 50.0);  // half way: the table's value at the interval reached
  const int at = static_cast<int>(std::ceil(rising.soundChannel->position() / 100));
  EXPECT_NEAR(vol(rising), static_cast<double>(at) / rising.soundLen, 1e-12);
  EXPECT_GT(vol(rising), 0.4);

  m.startVolSE("tap", 0.3);
  m.endVolSE("tap", 0.3);
  EXPECT_EQ(effect("tap").loopFlg, 0);
}

TEST_F(Sounds, TheArtsFrameActionsPlayTheirEffects) {
  TempDir art;
  std::filesystem::create_directories(art.path() / "symbols");
  std::ofstream(art.path() / "symbols" / "probe.json")
      << R"({"clips": [{"name": "SoundHookProbe", "frames": 3, "actions": {"1": [{"do": "stop"}], "2": [{"do": "sound", "name": "poko"}]}}]})";
  ASSERT_TRUE(pf::ArtLibrary::shared().load(art.path().string()));
  sm();
  auto clip = pf::ArtLibrary::shared().createClip("SoundHookProbe");
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(out->plays().empty());
  clip->gotoAndStop(2);
  ASSERT_EQ(out->plays().size(), 1u);
  EXPECT_EQ(out->plays()[0].sound, effect("poko").sound->data());
  EXPECT_DOUBLE_EQ(out->plays()[0].volume, 0.6);
}

// The service's creation makes no sound itself: the effects are made ahead on the library's
// worker, the tunes when they first play, each once.
TEST_F(Sounds, EffectsAreMadeAheadOnTheWorkerAndTunesAtTheirFirstPlay) {
  sm();
  pf::SoundLibrary lib;
  lib.load(pf::SoundLibrary::defaultDirectory());
  {
    SoundMaster own(*main, &lib);
    lib.awaitPrepared();
    for (const auto& e : SoundMaster::effectCatalogue()) EXPECT_TRUE(lib.made(e.symbol)) << e.symbol;
    for (const auto& e : SoundMaster::tuneCatalogue()) EXPECT_FALSE(lib.made(e.symbol)) << e.symbol;
    EXPECT_EQ(lib.madeCount(), 57);
    own.playBGM("heya_bgm");
    own.playSE("button");
    EXPECT_TRUE(lib.made("BGM_HEYA"));
    EXPECT_EQ(lib.madeCount(), 58);
  }
  pf::ArtLibrary::shared().setSoundHook([this](const std::string& name) { sm().playSE(name); });
}
