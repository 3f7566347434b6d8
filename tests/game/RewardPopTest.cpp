// The room's reward popup: what it shows by the wait and the video, its three buttons, the
// reward through the video service, and the wait's end while it is open.
#include "RewardFixture.h"
#include "core/Tables.h"
#include "game/kaisyuHukidasi.h"
#include "game/rewardFiver.h"
#include "services/VideoRewards.h"

namespace {
// Shown in place of the man's line when the wait is over but the network has no video ready.
constexpr const char* kNoVideo = "ごめん…今見れる動画がないみたい";
}

TEST_F(RewardTest, TheButtonOpensThePopupOnTopWithTheManAndTheTickets) {
  man(3, 1);
  enterRoom();
  rewardPop& pop = openPop();
  EXPECT_EQ(plays("button"), 1);
  EXPECT_EQ(pop.x(), 321);
  EXPECT_EQ(pop.y(), 464);
  // The highest child index means the popup is drawn over everything else in the room.
  EXPECT_EQ(room().getChildIndex(&pop), room().numChildren() - 1);
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_TRUE(pop.visible());
  EXPECT_EQ(pop.currentFrame(), 2);
  EXPECT_TRUE(pop.isPlaying());
  EXPECT_EQ(pop.ticket_txt->text(), "×3");
  EXPECT_EQ(shown(pop.man()), rewardChar(3, 1));
  // Spelled out for man 3 at stage 1, so this also pins the shipped data file; other tests compare
  // with `RewardMan::line`, which would follow a changed file.
  EXPECT_EQ(pop.kare_msg->text(), "……ニシノさん。\rコーヒー、淹れすぎた");
  untilStopped(pop);
  EXPECT_EQ(pop.currentFrame(), 15);
}

// `_type` is 1 when the video may be watched as far as the wait goes and 2 while the wait runs. A
// missing video leaves it at 1 and shows in the greyed button and the text. A set `rewardFlg` wins
// over the time: the first case was rewarded just now and is still watchable.
TEST_F(RewardTest, WhatThePopupOffersFollowsTheWaitAndTheVideo) {
  struct Case {
    const char* what;
    int rewardFlg;
    double sinceReward;  // ms of game clock since the last reward; < 0: never rewarded
    bool ready;
    int type;
    bool watchGreyed;
    std::string text;  // "" : line 1
  } cases[] = {
      {"watchable, video ready", 1, 0, true, 1, false, ""},
      {"wait over, no video", 0, 1'300'000, false, 1, true, kNoVideo},
      {"300 s left, video ready", 0, 900'000, true, 2, true, "ごめんあと5分見れないみたい"},
      {"never rewarded", 0, -1, true, 1, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    network->ready = c.ready;
    data()["rewardFlg"] = c.rewardFlg;
    enterRoom();
    // Set after entering, because it is relative to the hub's game clock, and before opening, when
    // the popup works out the wait: 900,000 ms ago leaves 300 s, read as 5 minutes.
    data()["rewardTime"] = c.sinceReward < 0 ? 0.0 : hub->_gsNowTime - c.sinceReward;
    rewardPop& pop = openPop();
    EXPECT_EQ(pop._type, c.type);
    EXPECT_EQ(greyed(*pop.sityou_btn), c.watchGreyed);
    EXPECT_EQ(pop.kare_msg->text(), c.text.empty() ? RewardMan::line(1) : c.text);
    // A wait that is over makes the video watchable again, on disk.
    const int flag = c.type == 1 ? 1 : 0;
    EXPECT_EQ(room()._is_reward(), flag);
    EXPECT_EQ(onDisk()["rewardFlg"].toInt(), flag);
  }
}

TEST_F(RewardTest, TheWaitEndingWhileOpenMakesTheVideoWatchableThatFrame) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "video ready" : "no video");
    network->ready = ready;
    data()["rewardFlg"] = 0;
    enterRoom();
    // 1199 of the 1200 seconds are gone, so one second is left when the popup opens.
    data()["rewardTime"] = hub->_gsNowTime - 1'199'000;
    rewardPop& pop = openPop();
    EXPECT_EQ(pop.kare_msg->text(), "ごめんあと1秒見れないみたい");
    int frame = 0;
    // The limit keeps a wait that fails to end from hanging the test; the assertion after the loop
    // then reports it.
    while (pop._type == 2 && frame < 30) {
      frames(1);
      ++frame;
    }
    ASSERT_EQ(pop._type, 1);
    // The end of the wait and the presence of a video are separate: without one the flag is still
    // saved as 1, but the text and the greyed button tell the player there is nothing to watch.
    EXPECT_EQ(pop.kare_msg->text(), ready ? RewardMan::line(1) : std::string(kNoVideo));
    EXPECT_EQ(greyed(*pop.sityou_btn), !ready);
    EXPECT_EQ(room()._is_reward(), 1);
    EXPECT_EQ(onDisk()["rewardFlg"].toInt(), 1);
  }
}

TEST_F(RewardTest, ARewardTimeAheadOfTheClockRestartsTheWaitFromTheClock) {
  data()["rewardFlg"] = 0;
  enterRoom();
  const double now = hub->_gsNowTime;
  data()["rewardTime"] = now + 86'400'000.0;  // the device's clock set a day back since
  rewardPop& pop = openPop();
  EXPECT_EQ(pop.kare_msg->text(), "ごめんあと20分見れないみたい");
  // Opening the popup replaces the future time with the current one and saves it. If it merely
  // capped the text, the wait would stand at 20 minutes for a whole day.
  EXPECT_EQ(onDisk()["rewardTime"].toDouble(), now);
  // 1199 s away: one second left; then the wait ends.
  hub->_chudan();
  // The clock jumps while the hub is suspended, and the frame after `_active` must count that
  // time: 1200 - 1199 leaves one second.
  clock->advance(1'199'000);
  hub->_active();
  frames(1);
  EXPECT_EQ(pop.kare_msg->text(), "ごめんあと1秒見れないみたい");
  frames(24);
  EXPECT_EQ(pop._type, 1);
  EXPECT_EQ(pop.kare_msg->text(), RewardMan::line(1));
}

// Each refusal alone is enough to grey the button. The last case has none and proves that the
// reset values at the top of the loop do allow a fever.
TEST_F(RewardTest, UseIsGreyedAndRefusedWhileAFeverMayNotStart) {
  struct Case {
    const char* what;
    std::function<void()> refusal;  // null: allowed
  } cases[] = {
      {"an ending pending", [this] { data()["endNo"] = 5; }},
      {"no ticket", [this] { data()["feverticket"] = 0; }},
      {"the run decided", [this] { data()["endStat"] = 2; }},
      {"a fever running", [this] { room().feverStat = 2; }},
      {"allowed", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["endNo"] = 0;
    data()["endStat"] = 0;
    data()["feverticket"] = 3;
    enterRoom();
    // Applied after entering, since the fever state belongs to the room just entered, and before
    // opening, so the popup already opens with the button greyed.
    if (c.refusal) c.refusal();
    rewardPop& pop = openPop();
    untilStopped(pop);
    const bool refused = static_cast<bool>(c.refusal);
    EXPECT_EQ(greyed(*pop.tukau_btn), refused);
    const int back = plays("back");
    tap(*pop.tukau_btn);
    EXPECT_EQ(plays("back"), back + (refused ? 1 : 0));
    // The fever closes the popup.
    EXPECT_EQ(pop._is_stat(), refused ? 1 : 0);
  }
}

TEST_F(RewardTest, CloseClosesOnceWithItsSound) {
  enterRoom();
  rewardPop& pop = openPop();
  untilStopped(pop);
  tap(*pop.no_btn);
  EXPECT_EQ(pop._is_stat(), 0);
  EXPECT_EQ(pop.currentFrame(), 16);
  // One sound from opening the popup and one from closing it; the second tap below must not add a
  // third.
  EXPECT_EQ(plays("button"), 2);
  tap(*pop.no_btn);
  EXPECT_EQ(plays("button"), 2);
  untilStopped(pop);
  EXPECT_EQ(pop.currentFrame(), 29);
  EXPECT_FALSE(pop.visible());
  // Opened again: on top, from frame 2.
  room().openNameTag();
  rewardPop& again = openPop();
  // The room keeps one popup and opens it again, so a reference taken before the close still
  // points to the same object.
  EXPECT_EQ(&again, &pop);
  EXPECT_EQ(room().getChildIndex(&pop), room().numChildren() - 1);
  EXPECT_EQ(pop.currentFrame(), 2);
  EXPECT_TRUE(pop.visible());
}

TEST_F(RewardTest, WatchingGrantsATicketAndTheThanksPopupOverTheClosedPopup) {
  enterRoom();
  rewardPop& pop = openPop();
  untilStopped(pop);
  tap(*pop.sityou_btn);
  EXPECT_EQ(network->plays, 1);
  EXPECT_EQ(plays("button"), 2);
  ASSERT_TRUE(room().videoRewards->inPlayingVideo());
  // Queues the viewed report and then the finished one; the reward is checked once `settle` has
  // dispatched both.
  network->watched();
  settle();
  // No frame runs between the dispatch and this reading, so the saved reward time can be compared
  // exactly.
  const double now = hub->_gsNowTime;
  const pf::Value disk = onDisk();
  EXPECT_EQ(disk["rewardFlg"].toInt(), 0);
  EXPECT_EQ(disk["rewardTime"].toDouble(), now);
  // The three tickets of the fixture's save plus the one granted.
  EXPECT_EQ(disk["feverticket"].toInt(), 4);
  EXPECT_EQ(room()._is_reward(), 0);
  EXPECT_EQ(room().ticket_txt->text(), "×4");
  EXPECT_EQ(pop._is_stat(), 0);
  // The popup is only starting its closing frames here, so the thanks popup has to lie above it to
  // be seen whole.
  EXPECT_EQ(pop.currentFrame(), 16);
  ASSERT_TRUE(room().reward_prePop);
  rewardPresent& thanks = *room().reward_prePop;
  EXPECT_EQ(thanks.x(), 320);
  EXPECT_EQ(thanks.y(), 480);
  EXPECT_EQ(thanks._is_stat(), 1);
  EXPECT_EQ(thanks.kare_msg->text(), RewardMan::line(2));
  EXPECT_GT(room().getChildIndex(&thanks), room().getChildIndex(&pop));
  // Open again once thanked: the wait has begun.
  untilStopped(thanks);
  tap(*thanks.ok_btn);
  untilStopped(thanks);
  openPop();
  EXPECT_EQ(pop._type, 2);
  EXPECT_EQ(pop.kare_msg->text(), "ごめんあと19分見れないみたい");  // a second or two on
}

// Close and use are ignored without a sound while the video plays, whereas watch answers with the
// refusal sound and starts no second play.
TEST_F(RewardTest, WhileAVideoPlaysCloseAndUseWaitAndWatchIsRefused) {
  enterRoom();
  rewardPop& pop = openPop();
  untilStopped(pop);
  tap(*pop.sityou_btn);
  ASSERT_TRUE(room().videoRewards->inPlayingVideo());
  const int button = plays("button");
  tap(*pop.no_btn);
  tap(*pop.tukau_btn);
  EXPECT_EQ(pop._is_stat(), 1);
  EXPECT_EQ(plays("button"), button);
  EXPECT_EQ(plays("back"), 0);
  tap(*pop.sityou_btn);
  EXPECT_EQ(plays("back"), 1);
  EXPECT_EQ(network->plays, 1);
  // A refusal of use still says so.
  data()["feverticket"] = 0;
  // Without a ticket the tap sounds "back" even now, so the check for a refused fever comes before
  // the one for a playing video.
  tap(*pop.tukau_btn);
  EXPECT_EQ(plays("back"), 2);
}

TEST_F(RewardTest, WatchDuringTheWaitOrWithoutAVideoIsRefused) {
  struct Case {
    const char* what;
    int rewardFlg;
    bool ready;
  } cases[] = {{"the wait runs", 0, true}, {"no video", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    network->ready = c.ready;
    data()["rewardFlg"] = c.rewardFlg;
    enterRoom();
    // The wait is at its full length in both cases, but with `rewardFlg` at 1 it does not count,
    // which leaves the missing video as the sole reason in the second.
    data()["rewardTime"] = hub->_gsNowTime;
    rewardPop& pop = openPop();
    ASSERT_TRUE(greyed(*pop.sityou_btn));
    const int back = plays("back"), button = plays("button");
    tap(*pop.sityou_btn);
    EXPECT_EQ(plays("back"), back + 1);
    EXPECT_EQ(plays("button"), button);
    EXPECT_EQ(network->plays, 0);
  }
}

TEST_F(RewardTest, AVideoThatCannotStartPutsThePopupAway) {
  // `play` is still called and counted but reports that it did not start, so no later event would
  // arrive to close the popup.
  network->starts = false;
  enterRoom();
  rewardPop& pop = openPop();
  untilStopped(pop);
  tap(*pop.sityou_btn);
  EXPECT_EQ(network->plays, 1);
  EXPECT_FALSE(room().videoRewards->inPlayingVideo());
  EXPECT_EQ(pop._is_stat(), 0);
  // Still the topmost child: no thanks popup was put over it.
  EXPECT_EQ(room().getChildIndex(&pop), room().numChildren() - 1);
}

TEST_F(RewardTest, TheTicketConfirmationsYesStartsTheFever) {
  enterRoom();
  // Opened because its closing is the sign, below, that the fever began.
  rewardPop& pop = openPop();
  auto fiver = std::make_shared<rewardFiver>();
  room().addChild(fiver);
  fiver->_init(room());
  tap(*fiver->yes_btn);  // not open yet
  EXPECT_EQ(pop._is_stat(), 1);
  fiver->_open(3);
  tap(*fiver->yes_btn);
  EXPECT_EQ(pop._is_stat(), 0);
}

TEST_F(RewardTest, TheRoomsRemovalReleasesThePopup) {
  enterRoom();
  rewardPop& pop = openPop();
  // Holds the button beyond the popup's life, so its address is still valid for the lookup after
  // the removal. `pop` itself must not be used from there on.
  const auto close = pop.no_btn;
  hub->_remove();
  EXPECT_FALSE(room().reward_pop);
  EXPECT_FALSE(main->myClickManager->hitCheck(close.get()));
}

TEST_F(RewardTest, WhileThePopupIsOpenNothingIsCollectedAndNewBubblesAndHeartsRiseBeneathIt) {
  enterRoom();
  rewardPop& pop = openPop();
  auto b = std::make_shared<kaisyuHukidasi>();
  room().addChild(b);
  b->_init(room(), 3, 450, 300);
  // The bubble is added by hand, so the array and the count are raised together, as the later
  // count of 2 relies on.
  room().talkArray.push_back(b);
  ++room().talkCnt;
  pf::runtime().stage().pointerDown(450, 300);
  frames(2);
  // The pointer is held right on the bubble for two frames, yet its state stays 0 because the
  // popup is open.
  EXPECT_EQ(b->_is_stat(), 0);
  pf::runtime().stage().pointerUp(450, 300);
  // A new bubble and a new heart go beneath the open popup.
  room().hukidasiCnt = 1000;
  frames(1);
  ASSERT_EQ(room().talkCnt, 2);
  EXPECT_EQ(room().getChildIndex(&pop), room().numChildren() - 1);
  room().createHeart({100, 100});
  EXPECT_EQ(room().getChildIndex(&pop), room().numChildren() - 1);
}

TEST_F(RewardTest, TheBubbleTimerStandsStillWhileAVideoPlays) {
  enterRoom();
  rewardPop& pop = openPop();
  untilStopped(pop);
  tap(*pop.sityou_btn);
  ASSERT_TRUE(room().videoRewards->inPlayingVideo());
  const int count = room().hukidasiCnt;
  frames(10);
  EXPECT_EQ(room().hukidasiCnt, count);
  network->watched();
  settle();
  frames(1);
  // Counting resumes by one per frame once the video has ended, even though the thanks popup is
  // now open.
  EXPECT_EQ(room().hukidasiCnt, count + 1);
}
