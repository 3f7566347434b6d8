// The room's heart gauge: its drawing, the count of landing hearts, and the trigger that fades
// the room into the stage's next conversation.
#include "RoomFixture.h"
#include "core/BitmapDataMaster.h"
#include "game/charTapHeart.h"
#include "platform/TextField.h"

namespace {

class GaugeTest : public RoomTest {
 protected:
  // A man of type 2 at stage 1 with this many hearts and answered conversations.
  void gauge(int hearts, int answered) {
    man(2, 1);
    data()["kaiwa_heart"] = hearts;
    data()["num_kaiwa"] = answered;
  }
  // A heart that reaches the gauge now.
  void land() {
    auto heart = std::make_shared<charTapHeart>();
    room().addChild(heart);
    room()._HeartUp(*heart);
  }
  // Saved idle bubbles at two places that do not overlap.
  void twoBubbles() {
    data()["oboemasu_hukidasi"] = pf::Value::list(
        {pf::Value::list({pf::Value(), 3, 450, 300}), pf::Value::list({pf::Value(), 5, 480, 600})});
  }
  std::string target() { return room().nokori->text(); }
  pf::BitmapDataPtr bar() { return room().barBmp; }
};

}  // namespace

TEST_F(GaugeTest, TheTargetDividersAndFillFollowTheStagesThresholds) {
  struct Case {
    int answered, endStat;
    const char* target;
  } cases[] = {{0, 0, "/50"}, {1, 0, "/105"}, {2, 0, "/165"}, {0, 2, "/165"}, {0, 1, "/165"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "answered " << c.answered << " endStat " << c.endStat);
    gauge(33, c.answered);
    data()["endStat"] = c.endStat;
    enter();
    EXPECT_EQ(target(), c.target);
    EXPECT_EQ(room().nokori_mae->text(), "33");
    EXPECT_EQ(room().matuTime, 165);
    const double left = room().gaugeFill->x();
    EXPECT_DOUBLE_EQ(room().sikiri_1->x(), left + room().base_width * 0.30);
    EXPECT_DOUBLE_EQ(room().sikiri_2->x(), left + room().base_width * 0.64);
    EXPECT_DOUBLE_EQ(room().gaugeFill->width(), room().base_width * 0.20);
  }
  // Stage 5: 120, 260, 420; shares rounded half up (120 / 420 = 0.2857 to 0.29).
  man(2, 5);
  data()["endStat"] = 0;
  data()["num_kaiwa"] = 1;
  data()["kaiwa_heart"] = 21;  // 0.05
  enter();
  EXPECT_EQ(target(), "/260");
  EXPECT_DOUBLE_EQ(room().sikiri_1->x(), room().gaugeFill->x() + room().base_width * 0.29);
  EXPECT_DOUBLE_EQ(room().sikiri_2->x(), room().gaugeFill->x() + room().base_width * 0.62);
  EXPECT_DOUBLE_EQ(room().gaugeFill->width(), room().base_width * 0.05);
}

TEST_F(GaugeTest, TheColourBarChangesOneRedrawAfterTheCount) {
  gauge(48, 0);
  enter();
  const auto holder = room()._iroBar;
  ASSERT_EQ(holder->numChildren(), 1);
  EXPECT_EQ(bar(), main->bitmapDataMaster->getIroBar(1));
  land();
  EXPECT_EQ(room()._kaiwa_heart, 49);
  land();  // the 50th, drawn in colour 1
  EXPECT_EQ(room()._kaiwa_heart, 50);
  EXPECT_EQ(bar(), main->bitmapDataMaster->getIroBar(1));
  room().kaiwa_finish();
  EXPECT_EQ(bar(), main->bitmapDataMaster->getIroBar(2));
  EXPECT_EQ(holder->numChildren(), 1);
  auto picture = std::dynamic_pointer_cast<pf::Bitmap>(holder->getChildAt(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapData(), bar());
  EXPECT_EQ(picture->x(), -bar()->width() / 2.0);
}

TEST_F(GaugeTest, TheHeartThatReachesAThresholdTriggersItsConversationAfterTheGaugesSecondPass) {
  gauge(49, 0);
  twoBubbles();
  enter();
  frames(12);
  room().fadeMC->setAlpha(1);
  land();
  EXPECT_EQ(plays("henka"), 1);
  EXPECT_EQ(room()._is_fade(), 1);
  EXPECT_EQ(room()._num_kaiwa, 1);
  EXPECT_TRUE(room().fadeMC->visible());
  EXPECT_EQ(room().fadeMC->alpha(), 0);
  EXPECT_EQ(room().getChildIndex(room().fadeMC.get()), room().numChildren() - 1);
  EXPECT_TRUE(room().gaugeHeart->visible());
  EXPECT_TRUE(room().gaugeHikari->visible());
  // The waiting bubbles go without hearts.
  EXPECT_EQ(room().talkArray[0]->_is_stat(), 1);
  EXPECT_EQ(room().talkArray[1]->_is_stat(), 1);
  // Hearts landing meanwhile are lost; nothing of the room's own waits or buttons moves.
  land();
  EXPECT_EQ(room()._kaiwa_heart, 50);

  // The gauge heart's first pass (frames 2 to 36) changes nothing.
  frames(34);
  EXPECT_EQ(room().fadeMatiCnt, 1);
  EXPECT_EQ(room()._is_fade(), 1);
  EXPECT_TRUE(room().heartArr.empty());
  EXPECT_TRUE(room().talkArray.empty());
  // The second pass (back on 2, again to 36) starts the cover's fade: 20 frames of 0.05, the
  // first in the same frame.
  frames(34);
  EXPECT_EQ(room()._is_fade(), 2);
  EXPECT_NEAR(room().fadeMC->alpha(), 0.05, 1e-9);
  frames(18);
  EXPECT_EQ(countOf("kaiwa._start:2,1,1"), 0);
  frames(1);
  EXPECT_EQ(countOf("kaiwa._start:2,1,1"), 1);
  EXPECT_EQ(room()._is_fade(), 0);
  EXPECT_FALSE(room().fadeMC->visible());
  EXPECT_FALSE(room().gaugeHeart->visible());
  EXPECT_EQ(room().gaugeHeart->currentFrame(), 2);
  EXPECT_FALSE(room().gaugeHikari->visible());
  EXPECT_FALSE(room().feverHaikei->visible());
  // The conversation plays: no further trigger.
  frames(5);
  EXPECT_EQ(countOf("kaiwa._start:2,1,1"), 1);
}

TEST_F(GaugeTest, TheThirdConversationRecordsTheStagesEpisodeBeforeTheFade) {
  gauge(164, 2);
  data()["endNo"] = 0;
  enter();
  land();
  EXPECT_TRUE(room().sankaime);
  EXPECT_EQ(room()._num_kaiwa, 3);
  EXPECT_EQ(hub->_get_endNo(), 16);
  EXPECT_EQ(onDisk()["endNo"].toInt(), 16);
  frames(68 + 18);
  EXPECT_EQ(countOf("kaiwa._start:2,1,3"), 0);
  frames(1);
  EXPECT_EQ(countOf("kaiwa._start:2,1,3"), 1);
  EXPECT_FALSE(room().sankaime);
}

TEST_F(GaugeTest, ADecidedOutcomeCountsAndTriggersNothing) {
  gauge(164, 2);
  data()["endStat"] = 2;
  data()["oboemasu_hukidasi"] = pf::Value::list({pf::Value::list({pf::Value(), 3, 450, 300})});
  enter();
  EXPECT_EQ(target(), "/165");
  land();
  EXPECT_EQ(room()._kaiwa_heart, 164);
  EXPECT_EQ(room()._is_fade(), 0);
  // A collection still vanishes and sends its heart, but the save's count stays.
  frames(12);
  pf::runtime().stage().pointerDown(450, 300);
  frames(1);
  EXPECT_EQ(room().talkArray[0]->_is_stat(), 1);
  EXPECT_EQ(data()["kaiwa_heart"].toInt(), 164);
  frames(6);
  EXPECT_EQ(room().heartArr.size(), 1u);
}

TEST_F(GaugeTest, ARoomThatStartsWithTheCountReachedTriggersAtItsStart) {
  struct Case {
    int hearts, answered, triggered;  // 0: none
  } cases[] = {{50, 0, 1}, {110, 1, 2}, {104, 1, 0}, {200, 0, 1}, {170, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hearts << " hearts, " << c.answered << " answered");
    gauge(c.hearts, c.answered);
    data()["endNo"] = 0;
    const int henka = plays("henka");
    enter();
    EXPECT_EQ(room()._is_fade(), c.triggered ? 1 : 0);
    EXPECT_EQ(room()._num_kaiwa, c.triggered ? c.triggered : c.answered);
    EXPECT_EQ(plays("henka"), henka + (c.triggered ? 1 : 0));
  }
}

TEST_F(GaugeTest, TheFadeWaitsForTheSecondPassOnly) {
  gauge(50, 0);
  enter();
  ASSERT_EQ(room()._is_fade(), 1);
  room()._fadeKaisi();
  EXPECT_EQ(room()._is_fade(), 1);
  room()._fadeKaisi();
  EXPECT_EQ(room()._is_fade(), 2);
  EXPECT_EQ(room().fadeMatiCnt, 0);
  // Passes outside fade stage 1 are ignored.
  room()._fadeKaisi();
  EXPECT_EQ(room()._is_fade(), 2);
  EXPECT_EQ(room().fadeMatiCnt, 0);
}

TEST_F(GaugeTest, AnEvolutionStartsTheCountAgainAtTheNewStagesThresholds) {
  gauge(120, 2);
  data()["ikemenShinkodo"] = 2;  // 65, 140, 220
  enter();
  EXPECT_EQ(target(), "/220");
  data()["num_kaiwa"] = 0;
  data()["ikemenShinkodo"] = 4;  // 90, 190, 290
  room().meterCntReset();
  EXPECT_EQ(room()._kaiwa_heart, 0);
  EXPECT_EQ(onDisk()["kaiwa_heart"].toInt(), 0);
  EXPECT_EQ(target(), "/90");
  EXPECT_EQ(room().matuTime, 290);
  EXPECT_EQ(room().gaugeFill->width(), 0);
}
