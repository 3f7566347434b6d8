/*
 * Checks the timeline of MovieClip by stepping the runtime by hand and reading back frame numbers.
 * Frame actions append to a list or a counter, which shows both that they ran and in what order.
 * The cases cover looping, jumps, nested and detached clips, and a clip destroyed while others
 * advance.
 */
#include <vector>

#include "Fixture.h"
#include "platform/MovieClip.h"

using namespace pf;

using Clips = PlayerTest;

TEST_F(Clips, PlayLoopsAfterTheLastFrameAndStopHolds) {
  auto clip = make<MovieClip>(3);
  EXPECT_TRUE(clip->isPlaying());
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    runtime().step();
    frames.push_back(clip->currentFrame());
  }
  // A new clip stands on frame 1, so the first step gives 2 and the third wraps round to 1.
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 2, 3}));
  clip->stop();
  runtime().steps(3);
  EXPECT_EQ(clip->currentFrame(), 3);
  EXPECT_FALSE(make<MovieClip>(1)->isPlaying());
}

TEST_F(Clips, FrameActionsRunOnEntryByPlayOrGoto) {
  auto clip = make<MovieClip>(18);
  std::vector<int> entered;
  for (int f : {1, 10, 11, 18}) clip->addFrameScript(f, [&, f] { entered.push_back(f); });
  clip->addTimelineAction(18, [&] { entered.push_back(-18); });  // timeline before script
  // Takes the place of the script the loop above set on 18: a single 18 is logged per entry.
  clip->addFrameScript(18, [&] {
    entered.push_back(18);
    clip->stop();
    clip->removeFromParent();
  });
  clip->gotoAndStop(10);
  clip->gotoAndPlay(11);
  EXPECT_EQ(clip->currentFrame(), 11);
  runtime().steps(7);
  EXPECT_EQ(clip->currentFrame(), 18);
  EXPECT_FALSE(clip->isPlaying());
  clip->gotoAndStop(99);  // clamped to the last frame
  // The jumps log 10 and 11, and seven steps from 11 reach 18. The clamped jump to 99 enters 18
  // again although the clip is already there, so both of its actions run a second time.
  EXPECT_EQ(entered, (std::vector<int>{10, 11, -18, 18, -18, 18}));
}

// A clip that rests on a frame by its own stop still plays on when started from that frame.
TEST_F(Clips, PlayFromAFrameThatStopsTheClipPlaysOn) {
  auto clip = make<MovieClip>(4);
  int entries = 0;
  clip->addTimelineAction(1, [&] {
    ++entries;
    clip->stop();
  });
  clip->gotoAndPlay(1);
  EXPECT_FALSE(clip->isPlaying());
  // Both calls run the action, but here its stop does not win.
  clip->playFrom(1);
  EXPECT_EQ(entries, 2);
  EXPECT_TRUE(clip->isPlaying());
  runtime().step();
  EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(Clips, NestedHiddenAndDetachedClipsAdvanceIndependently) {
  auto outer = make<MovieClip>(4);
  auto inner = make<MovieClip>(2);
  outer->addChild(inner);
  outer->setVisible(false);
  auto loose = make<MovieClip>(5);
  loose->gotoAndPlay(4);
  inner->gotoAndStop(2);
  inner->play();
  // In two steps outer goes 1, 2, 3; inner goes 2, 1, 2; loose goes 4, 5, 1.
  runtime().steps(2);
  EXPECT_EQ(outer->currentFrame(), 3);
  EXPECT_EQ(inner->currentFrame(), 2);
  EXPECT_EQ(loose->currentFrame(), 1);
}

TEST_F(Clips, AFrameActionMayDestroyAnotherClipDuringTheAdvance) {
  auto holder = make<Sprite>();
  auto killer = make<MovieClip>(2);
  auto victim = make<MovieClip>(2);
  holder->addChild(victim);
  std::weak_ptr<MovieClip> watch = victim;
  // From here the holder has the sole strong reference, so removing its children destroys the
  // victim in the middle of the step.
  victim.reset();
  killer->addFrameScript(2, [&] { holder->removeChildren(); });
  runtime().step();
  EXPECT_TRUE(watch.expired());
  runtime().step();
  EXPECT_EQ(killer->currentFrame(), 1);
}
