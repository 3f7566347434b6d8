// The conversation replay started through a real hub from the tree, with the shipped
// conversations: the cover and the first tap, locked and open answers, the hearts' layouts,
// the after-choice timing, skip, the closing back to the tree, tunes, and an unchanged save.
#include <gtest/gtest.h>

#include "HubStoryFixture.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"
#include "story/kaiwaPrePop.h"

// The helpers walk a replay forward and build on each other: start opens the conversation,
// pastTheCover waits out the cover and makes the first tap, choiceShown taps on to the hearts.
// From there the tests tap hearts or the skip button and count frames to check the fades and the
// closing.
class ReplayKaiwa : public HubStoryTest {
 protected:
  // Man 1 with `taken` answers of the conversation marked as taken in some play.
  replayKaiwa& start(int stage, int num, std::initializer_list<int> taken) {
    // A test that must set data or a tune beforehand enters the hub itself, and a second start in
    // one test reuses the same hub.
    if (!hub) enterHub(1);
    // The conversations lie three to a stage from index 1, so stage 5, conversation 1 is (5 - 1) *
    // 3 + 1 = 13. The marks have to stand before replay() opens the conversation.
    for (int k : taken) data()["miniKaiwaComp"][1][(stage - 1) * 3 + num][k] = 1;
    return replay(1, stage, num);
  }
  // Through the cover and the first tap.
  void pastTheCover() {
    // A tap made while the cover is still up is ignored, so the frames have to run first.
    frames(ConversationView::kCoverFrames);
    tapAt(320, 200);
  }
  ConversationView& view() { return replayer().view(); }
  void tapText() { tapOn(*view().panel._touch_erea); }
  void toTheChoice() {
    // The cap of 40 taps ends the loop when a script never reaches its choice; the assertion then
    // reports it instead of hanging.
    for (int i = 0; i < 40 && !replayer()._select_tyu; ++i) tapText();
    ASSERT_TRUE(replayer()._select_tyu);
  }
  // The hearts stand fully shown.
  void choiceShown() {
    toTheChoice();
    frames(20);
  }
  ChoiceHeart& heart(int k) { return *view().heart(k); }
  void tapHeart(int k) { tapOn(*heart(k).picture()); }
  pf::DisplayObject& skipButton() { return *view().skip_btn; }
  // Frames with the sound device playing on, so that fades of the tune move.
  void soundFrames(int n) {
    for (int i = 0; i < n; ++i) {
      out->advance(41);
      frame();
    }
  }
  double tuneVolume(const std::string& name) {
    const MySound* s = main->soundMaster->mySoundManager->bgm(name);
    // A tune that is unknown or has no channel reads as volume 0, so a check for an audible tune
    // fails without touching a null pointer.
    return s && s->soundChannel ? s->soundChannel->volume() : 0;
  }
};

TEST_F(ReplayKaiwa, TapsWaitForTheCoverAndTheFirstOneShowsTheWindowAndTheReplaysSkip) {
  replayKaiwa& r = start(1, 2, {1});
  EXPECT_EQ(r.stat, 1);
  EXPECT_EQ(r.x(), 0);
  for (int loop = 1; loop <= 100; ++loop) {
    // The taps fall before the frames of loops 25, 50, 75 and 100. The last one comes just before
    // the frame that hides the cover, so it too must change nothing.
    if (loop % 25 == 0) tapAt(320, 200);
    frame();
    EXPECT_FALSE(r.startFlg);
    EXPECT_EQ(view().fadeMC->visible(), loop < 100) << "loop " << loop;
  }
  EXPECT_EQ(view().panel.kaiwa_txt->text(), "") << "row 0 waits";
  tapAt(320, 200);
  EXPECT_TRUE(r.startFlg);
  EXPECT_TRUE(view().panel.clip->visible());
  EXPECT_TRUE(skipButton().visible());
  EXPECT_EQ(static_cast<pf::MovieClip&>(skipButton()).currentFrame(), 2);
  EXPECT_TRUE(view().back_log->log_txt->text().find("前回") == std::string::npos) << "no recap";
}

TEST_F(ReplayKaiwa, TheBannerStartsOnlyOnceAnAdPageHasLoaded) {
  for (bool sinsa : {false, true}) {
    SCOPED_TRACE(sinsa);
    // The body rebuilds the fixture for each case, so no hub or counter carries over. gtest has
    // already run SetUp once and runs TearDown at the end, which keeps the calls paired.
    TearDown();
    SetUp();
    enterHub(1);
    storyAds->sinsa = sinsa;
    // Only the difference counts, because starts made before the replay opened are not its own.
    const int starts = storyAds->footer->starts;
    EXPECT_EQ(start(1, 2, {1}).sinsaCheck, sinsa);
    EXPECT_EQ(storyAds->footer->starts - starts, sinsa ? 1 : 0);
  }
}

TEST_F(ReplayKaiwa, OnlyAnswersTakenBeforeCanBeChosenAndEachPlaysSelect) {
  struct Case {
    const char* what;
    int stage;
    std::vector<int> taken;
    std::vector<std::string> pictures;  // of hearts 1, 2 (, 3)
  } cases[] = {
      {"two answers, the second never taken", 1, {1}, {"kaiwaHeart1_2", "kaiwaHeart0_1"}},
      {"three answers, only the second taken", 5, {2}, {"kaiwaHeart0_1", "kaiwaHeart0_0", "kaiwaHeart0_1"}},
      {"three answers, all taken", 5, {1, 2, 3}, {"kaiwaHeart0_0", "kaiwaHeart0_0", "kaiwaHeart0_0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    enterHub(1);
    // The same index as in start(), written out because a vector cannot be passed as an
    // initializer_list.
    for (int k : c.taken) data()["miniKaiwaComp"][1][(c.stage - 1) * 3 + 1][k] = 1;
    replayKaiwa& r = replay(1, c.stage, 1);
    pastTheCover();
    choiceShown();
    for (std::size_t k = 1; k <= c.pictures.size(); ++k) {
      EXPECT_EQ(heart(static_cast<int>(k)).picture()->bitmapData(), art(c.pictures[k - 1])) << "heart " << k;
    }
    // effectsPlayed() hands over the sounds since its last call, so this drops what the way to the
    // choice played.
    effectsPlayed();
    for (int k = 1; k <= static_cast<int>(c.pictures.size()); ++k) {
      // The locked hearts are tapped first, while selectNo is still 0; once an answer is taken
      // they could no longer show that they are locked. With all three taken this loop taps
      // nothing.
      if (std::find(c.taken.begin(), c.taken.end(), k) != c.taken.end()) continue;
      tapHeart(k);
      EXPECT_EQ(r.selectNo, 0) << "locked heart " << k;
      EXPECT_TRUE(effectsPlayed().empty());
    }
    tapHeart(c.taken.back());
    EXPECT_EQ(r.selectNo, c.taken.back());
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"select"});
    EXPECT_NE(r.view().back_log->log_txt->text().find("私の選択"), std::string::npos);
  }
}

// Both replays run in one hub, so the second has to undo the three-heart layout left by the first:
// other places, other pictures and a hidden third heart.
TEST_F(ReplayKaiwa, TwoAnswersAfterThreeShowTheSuccessorsSideBySide) {
  start(5, 1, {1, 2, 3});
  pastTheCover();
  choiceShown();
  ASSERT_TRUE(view().heart(3)->visible());
  tapOn(skipButton());
  // The closing must be over before the next replay is started.
  frames(30);

  start(2, 1, {1, 2});
  pastTheCover();
  choiceShown();
  EXPECT_EQ(heart(1).x(), -164);
  EXPECT_EQ(heart(1).y(), -61);
  EXPECT_EQ(heart(2).x(), 164);
  EXPECT_EQ(heart(2).y(), -61);
  EXPECT_EQ(heart(1).picture()->bitmapData(), art("kaiwaHeart1_4"));
  EXPECT_EQ(heart(2).picture()->bitmapData(), art("kaiwaHeart1_7"));
  EXPECT_FALSE(view().heart(3)->visible());
}

TEST_F(ReplayKaiwa, AfterAHeartTheOthersFadeThenTheHoldersFadeEndsInTheBranch) {
  replayKaiwa& r = start(5, 1, {1, 2, 3});
  pastTheCover();
  choiceShown();
  auto holder = view().selectHeart;
  ASSERT_EQ(holder->alpha(), 1);
  tapHeart(2);
  for (int loop = 1; loop <= 45; ++loop) {
    frame();
    SCOPED_TRACE("loop " + std::to_string(loop));
    // The others lose 0.05 a loop for 24 loops and are not clamped: 0 on loop 20, then down to 1 -
    // 0.05 * 24 = -0.2, where they stay.
    const double others = 1 - 0.05 * std::min(loop, 24);
    EXPECT_NEAR(heart(1).alpha(), others, 1e-9);
    EXPECT_NEAR(heart(3).alpha(), others, 1e-9);
    EXPECT_EQ(heart(2).alpha(), 1);
    if (loop < 45) {
      // The holder waits until the others are done: still 1 on loop 25, 0.95 on loop 26 and 0.05
      // on loop 44. Loop 45 is left out because there it is hidden and its alpha set back to 1.
      EXPECT_NEAR(holder->alpha(), loop < 26 ? 1 : 1 - 0.05 * (loop - 25), 1e-9);
      EXPECT_TRUE(r._select_tyu);
    }
  }
  EXPECT_FALSE(holder->visible());
  EXPECT_EQ(holder->alpha(), 1);
  EXPECT_FALSE(r._select_tyu) << "the branch began";
  EXPECT_TRUE(r.view().textWrite->isStart());
  frame();
  // The branch's text starts one frame after the branch itself, and three bytes are one kana in
  // UTF-8.
  EXPECT_EQ(view().panel.kaiwa_txt->text().substr(0, 3), "は") << "answer 2's line";
}

TEST_F(ReplayKaiwa, SkipClosesAtAnyPointAfterTheFirstTapAndLaterTapsDoNothing) {
  enum When { Before, During, After };
  for (When when : {Before, During, After}) {
    SCOPED_TRACE(when);
    TearDown();
    SetUp();
    replayKaiwa& r = start(5, 1, {1, 2, 3});
    pastTheCover();
    if (when != Before) choiceShown();
    if (when == After) {
      tapHeart(1);
      // Fifty frames reach past the 45 loops of the fades, so the branch has begun.
      frames(50);
      ASSERT_FALSE(r._select_tyu);
    }
    effectsPlayed();
    tapOn(skipButton());
    EXPECT_EQ(r.stat, 0);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"button"});
    const int idx = r._idx;
    // These taps fall into the closing that is already running. An unchanged _idx, no sound and a
    // single return to the tree show that it is not started twice.
    tapOn(skipButton());
    tapText();
    if (when == During) tapHeart(2);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(r._idx, idx);
    EXPECT_EQ(r.selectNo, when == After ? 1 : 0);
    frames(30);
    EXPECT_EQ(countOf("tree._startRectan:0,1"), 1);
  }
}

TEST_F(ReplayKaiwa, TheClosingCoversTheReplayAndHandsBackToTheTreesTune) {
  struct Case {
    const char* what;
    int stage, num;
    const char* tuneBefore;  // the tune when the replay closes
  } cases[] = {
      {"the tree's tune still playing", 1, 2, "seikaku_bgm"},
      {"a tune of the conversation", 1, 3, "BGM3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    enterHub(1);
    // This has to come before start, because conversation 3 changes the tune with its very first
    // row.
    main->soundMaster->playBGM("seikaku_bgm");
    replayKaiwa& r = start(c.stage, c.num, {1});
    pastTheCover();
    choiceShown();
    tapHeart(1);
    frames(50);
    for (int i = 0; i < 20 && r.stat == 1; ++i) tapText();
    ASSERT_EQ(r.stat, 0) << "the branch ended";
    EXPECT_EQ(tune(), c.tuneBefore);
    auto cover = view().fadeMC;
    // The last child is drawn on top, so the cover hides the whole replay.
    EXPECT_EQ(r.getChildAt(r.numChildren() - 1).get(), cover.get()) << "over everything";
    for (int loop = 1; loop <= 12; ++loop) {
      // Checked before each frame: the replay stays in place until the cover is opaque (3/12 =
      // 0.25 on loop 3, 1 on loop 12) and is parked on that same loop.
      EXPECT_EQ(r.x(), 0);
      soundFrames(1);
      EXPECT_TRUE(cover->visible());
      EXPECT_NEAR(cover->alpha(), loop / 12.0, 1e-9) << "loop " << loop;
    }
    EXPECT_EQ(r.x(), replayKaiwa::kParkedX);
    EXPECT_EQ(countOf("tree._startRectan:0,1"), 1);
    soundFrames(48);
    EXPECT_EQ(tune(), "seikaku_bgm");
    EXPECT_GT(tuneVolume("seikaku_bgm"), 0) << "audible two seconds on";
    EXPECT_EQ(countOf("tree._startRectan:0,1"), 1);
  }
}

TEST_F(ReplayKaiwa, ATuneTagFadesTheTuneOutAndStartsItsOwnAtOnce) {
  enterHub(1);
  main->soundMaster->playBGM("seikaku_bgm");
  start(1, 3, {1});
  EXPECT_EQ(tune(), "BGM3") << "row 0's tag, acted at the start";
  const MySound* three = main->soundMaster->mySoundManager->bgm("BGM3");
  EXPECT_EQ(three->fadeFlg, 0) << "no fade-in";
  EXPECT_GT(three->soundChannel->volume(), 0);
}

TEST_F(ReplayKaiwa, AReplayWritesNothing) {
  enterHub(1);
  // Stage 1, conversation 1 has index 1, so this unlocks heart 2, which is tapped below.
  data()["miniKaiwaComp"][1][1][2] = 1;
  data()["imaSelect"][1] = 2;
  data()["endNo"] = 7;
  data()["is_new"] = true;
  // The flush brings the disk level with memory before the snapshots; otherwise the values set
  // above would themselves count as a difference.
  main->so->flush();
  const pf::Value before = onDisk();
  // The raw bytes also show a rewrite that leaves equal values behind.
  const auto bytes = files->read("dov_prim").bytes;
  replayKaiwa& r = replay(1, 1, 1);
  pastTheCover();
  choiceShown();
  tapHeart(2);
  frames(50);
  effectsPlayed();
  // Answer 2's branch ends on a row with a present, which takes the taps until it is closed.
  for (int i = 0; i < 20 && !view().prePop; ++i) tapText();
  ASSERT_TRUE(view().prePop);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"prederu"});
  frames(20);
  tapOn(*view().prePop);
  frames(21);
  EXPECT_FALSE(view().prePop->visible());
  for (int i = 0; i < 20 && r.stat == 1; ++i) tapText();
  ASSERT_EQ(r.stat, 0);
  // Sixty more frames take in the closing and anything saved late.
  frames(60);
  EXPECT_EQ(treeDifference(data(), before), "");
  EXPECT_EQ(onDisk(), before);
  EXPECT_EQ(files->read("dov_prim").bytes, bytes);
}
