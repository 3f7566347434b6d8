// The room in the whole program: entered through the scene controller, left by closing the
// window.
#include "ProgramFixture.h"
#include "ProgramRun.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "platform/Amf3.h"
#include "services/treeRectanAd.h"
#include "story/ConversationView.h"
#include "story/kaiwaHeartMC1.h"
#include "story/meterEffect.h"
#include "story/miniKaiwa.h"

class Room : public Program {
 protected:
  // A man chosen, the opening done and every prompt seen; the hub entered as the title does.
  GameScene& enter() {
    programrun::pastTheOpening(main->so->data, 4, 2);
    programrun::promptsSeen(main->so->data);
    programrun::startHub(*main);
    frames(26);
    auto hub = programrun::liveHub(*main);
    EXPECT_TRUE(hub);
    return *hub;
  }
  pf::Value onDisk() {
    files->waitIdle();
    return pf::amf3::decode(files->read("dov_prim").bytes).value;
  }
};

TEST_F(Room, OnlyTheFirstRoomOfALaunchGreetsAndPlaysTheRoomTune) {
  frames(15);
  GameScene& first = enter();
  EXPECT_TRUE(first.heyaScene->okaeriHukidasi->visible());
  EXPECT_EQ(main->soundMaster->nowBGM(), "heya_bgm");
  EXPECT_EQ(main->interAdFlg, 1);
  EXPECT_FALSE(first.fadeMC);
  main->soundMaster->stopBGM();
  GameScene& second = enter();
  EXPECT_FALSE(second.heyaScene->okaeriHukidasi->visible());
  ASSERT_TRUE(second.fadeMC);
  // The stand-in ad layer finds no page, fades out and plays the tune.
  frames(21);
  EXPECT_FALSE(second.fadeMC->visible());
}

TEST_F(Room, AWindowClosedInTheRoomKeepsTheRoomState) {
  frames(15);
  GameScene& hub = enter();
  hub.heyaScene->_kaiwa_heart = 21;
  frames(48);
  const double gameClock = hub._gsNowTime;
  const double taps = hub.heyaScene->kigenTap;
  pf::lifeCycle().reportQuitRequest();
  const pf::Value saved = onDisk();
  EXPECT_EQ(saved["tyudan_time"].toDouble(), gameClock);
  EXPECT_GT(saved["tyudan_time"].toDouble(), 0);
  EXPECT_EQ(saved["kaiwa_heart"].toInt(), 21);
  EXPECT_EQ(saved["kigenLevel"].toInt(), 5);
  // Drained a little from 138 while the room ran, kept with its fraction.
  EXPECT_LT(taps, 138);
  EXPECT_EQ(saved["kigenTap"].toDouble(), taps);
  EXPECT_TRUE(saved["oboemasu_hukidasi"].isList());
}

TEST_F(Room, HandsOffABubbleComesEveryTwoSecondsAtTheTopMoodUntilTwentyAreOpen) {
  frames(15);
  HeyaScene& room = *enter().heyaScene;
  ASSERT_EQ(room.kigenLevel, 5);
  const auto barHeight = [&] { return room.getChildByPath("footer._hitorigoto._mask")->height(); };
  // From one bubble to the next: 48 frames, the bar rising meanwhile.
  while (room.talkCnt == 0) frames(1);
  for (int n = 2; n <= HeyaScene::HUKIDASI_MAX; ++n) {
    SCOPED_TRACE(n);
    frames(24);
    EXPECT_NEAR(barHeight(), room.hitoribase_height / 2, 1e-9);
    frames(23);
    EXPECT_EQ(room.talkCnt, n - 1);
    frames(1);
    EXPECT_EQ(room.talkCnt, n);
  }
  // Twenty open: the timer stands at 0 and the bar is full.
  frames(100);
  EXPECT_EQ(room.talkCnt, 20);
  EXPECT_EQ(room.hukidasiCnt, 0);
  EXPECT_DOUBLE_EQ(barHeight(), room.hitoribase_height);
  // One collected and vanished: the timer runs again.
  room.talkArray[0]->_start();
  frames(6);
  EXPECT_EQ(room.talkCnt, 19);
  frames(47);
  EXPECT_EQ(room.talkCnt, 19);
  frames(1);
  EXPECT_EQ(room.talkCnt, 20);
}

// A full gauge through the program's own conversation player: the room fades into the stage's
// first conversation, the answer is counted, and the close hands back through the hub's gauge
// redraw and the room's state save into a fresh hub waiting for the second one.
TEST_F(Room, AGaugeThatReachesItsFirstThresholdPlaysTheFirstConversationAndTheNextRoomWaitsForTheSecond) {
  frames(15);
  main->so->data["kaiwa_heart"] = 65;  // stage 2: 65, 140, 220
  main->so->data["num_kaiwa"] = 0;
  main->so->data["saw_henkaMeter"] = 1;
  GameScene& hub = enter();
  HeyaScene& room = *hub.heyaScene;
  EXPECT_EQ(room._is_fade(), 1);
  EXPECT_EQ(room._num_kaiwa, 1);
  for (int i = 0; i < 120 && !hub.mini_kaiwa; ++i) frames(1);
  auto player = std::dynamic_pointer_cast<miniKaiwa>(hub.mini_kaiwa);
  ASSERT_TRUE(player);
  EXPECT_EQ(player->stat, 1);
  EXPECT_EQ(room._is_fade(), 0);
  // Through the rows to the choice, the first heart, the result meter.
  const auto tap = [](const pf::DisplayObject& target) {
    const pf::Rect b = target.getBounds(nullptr);
    pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  };
  ConversationView& v = player->view();
  frames(100);
  for (int i = 0; i < 40 && !player->_select_tyu; ++i) tap(*v.panel._touch_erea);
  ASSERT_TRUE(player->_select_tyu);
  frames(20);
  tap(*v.heartMC1);
  frames(25);
  for (int i = 0; i < 40 && player->_meterMC && player->_meterMC->step == 0; ++i) tap(*v.panel._touch_erea);
  for (int i = 0; i < 600 && player->stat == 1; ++i) frames(1);
  ASSERT_EQ(player->stat, 0);
  // The close saved the room: the answer counted, the hearts kept.
  const pf::Value& data = main->so->data;
  EXPECT_EQ(data["num_kaiwa"].toInt(), 1);
  EXPECT_EQ(data["kaiwa_heart"].toInt(), 65);
  EXPECT_EQ(room.nokori->text(), "/140");
  frames(40);
  auto next = programrun::liveHub(*main);
  ASSERT_TRUE(next);
  ASSERT_NE(next.get(), &hub);
  EXPECT_EQ(next->heyaScene->_is_fade(), 0);
  EXPECT_EQ(next->heyaScene->nokori->text(), "/140");
  EXPECT_EQ(next->heyaScene->nokori_mae->text(), "65");
}
