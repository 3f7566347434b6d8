// The result screen after a bad or happy ending in the hub: its reveal, its buttons once the
// entrance has played, where next leads, sharing, and the save it leaves.
#include "PlayFixture.h"
#include "core/BitmapDataMaster.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"
#include "platform/TextField.h"
#include "progress/endIkemen.h"
#include "progress/resultPop.h"

class Result : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    hubParts().resultPop = [] { return std::make_shared<resultPop>(); };
    playSave();
    // No how-to-play or review prompt over the hub.
    data()["saw_asobikata"] = 1;
    data()["reviewPop"] = 1;
    enter();
  }
  // The ending recorded, its story played to the end: the result screen starts.
  resultPop& show(int no, bool bad, bool happy, bool replay = false) {
    hub->_end_set(0, no, bad, happy, replay);
    hub->_end_tukuru();
    movie().end();
    return result();
  }
  resultPop& result() { return static_cast<resultPop&>(*hub->result_pop); }
  // The cover's 1 s fade and the clip's entrance up to its last frame.
  void entrance() { frames(24 + 138); }
  pf::MovieClip& face() { return *result().next_btn; }
};

TEST_F(Result, TheCoverOfTheKindFadesForASecondThenTheEntrancePlays) {
  struct Case {
    int no;
    bool bad;
    const char* cover;
    const char* clip;
  } cases[] = {{12, true, "_black", "resultBad"}, {3, false, "_white", "resultHappy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    resultPop& r = show(c.no, c.bad, !c.bad);
    EXPECT_EQ(r.stat, 1);
    EXPECT_EQ(r.x(), 0);
    EXPECT_TRUE(r.visible());
    for (const char* layer : {"_black", "_white", "_cream"}) {
      EXPECT_EQ(r.fadeMC->getChildByName(layer)->visible(), std::string(layer) == c.cover) << layer;
    }
    EXPECT_EQ(r.getChildIndex(r.fadeMC.get()), r.numChildren() - 1);
    EXPECT_EQ(r.resultMC->x(), -100);
    EXPECT_EQ(r.resultMC->y(), -100);
    EXPECT_TRUE(pf::ArtLibrary::shared().isClip(c.clip));
    EXPECT_EQ(r.resultMC->totalFrames(), 139);
    frames(12);
    EXPECT_DOUBLE_EQ(r.fadeMC->alpha(), 0.5);
    EXPECT_EQ(r.resultMC->currentFrame(), 1);
    EXPECT_FALSE(r.resultMC->isPlaying());
    frames(12);
    EXPECT_FALSE(r.fadeMC->visible());
    EXPECT_TRUE(r.resultMC->isPlaying());
    frames(138);
    EXPECT_EQ(r.resultMC->currentFrame(), 139);
    frames(5);
    EXPECT_EQ(r.resultMC->currentFrame(), 139);
    hub->_end_kaisi();  // the hub may not start another ending under it
    hub->_remove();
    enter();
  }
}

TEST_F(Result, ItShowsTheEndingsTitlePersonalityAndPortrait) {
  struct Case {
    int no;
    bool bad;
    int type, stage, look;
  } cases[] = {
      {12, true, 1, 15, 7}, {13, true, 2, 4, 4},  // bad endings: their own stage
      {1, false, 1, 4, 4},  {6, false, 2, 7, 5},  {11, false, 3, 10, 6}, {16, false, 4, 13, 7},  // happy: the branch head
  };
  Tables& t = *main->_tables;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    resultPop& r = show(c.no, c.bad, !c.bad);
    EXPECT_EQ(r.resultMC->child<pf::TextField>("titleTxt")->text(),
              c.bad ? t.getBadEndTitleMasta(c.no, 2) : t.getHappyEndTitleMasta(c.no, 2));
    EXPECT_EQ(r.resultMC->child<pf::TextField>("seikakuTxt")->text(), t.getIkeSinkoName(c.type, c.stage));
    ASSERT_EQ(r.resultMC->child<endIkemen>("_kare"), r._kare);
    EXPECT_EQ(r._kare->picture->bitmapData(), main->bitmapDataMaster->getEndIkemen(c.type, c.look));
    EXPECT_EQ(face().currentFrame(), c.bad ? 1 : 3);
    hub->_remove();
    enter();
  }
}

TEST_F(Result, NextAndShareWaitForTheEntrancesLastFrame) {
  resultPop& r = show(12, true, false);
  frames(24 + 137);
  ASSERT_EQ(r.resultMC->currentFrame(), 138);
  tap(*r.next_btn);
  tap(*r.tw_btn);
  EXPECT_EQ(plays("button"), 0);
  EXPECT_TRUE(tweet->sent.empty());
  frames(20);
  EXPECT_FALSE(built("BadResetScene"));
  frame();
  tap(*r.tw_btn);
  EXPECT_EQ(plays("button"), 1);
  ASSERT_EQ(tweet->sent.size(), 1u);
  Tables& t = *main->_tables;
  EXPECT_EQ(tweet->sent[0], t.getBadEndTitleMasta(12, 1) + ":" + t.getBadEndTitleMasta(12, 2));
  EXPECT_EQ(tweet->pictures[0], pf::ArtLibrary::shared().bitmap("twetter_img"));
}

TEST_F(Result, TheHappyShareTakesTheHappyTable) {
  resultPop& r = show(6, false, true);
  entrance();
  tap(*r.tw_btn);
  Tables& t = *main->_tables;
  ASSERT_EQ(tweet->sent.size(), 1u);
  EXPECT_EQ(tweet->sent[0], t.getHappyEndTitleMasta(6, 1) + ":" + t.getHappyEndTitleMasta(6, 2));
}

TEST_F(Result, OutsideAReplayTheStartEndsThePendingEndingAndNextChangesScene) {
  struct Case {
    int no;
    bool bad;
    int coffee;
    const char* next;
  } cases[] = {{12, true, 1, "BadResetScene"}, {3, false, 0, "GameScene"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    data()["coffeeStat"] = 1 - c.coffee;
    resultPop& r = show(c.no, c.bad, !c.bad);
    // Right after the start, before any tap: stored, so a restart routes on from here.
    pf::Value saved = onDisk();
    EXPECT_EQ(saved["coffeeStat"].toInt(), c.coffee);
    EXPECT_EQ(saved["endNo"].toInt(), 0);
    EXPECT_FALSE(saved["is_bad"].toBool());
    EXPECT_FALSE(saved["is_happy"].toBool());
    EXPECT_FALSE(saved["is_new"].toBool());
    entrance();
    tap(*r.next_btn);
    EXPECT_EQ(plays("button"), 1);
    EXPECT_EQ(onDisk()["coffeeStat"].toInt(), c.coffee);
    frames(12);
    EXPECT_TRUE(built(c.next));
    EXPECT_EQ(r.stat, 1);
    log().calls.clear();
    // The hub stops its tune before the sound device is swapped.
    hub->_remove();
    audio = std::make_shared<pf::ManualAudio>();
    pf::setAudio(audio);
    enter();
  }
}

TEST_F(Result, AReplayedResultGoesBackToTheTreeAndLeavesTheSaveAlone) {
  struct Case {
    int no;
    bool bad;
  } cases[] = {{12, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    // The run's own ending is pending meanwhile.
    hub->_end_set(2, 5);
    data()["coffeeStat"] = 0;
    // A replay from the tree is of an ending seen before.
    data()[c.bad ? "badEndComp" : "happyEndComp"][c.no] = 1;
    main->so->flush();
    const pf::Value before = onDisk();
    resultPop& r = show(c.no, c.bad, !c.bad, true);
    EXPECT_EQ(face().currentFrame(), 2);
    entrance();
    main->soundMaster->playBGM("heya_bgm");
    partCalls().clear();
    tap(*r.next_btn);
    EXPECT_EQ(r.stat, 0);
    EXPECT_TRUE(r.fadeMC->visible());
    EXPECT_EQ(r.fadeMC->alpha(), 0);
    const std::string owari = std::string("tree._startRectan:") + (c.bad ? "1,0" : "0,1");
    frames(11);
    EXPECT_EQ(countOf(owari), 0);
    frame();
    EXPECT_EQ(countOf(owari), 1);
    EXPECT_EQ(r.x(), 3000);
    EXPECT_FALSE(r.visible());
    EXPECT_FALSE(r.resultMC);
    EXPECT_FALSE(main->myClickManager->hitCheck(r.next_btn.get()));
    EXPECT_EQ(hub->_get_endNo(), 20);
    EXPECT_EQ(treeDifference(onDisk(), before), "");
    frames(24);
    EXPECT_FALSE(built("BadResetScene"));
    EXPECT_FALSE(built("GameScene"));
  }
}
