// The thanks popup, the ticket confirmation, the level-3 rewind dialog and the reward wait.
#include <cmath>
#include <limits>

#include "RewardFixture.h"
#include "core/Tables.h"
#include "game/rewardFiver.h"
#include "game/rewardPop.h"
#include "game/sanikouResetDialog.h"

// Checks the reward wait's arithmetic as plain static functions, then three dialogs built by hand
// inside a running room. Each dialog test enters the room first, adds its dialog to a parent and
// opens it through its own calls, so the room's reward button plays no part. Two of the dialogs
// are judged by `_is_stat()`, 1 while open and 0 as soon as a button closes them, although their
// timeline runs on after that. The save is shared state: the dialogs take the man and his points
// from it, so a test sets it before opening.
TEST(RewardWait, TextsReadSecondsBelowAMinuteElseWholeMinutes) {
  struct Case {
    int64_t n;
    const char* text;
  } cases[] = {
      {1200, "ごめんあと20分見れないみたい"}, {1199, "ごめんあと19分見れないみたい"},
      {120, "ごめんあと2分見れないみたい"},   {119, "ごめんあと1分見れないみたい"},
      {60, "ごめんあと1分見れないみたい"},    {59, "ごめんあと59秒見れないみたい"},
      {1, "ごめんあと1秒見れないみたい"},
  };
  for (const auto& c : cases) EXPECT_EQ(rewardPop::waitText(c.n), c.text) << c.n;
}

// The result is 1200 less the whole seconds gone by, so 999 ms still reads 1200 and 1000 ms reads
// 1199. It is capped at 1200 but not held at zero: 1,260,500 ms is 1260 whole seconds, which gives
// -60. A NaN time counts as the full wait.
TEST(RewardWait, SecondsLeftAreNeverAboveTheWholeWait) {
  const double now = 1.7e12;
  struct Case {
    double rewardTime;
    int64_t left;
  } cases[] = {
      {now, 1200},
      {now - 999, 1200},
      {now - 1000, 1199},
      {now - 300'000, 900},
      {now - 1'200'000, 0},
      {now - 1'260'500, -60},
      {now + 86'400'000, 1200},  // the clock a day behind the reward
      {std::numeric_limits<double>::quiet_NaN(), 1200},
  };
  for (const auto& c : cases) EXPECT_EQ(rewardPop::waitSeconds(now, c.rewardTime), c.left) << c.rewardTime;
  // Never rewarded: the wait is long over.
  EXPECT_LE(rewardPop::waitSeconds(now, 0), 0);
  // An infinite span has no exact count of seconds, so just the sign is pinned here.
  EXPECT_LE(rewardPop::waitSeconds(now, -std::numeric_limits<double>::infinity()), 0);
}

TEST_F(RewardTest, TheThanksPopupWaitsForItsOpeningBeforeOk) {
  man(3, 1);
  enterRoom();
  auto pop = std::make_shared<rewardPresent>();
  pop->setPosition(320, 480);
  room().addChild(pop);
  EXPECT_FALSE(pop->visible());
  EXPECT_EQ(pop->currentFrame(), 2);
  EXPECT_EQ(shown(pop->man()), rewardChar(3, 1));  // the placeholder
  // The save changes between construction and opening, so the picture and the line checked below
  // must come from the man at opening time, not from the one the popup was built with.
  man(2, 7);
  pop->_start();  // before `_init`: nothing
  EXPECT_FALSE(pop->visible());

  pop->_init();
  EXPECT_EQ(pop->_is_stat(), 1);
  EXPECT_TRUE(pop->visible());
  pop->_start();
  EXPECT_TRUE(pop->isPlaying());
  EXPECT_EQ(shown(pop->man()), rewardChar(2, 7));
  EXPECT_EQ(pop->kare_msg->text(), main->_tables->getRewardComeTxt(2, 7, 2));
  // From frame 2, twelve frames lead to 14, the last frame on which a tap on OK is still ignored;
  // one more reaches 15, where it counts.
  frames(12);
  ASSERT_EQ(pop->currentFrame(), 14);
  tap(*pop->ok_btn);
  EXPECT_EQ(pop->_is_stat(), 1);
  EXPECT_EQ(plays("button"), 0);
  frames(1);
  ASSERT_EQ(pop->currentFrame(), 15);
  tap(*pop->ok_btn);
  EXPECT_EQ(pop->_is_stat(), 0);
  EXPECT_EQ(plays("button"), 1);
  untilStopped(*pop);
  EXPECT_EQ(pop->currentFrame(), 29);
  EXPECT_FALSE(pop->visible());
}

TEST_F(RewardTest, TheTicketConfirmationShowsFullWidthDigitsAndActsOnlyWhileOpen) {
  enterRoom();
  auto fiver = std::make_shared<rewardFiver>();
  room().addChild(fiver);
  fiver->_init(room());
  EXPECT_EQ(fiver->currentFrame(), 2);
  fiver->_open(12);
  // The digits are converted to full width here, unlike the room popup's ticket count, which reads
  // "×3" in plain digits.
  EXPECT_EQ(fiver->maisu_txt->text(), "×１２");
  EXPECT_EQ(fiver->_is_stat(), 1);
  untilStopped(*fiver);
  tap(*fiver->no_btn);
  EXPECT_EQ(fiver->_is_stat(), 0);
  EXPECT_EQ(plays("button"), 1);
  EXPECT_EQ(fiver->currentFrame(), 16);
  tap(*fiver->no_btn);  // closing: no longer open
  EXPECT_EQ(plays("button"), 1);
}

TEST_F(RewardTest, TheLevelThreeDialogShowsTheThumbnailAndTheKeptPercent) {
  enterRoom();
  auto dialog = std::make_shared<sanikouResetDialog>();
  room().addChild(dialog);
  EXPECT_EQ(dialog->thumbnail()->bitmapData(), main->bitmapDataMaster->getCar(1, 1));
  const auto heart = dialog->getChildByPath("perHeart.center_heart")->asContainer();
  ASSERT_EQ(heart->numChildren(), 1);
  // Before the first `_open` the heart already holds its one bitmap, but with no picture in it.
  EXPECT_FALSE(std::dynamic_pointer_cast<pf::Bitmap>(heart->getChildAt(0))->bitmapData());
  const double full = dialog->maskFull;
  ASSERT_GT(full, 0);
  // The percent is points * 100 / 300, cut to a whole number and split over two digit clips whose
  // frame 1 is the digit 0: 87 gives 29, so frames 3 and 10. At 300 the value 100 has no third
  // digit and both clips show 0, while the mask is at full height.
  struct Case {
    int points, tens, units;
  } cases[] = {{87, 2, 9}, {299, 9, 9}, {0, 0, 0}, {300, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    data()["humanType"] = 2;
    data()["evoMemory"][3] = 10;
    data()["totyuper"][3] = c.points;
    dialog->_open();
    EXPECT_EQ(dialog->thumbnail()->bitmapData(), main->bitmapDataMaster->getCar(2, 10));
    EXPECT_DOUBLE_EQ(dialog->center_mask->height(), full * c.points / 300);
    EXPECT_EQ(dialog->center_zyu->currentFrame(), c.tens + 1);
    EXPECT_EQ(dialog->center_iti->currentFrame(), c.units + 1);
  }
}
