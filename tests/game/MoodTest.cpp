// The man's mood in the room: the drain, the face and its taps, the mood hearts, the mood-line
// bubble and what a level change does to the bubble timer; the fever, which puts the mood at the
// top; the catch-up of the time away. The program's own tuning (tables 9 to 11 of its
// common.txt): seconds between bubbles 10, 8, 6, 4, 3, 2; thresholds 10, 25, 45, 70, 100, 138;
// drain frames 4320, 5760, 7200, 8640, 11520, 14400.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "MoodFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/MySound.h"
#include "core/MySoundManager.h"
#include "core/SoundMaster.h"
#include "game/kareKigenKao.h"
#include "game/kigenHukidasi.h"
#include "game/kigenkaraHeart.h"
#include "game/rewardPop.h"
#include "platform/Bitmap.h"

namespace {

// The picture a holder of the face shows.
pf::BitmapDataPtr shown(const pf::MovieClip& holder) {
  const auto picture = std::dynamic_pointer_cast<pf::Bitmap>(holder.getChildAt(0));
  return picture ? picture->bitmapData() : nullptr;
}

}  // namespace

TEST_F(MoodTest, HandsOffTheMoodFallsALevelAtEachLevelsDrainFramesAndStallsBelowOne) {
  enter();
  ASSERT_EQ(room().kigenLevel, 5);
  // Frames on which the level has just fallen (counted from the room's first), and the level.
  const std::vector<std::pair<int, int>> falls = {{14400, 4}, {25920, 3}, {34560, 2}, {41760, 1}, {47520, 0}};
  int frame = 0;
  for (const auto& [at, level] : falls) {
    SCOPED_TRACE(at);
    frames(at - 1 - frame);
    EXPECT_EQ(room().kigenLevel, level + 1);
    frames(1);
    frame = at;
    EXPECT_EQ(room().kigenLevel, level);
    EXPECT_EQ(face().shownLevel(), level);
  }
  // Level 0 drains 10 taps over 4320 frames and stops once less than one is left: at 51 408.
  frames(51407 - frame);
  EXPECT_GE(room().kigenTap, 1);
  frames(1);
  const double stalled = room().kigenTap;
  EXPECT_LT(stalled, 1);
  EXPECT_GT(stalled, 0.99);
  const double mask = face()._mask->height();
  frames(100);
  EXPECT_EQ(room().kigenTap, stalled);
  EXPECT_EQ(face()._mask->height(), mask);
  EXPECT_EQ(room().kigenLevel, 0);
}

TEST_F(MoodTest, ALevelChangeKeepsTheBubbleTimersShareOfTheWait) {
  // The frame's drain (step 11) comes before its count (step 12), a heart's arrival (step 18)
  // after it.
  struct Case {
    const char* what;
    int level;
    double taps;
    int timer, after;
    bool tap;
  } cases[] = {
      // 100 taps at level 5 drain below 100 at once: 24 of 48 frames become 36 of 72, counted 37.
      {"drain 5 to 4", 5, 100, 24, 37, false},
      // A tap reaching 100 at level 4: 35, counted 36 of 72, become 24 of 48.
      {"tap 4 to 5", 4, 99.5, 35, 24, true},
      // 10, counted 11 of 240 frames at level 0, become 8 of 192 (8.8 cut to a whole).
      {"tap 0 to 1", 0, 9.5, 10, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["kigenLevel"] = c.level;
    data()["kigenTap"] = std::trunc(c.taps);
    enterFirst();
    room().kigenTap = c.taps;
    if (c.tap) {
      // The heart is on its way; the frame of its arrival rescales.
      tapPath("footer.kare_kigen");
      frames(19);
    }
    room().hukidasiCnt = c.timer;
    frames(1);
    EXPECT_NE(room().kigenLevel, c.level);
    EXPECT_EQ(room().hukidasiCnt, c.after);
  }
}

TEST_F(MoodTest, AFaceTapSendsAHeartThatCountsOneTapOnArrivalButNotAtTheTopOrInAFever) {
  struct Case {
    int level;
    double taps;
    int fever;
    bool counts;
  } cases[] = {{2, 30, 0, true}, {5, 138, 0, false}, {2, 30, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " fever " << c.fever);
    data()["kigenLevel"] = c.level;
    data()["kigenTap"] = c.taps;
    enterFirst();
    room().feverStat = c.fever;
    const int taps = plays("tap");
    tapPath("footer.kare_kigen");
    ASSERT_EQ(room().kigenHeart.size(), 1u);
    kigenkaraHeart& heart = *room().kigenHeart[0];
    EXPECT_EQ(heart._is_stat(), 1);
    EXPECT_EQ(heart.S, room().kigenHeartStartP);
    EXPECT_EQ(heart.E, room().kigenHeartEndP);
    // It moves from its first step, shrinking, and arrives on its 20th.
    frames(1);
    EXPECT_EQ(heart.pointNo, 1);
    EXPECT_NEAR(heart.scaleX(), 0.95, 1e-9);
    frames(18);
    EXPECT_EQ(plays("tap"), taps);
    const double before = room().kigenTap;
    frames(1);
    EXPECT_EQ(heart._is_stat(), 0);
    EXPECT_FALSE(heart.visible());
    EXPECT_NEAR(heart.x(), room().kigenHeartEndP.x, 1e-9);
    EXPECT_EQ(plays("tap"), taps + 1);
    // One tap more, less one frame's drain; otherwise the drain alone.
    if (c.counts) {
      EXPECT_GT(room().kigenTap, before + 0.99);
      EXPECT_EQ(room().touchHeartArray.size(), 1u);
      EXPECT_TRUE(room().kigen_hukidasi);
    } else {
      EXPECT_LE(room().kigenTap, before);
      EXPECT_TRUE(room().touchHeartArray.empty());
      EXPECT_FALSE(room().kigen_hukidasi);
    }
  }
}

TEST_F(MoodTest, TwentyHeartsFlyAtMostAndFiveSparklesAreReusedOnceFinished) {
  data()["kigenLevel"] = 2;
  data()["kigenTap"] = 30.0;
  enter();
  for (int i = 0; i < 20; ++i) tapPath("footer.kare_kigen");
  EXPECT_EQ(room().kigenHeart.size(), 20u);
  EXPECT_EQ(room().touchHosiArray.size(), 5u);
  for (const auto& heart : room().kigenHeart) EXPECT_EQ(heart->_is_stat(), 1);
  // Every heart flying, every sparkle playing: a tap sends nothing.
  std::vector<std::pair<double, double>> places;
  for (const auto& s : room().touchHosiArray) places.emplace_back(s->x(), s->y());
  stage().pointerDown(80, 780);
  stage().pointerUp(80, 780);
  EXPECT_EQ(room().kigenHeart.size(), 20u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(room().touchHosiArray[i]->x(), places[i].first);
  // A finished sparkle (on 29) is moved to the touch point and plays from 2.
  pf::MovieClip& finished = *room().touchHosiArray[3];
  finished.gotoAndStop(29);
  stage().pointerDown(90, 790);
  stage().pointerUp(90, 790);
  EXPECT_EQ(finished.x(), 90);
  EXPECT_EQ(finished.y(), 790);
  EXPECT_EQ(finished.currentFrame(), 2);
  EXPECT_FALSE(finished.mouseEnabled());
  // The hearts land one tap each; an idle one is sent again from the face at full size, on top,
  // along a fresh curve of 20 points.
  frames(20);
  // From 30 taps less the drain: level 2 ends at 45, the last five count at level 3.
  EXPECT_EQ(room().kigenLevel, 3);
  EXPECT_NEAR(room().kigenTap, 50, 0.1);
  EXPECT_EQ(plays("kigenUp"), 1);
  kigenkaraHeart& again = *room().kigenHeart[0];
  ASSERT_EQ(again._is_stat(), 0);
  tapPath("footer.kare_kigen");
  EXPECT_EQ(again._is_stat(), 1);
  EXPECT_EQ(again.x(), room().kigenHeartStartP.x);
  EXPECT_EQ(again.scaleX(), 1);
  EXPECT_EQ(room().getChildIndex(&again), room().numChildren() - 1);
  EXPECT_NEAR(again.path->points[19].x, room().kigenHeartEndP.x, 1e-9);
  EXPECT_NEAR(again.path->points[19].y, room().kigenHeartEndP.y, 1e-9);
  // Mood hearts stand still while an interstitial shows.
  ads->interShowing = true;
  frames(3);
  EXPECT_EQ(again.pointNo, 0);
  ads->interShowing = false;
  frames(1);
  EXPECT_EQ(again.pointNo, 1);
}

TEST_F(MoodTest, TheHeartThatReachesTheThresholdRaisesTheLevelAndRedrawsTheFace) {
  data()["kigenLevel"] = 4;
  data()["kigenTap"] = 99.0;
  enter();
  room().kigenTap = 99.6;
  EXPECT_EQ(shown(*face().imano_kao), main->bitmapDataMaster->getKigenKao(4));
  EXPECT_EQ(shown(*face().tugino_kao), main->bitmapDataMaster->getKigenKao(5));
  EXPECT_EQ(shown(*face().kigenSuzi), main->bitmapDataMaster->getkigenNo(5));
  tapPath("footer.kare_kigen");
  frames(20);
  EXPECT_EQ(room().kigenLevel, 5);
  EXPECT_EQ(plays("kigenUp"), 1);
  EXPECT_EQ(face().shownLevel(), 5);
  // At the top the next face is the same picture and the number says 5.
  EXPECT_EQ(shown(*face().imano_kao), main->bitmapDataMaster->getKigenKao(5));
  EXPECT_EQ(shown(*face().tugino_kao), main->bitmapDataMaster->getKigenKao(5));
  EXPECT_EQ(shown(*face().kigenSuzi), main->bitmapDataMaster->getkigenNo(5));
  // The fill from the whole 100 taps of level 5: its lower threshold, the full mask.
  EXPECT_NEAR(face()._mask->height(), face().baseHeight(), 1e-9);
}

TEST_F(MoodTest, TheFaceDrawsALevelOnceAndItsMaskKeepsTheShareLeft) {
  enter();
  kareKigenKao& f = face();
  const auto picture = f.imano_kao->getChildAt(0);
  f.kare_kigen(5);
  EXPECT_EQ(f.imano_kao->getChildAt(0), picture);
  f.kare_kigen(2);
  EXPECT_EQ(f.imano_kao->getChildAt(0), picture);  // re-imaged in place
  EXPECT_EQ(shown(*f.imano_kao), main->bitmapDataMaster->getKigenKao(2));
  EXPECT_EQ(shown(*f.kigenSuzi), main->bitmapDataMaster->getkigenNo(3));
  const double base = f.baseHeight();
  EXPECT_GT(base, 0);
  for (const auto& [p, height] : std::vector<std::pair<double, double>>{{0, base}, {1, 0}, {0.25, base * 0.75}}) {
    f._upBar(p);
    EXPECT_NEAR(f._mask->height(), height, 1e-9) << p;
  }
  EXPECT_FALSE(f.gokigenFace->visible());
  EXPECT_FALSE(f.gokigenFace->mouseEnabled());
  f.feverKaisi();
  EXPECT_TRUE(f.gokigenFace->visible());
  EXPECT_FALSE(f.kigenSuzi->visible());
  f.feverStop();
  EXPECT_FALSE(f.gokigenFace->visible());
  EXPECT_TRUE(f.kigenSuzi->visible());
}

TEST_F(MoodTest, TheMoodLineBubbleAlternatesItsLinesHoldsThreeSecondsAndIgnoresArrivalsWhileOpen) {
  man(3, 5);
  data()["kigenLevel"] = 1;
  data()["kigenTap"] = 12.0;
  enter();
  const auto line = [&](int k) { return main->_tables->getHitokoto(3, 5, k); };
  tapPath("footer.kare_kigen");
  frames(20);
  ASSERT_TRUE(room().kigen_hukidasi);
  kigenHukidasi& bubble = *room().kigen_hukidasi;
  EXPECT_EQ(bubble.x(), figure().x());
  EXPECT_EQ(bubble.y(), figure().y() - 100);
  EXPECT_TRUE(bubble.visible());
  EXPECT_EQ(bubble.hitokotoTxt->text(), line(1));
  // A heart arriving while it is open counts, but changes nothing of the bubble.
  tapPath("footer.kare_kigen");
  frames(20);
  EXPECT_EQ(bubble.currentFrame(), 14);
  EXPECT_EQ(bubble.hitokotoTxt->text(), line(1));
  EXPECT_EQ(bubble.lineNo, 1);
  EXPECT_EQ(std::trunc(room().kigenTap), 13);
  while (bubble.currentFrame() != 25) frames(1);
  EXPECT_FALSE(bubble.visible());

  tapPath("footer.kare_kigen");
  frames(20);
  EXPECT_EQ(bubble.hitokotoTxt->text(), line(2));
  EXPECT_EQ(room().getChildIndex(&bubble), room().numChildren() - 1);
  // It rests on 14 through 72 steps of the room, the 72nd of which plays on.
  while (bubble.currentFrame() != 14) frames(1);
  int held = 1;
  for (frames(1); bubble.currentFrame() == 14; frames(1)) ++held;
  EXPECT_EQ(held, 72 - 1);
  EXPECT_EQ(bubble.holdCnt, 0);
  while (bubble.currentFrame() != 25) frames(1);

  tapPath("footer.kare_kigen");
  frames(20);
  EXPECT_EQ(bubble.hitokotoTxt->text(), line(1));
}

TEST_F(MoodTest, AStartShowsTheSavedLevelAndTheFillOfItsWholeTaps) {
  data()["kigenLevel"] = 3;
  data()["kigenTap"] = 57.5;  // level 3 runs from 45 to 70: 12 of 25 whole taps
  enter();
  EXPECT_EQ(face().shownLevel(), 3);
  EXPECT_EQ(room().kigenTap, 57);
  EXPECT_NEAR(face()._mask->height(), face().baseHeight() * (1 - 12.0 / 25), 1e-9);
  // The state save keeps the fraction the drain leaves.
  frames(10);
  room()._kigenHozon();
  EXPECT_EQ(data()["kigenLevel"].toInt(), 3);
  EXPECT_NEAR(data()["kigenTap"].toDouble(), 57 - 10 * 25.0 / 8640, 1e-9);
}

namespace {

// The program's data files with tables 9 to 11 of common.txt edited: level 0 drains 10 taps a
// frame, level 1's threshold equals level 0's, level 3 has no seconds between bubbles and level
// 4 no drain frames.
class EditedTuningTest : public MoodTest {
 protected:
  void beforeStart() override {
    const std::filesystem::path from = std::filesystem::path(ROOMMATE_SOURCE_DIR) / "textfile";
    std::filesystem::create_directories(dir_ / "textfile");
    for (const auto& file : std::filesystem::directory_iterator(from)) {
      if (file.path().filename() != "common.txt") {
        std::filesystem::create_symlink(file.path(), dir_ / "textfile" / file.path().filename());
      }
    }
    std::ifstream in(from / "common.txt");
    nlohmann::json common = nlohmann::json::parse(in);
    common[9][1] = {"0", "10", "8", "6", "0", "3", "2"};
    common[10][1] = {"10", "10", "45", "70", "100", "138"};
    common[11][1] = {"0", "1", "5760", "7200", "8640", "0", "14400"};
    std::ofstream(dir_ / "textfile" / "common.txt") << common.dump();
    pf::setPackageRoot(dir_.string());
  }
  void TearDown() override {
    MoodTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("roommate-tuning-" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(EditedTuningTest, ALevelWhoseNumbersWouldDivideByZeroNeitherDrainsNorTimesBubbles) {
  data()["kigenLevel"] = 4;
  data()["kigenTap"] = 80.0;
  testing::internal::CaptureStderr();
  enterFirst();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  for (const char* level : {"level 1: a threshold", "level 3: no seconds", "level 4: no drain"}) {
    EXPECT_NE(err.find(level), std::string::npos) << err;
  }
  // Level 4 stands still; its bubbles still come every 3 s.
  frames(100);
  EXPECT_EQ(room().kigenTap, 80);
  EXPECT_EQ(room().talkCnt, 1);
  // Level 3 brings no bubble by the timer, its bar full.
  data()["kigenLevel"] = 3;
  data()["kigenTap"] = 60.0;
  enterFirst();
  frames(500);
  EXPECT_EQ(room().talkCnt, 0);
  EXPECT_EQ(room().getChildByPath("footer._hitorigoto._mask")->height(), room().hitoribase_height);
  EXPECT_LT(room().kigenTap, 60);
  // Level 0 drains its 5 taps in one frame and stays at level 0, with no taps.
  data()["kigenLevel"] = 0;
  data()["kigenTap"] = 5.0;
  enterFirst();
  frames(3);
  EXPECT_EQ(room().kigenLevel, 0);
  EXPECT_EQ(room().kigenTap, 0);
  // Level 1 begins and ends at 10: a tap there moves on to level 2, its fill empty.
  data()["kigenLevel"] = 1;
  data()["kigenTap"] = 10.0;
  enterFirst();
  tapPath("footer.kare_kigen");
  frames(20);
  EXPECT_EQ(room().kigenLevel, 2);
}

namespace {

// Whether the tune is fading out.
bool fadingOut(Main& main, const std::string& tune) {
  const MySound* sound = main.soundMaster->mySoundManager->bgm(tune);
  return sound && sound->fadeFlg == 1;
}

}  // namespace

TEST_F(MoodTest, AFeverSpendsATicketCrossFadesFromTheCoffeeAndFillsTheRoomForTenSeconds) {
  data()["kigenLevel"] = 2;
  data()["kigenTap"] = 30.0;
  pf::Value saved = pf::Value::list();
  for (int i = 0; i < 5; ++i) saved.push(pf::Value::list({pf::Value(), 6, 320.0, 260.0}));
  data()["oboemasu_hukidasi"] = saved;
  enterFirst();
  ASSERT_EQ(room().talkCnt, 5);
  tapPath("header._reward");
  rewardPop& pop = *room().reward_pop;
  frames(14);
  const int button = plays("button");
  tap(*pop.tukau_btn);

  EXPECT_EQ(plays("button"), button + 1);
  EXPECT_EQ(onDisk()["feverticket"].toInt(), 2);
  EXPECT_EQ(room().ticket_txt->text(), "×2");
  EXPECT_EQ(room()._is_fever(), 1);
  EXPECT_EQ(pop._is_stat(), 0);
  EXPECT_FALSE(pop.visible());
  ASSERT_TRUE(room().fever_coffee);
  pf::MovieClip& coffee = *room().fever_coffee;
  EXPECT_EQ(coffee.x(), -100);
  EXPECT_EQ(coffee.y(), -100);
  EXPECT_EQ(room().getChildIndex(&coffee), room().numChildren() - 1);
  EXPECT_TRUE(room().feverHaikei->visible());
  EXPECT_EQ(room().feverHaikei->alpha(), 0);
  EXPECT_TRUE(fadingOut(*main, "heya_bgm"));
  // A second ticket is not spent while the fever runs.
  room()._startFever();
  EXPECT_EQ(room().imanoTickt, 2);

  // The coffee's sound on its frame 30; meanwhile the mood, the bubble timer and collection
  // stand still.
  const double taps = room().kigenTap;
  const int timer = room().hukidasiCnt;
  while (coffee.currentFrame() < 29) frames(1);
  EXPECT_EQ(plays("coffeeOto"), 0);
  frames(1);
  EXPECT_EQ(coffee.currentFrame(), 30);
  EXPECT_EQ(plays("coffeeOto"), 1);
  stage().pointerDown(320, 260);
  while (coffee.currentFrame() < 157) frames(1);
  stage().pointerUp(320, 260);
  EXPECT_EQ(room().kigenTap, taps);
  EXPECT_EQ(room().hukidasiCnt, timer);
  for (const auto& bubble : room().talkArray) EXPECT_EQ(bubble->_is_stat(), 0);

  // 20 frames of cross-fade, the first on the frame the coffee reaches 157, the coffee kept on
  // top.
  EXPECT_NEAR(room().feverHaikei->alpha(), 0.05, 1e-9);
  int fade = 1;
  while (room()._is_fever() == 1 && fade < 30) {
    frames(1);
    ++fade;
    if (room()._is_fever() == 1) {
      EXPECT_NEAR(room().feverHaikei->alpha(), 0.05 * fade, 1e-9);
      EXPECT_NEAR(coffee.alpha(), 1 - 0.05 * fade, 1e-9);
      EXPECT_EQ(room().getChildIndex(&coffee), room().numChildren() - 1);
    }
  }
  EXPECT_EQ(fade, 20);
  EXPECT_FALSE(coffee.visible());
  EXPECT_EQ(coffee.alpha(), 1);
  EXPECT_EQ(room().feverHaikei->alpha(), 1);
  EXPECT_EQ(tune(), "fever_bgm");
  EXPECT_TRUE(face().gokigenFace->visible());
  EXPECT_EQ(face().shownLevel(), 5);
  EXPECT_EQ(room().kigenLevel, 5);
  EXPECT_EQ(room().kigenTap, 138);
  const pf::Value disk = onDisk();
  EXPECT_EQ(disk["kigenLevel"].toInt(), 5);
  EXPECT_EQ(disk["kigenTap"].toDouble(), 138);

  // A bubble every frame: 5 open become 20 in 15 frames, also under an interstitial, which
  // holds the fever's count.
  ads->interShowing = true;
  frames(14);
  EXPECT_EQ(room().talkCnt, 19);
  frames(1);
  EXPECT_EQ(room().talkCnt, 20);
  EXPECT_EQ(room().feverCnt, 0);
  ads->interShowing = false;
  // The tune fades out from the fever's frame 216; at 240 the fever ends.
  frames(215);
  EXPECT_FALSE(fadingOut(*main, "fever_bgm"));
  frames(1);
  EXPECT_TRUE(fadingOut(*main, "fever_bgm"));
  frames(23);
  EXPECT_EQ(room()._is_fever(), 2);
  frames(1);
  EXPECT_EQ(room()._is_fever(), 0);
  EXPECT_EQ(tune(), "heya_bgm");
  EXPECT_FALSE(face().gokigenFace->visible());
  EXPECT_TRUE(face().kigenSuzi->visible());
  EXPECT_LT(room().kigenTap, 138);
  // Then the background fades out in 20 frames and rests hidden on frame 1.
  frames(19);
  EXPECT_TRUE(room().feverHaikei->visible());
  frames(1);
  EXPECT_FALSE(room().feverHaikei->visible());
  EXPECT_EQ(room().feverHaikei->currentFrame(), 1);
  EXPECT_EQ(room().feverHaikei->alpha(), 1);
}

TEST_F(MoodTest, AConversationTriggeredInTheFeverEndsItAndTheBackgroundFadesOut) {
  enterFirst();
  room()._startFever();
  while (room()._is_fever() == 1) frames(1);
  frames(10);
  Tables& tables = *main->_tables;
  room()._kaiwa_heart = tables.getMatuTime(main->pro->hinan_human, data()["ikemenShinkodo"].toInt(), 1);
  room().nokori_time(false);
  ASSERT_EQ(room()._is_fade(), 1);
  EXPECT_EQ(room()._is_fever(), 0);
  EXPECT_EQ(room().feverCnt, 0);
  frames(19);
  EXPECT_TRUE(room().feverHaikei->visible());
  frames(1);
  EXPECT_FALSE(room().feverHaikei->visible());
  // The ticket stays spent; the fever face goes once the conversation starts.
  EXPECT_EQ(onDisk()["feverticket"].toInt(), 2);
  EXPECT_TRUE(face().gokigenFace->visible());
  while (room()._is_fade() != 0) frames(1);
  EXPECT_FALSE(face().gokigenFace->visible());
}

TEST_F(MoodTest, TimeAwayDrainsTheMoodAndBringsABubbleEveryTwoMinutesAtTheStart) {
  constexpr double kNoTime = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double away;  // seconds since the last state save; NaN: the save's time is no number
    int endStat, endNo, tudukeruSitayo;
    int level;
    double taps;
    int bubbles;
  } cases[] = {
      // 14 400 drain steps take level 5's 38 taps; 14 376 leave 38 x 24 / 14 400.
      {"600 s", 600, 0, 0, 0, 4, 100, 5},
      {"599 s", 599, 0, 0, 0, 5, 100 + 38.0 * 24 / 14400, 4},
      {"the clock an hour back", -3600, 0, 0, 0, 5, 138, 0},
      // A full drain (51 408 steps) ends at no taps at all; 20 bubbles at most.
      {"10^7 s", 1e7, 0, 0, 0, 0, 0, 20},
      {"a billion seconds", 1e9, 0, 0, 0, 0, 0, 20},
      {"after the continue checkpoint", 600, 0, 0, 1, 5, 138, 0},
      {"the run decided", 600, 1, 0, 0, 5, 138, 0},
      {"an ending pending", 600, 0, 5, 0, 4, 100, 0},
      {"no time saved", kNoTime, 0, 0, 0, 5, 138, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["endStat"] = c.endStat;
    data()["endNo"] = c.endNo;
    data()["tudukeruSitayo"] = c.tudukeruSitayo;
    data()["kigenLevel"] = 5;
    data()["kigenTap"] = 138.0;
    data()["oboemasu_hukidasi"] = pf::Value::list();
    data()["tyudan_time"] = std::isnan(c.away) ? c.away : static_cast<double>(clock->wallMillis()) - c.away * 1000;
    testing::internal::CaptureStderr();
    enterFirst();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(room().kigenLevel, c.level);
    EXPECT_EQ(face().shownLevel(), c.level);
    EXPECT_NEAR(room().kigenTap, c.taps, 1e-6);
    EXPECT_EQ(room().talkCnt, c.bubbles);
    EXPECT_EQ(data()["tudukeruSitayo"].toInt(), 0);
    EXPECT_EQ(err.find("tyudan_time") != std::string::npos, std::isnan(c.away)) << err;
  }
}

TEST_F(MoodTest, AResumeCatchesUpTheTimeAwayOnceAndALevelFallKeepsTheTimersShare) {
  enterFirst();
  room().kigenTap = 100.5;
  room().hukidasiCnt = 24;
  hub->_chudan();
  // 60 s: 1440 steps, 190 of level 5 to below 100, the rest of level 4; no bubble.
  clock->advance(60'000);
  hub->_active();
  EXPECT_EQ(room().kigenLevel, 4);
  EXPECT_NEAR(room().kigenTap, 100.5 - 190 * 38.0 / 14400 - 1250 * 30.0 / 11520, 1e-6);
  EXPECT_EQ(room().hukidasiCnt, 36);
  EXPECT_EQ(room().talkCnt, 0);
  EXPECT_EQ(data()["tyudan_time"].toDouble(), 0);
  // 600 s: five bubbles, and a second resume in a row catches up nothing.
  hub->_chudan();
  clock->advance(600'000);
  hub->_active();
  EXPECT_EQ(room().talkCnt, 5);
  const double taps = room().kigenTap;
  hub->_active();
  EXPECT_EQ(room().talkCnt, 5);
  EXPECT_EQ(room().kigenTap, taps);
}
