// The room in the whole program: entered through the scene controller, left by closing the
// window.
#include "ProgramFixture.h"
#include "core/Pro.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "game/HeyaScene.h"
#include "platform/Amf3.h"
#include "services/treeRectanAd.h"

class Room : public Program {
 protected:
  // A man chosen, the opening done and every prompt seen; the hub entered as the title does.
  GameScene& enter() {
    pf::Value& data = main->so->data;
    data["op"] = 1;
    data["resetOp"] = 1;
    data["humanType"] = 4;
    data["ikemenShinkodo"] = 2;
    data["saw_asobikata"] = 1;
    data["reviewPop"] = 1;
    main->pro->_start();
    main->sceneController->toScene("GameScene");
    frames(26);
    auto hub = std::dynamic_pointer_cast<GameScene>(main->sceneController->getStartScene());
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
  pf::lifeCycle().reportQuitRequest();
  const pf::Value saved = onDisk();
  EXPECT_EQ(saved["tyudan_time"].toDouble(), gameClock);
  EXPECT_GT(saved["tyudan_time"].toDouble(), 0);
  EXPECT_EQ(saved["kaiwa_heart"].toInt(), 21);
  EXPECT_EQ(saved["kigenLevel"].toInt(), 5);
  EXPECT_EQ(saved["kigenTap"].toDouble(), 138);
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
