// The balance meter and its picture holders and pan parts.
#include "RoomFixture.h"
#include "core/BitmapDataMaster.h"
#include "game/hakariUeHeart.h"
#include "game/hakariUeName.h"
#include "game/hakariYokoName.h"
#include "game/hidarikisyutu.h"
#include "game/migikisyutu.h"

// Checks how the balance meter turns the save into plates, hearts, a percent and a fill.
// `meterSave` writes the man and the list of points, left count and right count; a `tenbin_heart`
// draws from these when built and again on `setPer`, so the save has to be written first. Up to
// stage 3 it shows the first-half view with both pans, later a single plate. Pictures are compared
// by bitmap pointer with those of the shared bitmap master, and an empty holder has a null bitmap.
class MeterTest : public RoomTest {
 protected:
  // The save's man and heart meter.
  void meterSave(int type, int stage, int points, int left, int right) {
    man(type, stage);
    data()["meterMatome"] = pf::Value::list({points, left, right});
  }
  BitmapDataMaster& bitmaps() { return *main->bitmapDataMaster; }
  static pf::BitmapDataPtr shows(const PictureHolder& h) { return h.picture()->bitmapData(); }
  // The mask's height as a share of its full height, 0 for empty and 1 for 300 points.
  double fill(const tenbin_heart& m) { return m._mask->height() / m.maskFull; }
};

TEST_F(MeterTest, TheFirstHalfShowsTheSuccessorsPlatesAndAHeartPerLeaningAnswer) {
  struct Case {
    int points, left, right;
    // A lone heart sits at 58 from the middle on its side. Two hearts spread around that, and not
    // as mirror images: -46 and -68 on the left, 47 and 74 on the right.
    std::vector<double> leftX, rightX;  // x of the hearts shown, in order
    const char* percent;
  } cases[] = {
      {0, 0, 0, {}, {}, "0%"},
      {40, 1, 1, {-58}, {58}, "13%"},
      {40, 2, 0, {-46, -68}, {}, "13%"},
      {60, 1, 2, {-58}, {47, 74}, "20%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    meterSave(2, 1, c.points, c.left, c.right);
    tenbin_heart m;
    EXPECT_FALSE(m.kohan);
    EXPECT_TRUE(m._zenhan->visible());
    EXPECT_FALSE(m._kohan->visible());
    // The left plate is one successor of stage 1 and the right plate the other, stages 2 and 3;
    // the hearts below use the same two numbers.
    EXPECT_EQ(shows(*m.h_name), bitmaps().getHakarinoNameZenhan(2, 2));
    EXPECT_EQ(shows(*m.m_name), bitmaps().getHakarinoNameZenhan(2, 3));
    const std::pair<hakariUeHeart*, hakariUeHeart*> pans[] = {{m.h_1.get(), m.h_2.get()}, {m.m_1.get(), m.m_2.get()}};
    for (int side = 0; side < 2; ++side) {
      const auto& xs = side == 0 ? c.leftX : c.rightX;
      const auto heart = bitmaps().getHakarinoHeart(2, side == 0 ? 2 : 3);
      hakariUeHeart* hearts[] = {pans[side].first, pans[side].second};
      for (std::size_t i = 0; i < 2; ++i) {
        if (i < xs.size()) {
          EXPECT_EQ(shows(*hearts[i]), heart);
          EXPECT_EQ(hearts[i]->x(), xs[i]);
        } else {
          EXPECT_EQ(shows(*hearts[i]), nullptr);
        }
      }
    }
    EXPECT_EQ(m.per_txt->text(), c.percent);
    // The text is cut to a whole percent but the fill is not: 40 points read "13%" and fill 0.1333
    // of the height.
    EXPECT_NEAR(fill(m), c.points / 300.0, 1e-9);
  }
}

// Cut, not rounded: 20 points are 6.67 and read "6%", 299 are 99.67 and read "99%", so "100%"
// needs all 300.
TEST_F(MeterTest, ThePercentIsWholeOfThreeHundredAndTheFillFollowsThePoints) {
  struct Case {
    int points;
    const char* percent;
  } cases[] = {{20, "6%"}, {87, "29%"}, {150, "50%"}, {299, "99%"}, {300, "100%"}};
  // Stage 7 puts the meter in its second half, where a change of points alone redraws it. In the
  // first half the loop below would see no update, as the answer counts stay the same.
  meterSave(3, 7, 0, 0, 0);
  tenbin_heart m;
  for (const auto& c : cases) {
    data()["meterMatome"][0] = c.points;
    m.setPer();
    EXPECT_EQ(m.per_txt->text(), c.percent);
    EXPECT_NEAR(fill(m), c.points / 300.0, 1e-9);
  }
  EXPECT_NEAR(m._mask->height(), m.maskFull, 1e-9);
}

// The groups step up by one for three stages, starting with 4 at stage 4: stage 9 gives 4 + 5 / 3
// = 5 and stage 12 gives 4 + 8 / 3 = 6 in whole numbers.
TEST_F(MeterTest, FromStageFourOnePlateNamesTheLookGroup) {
  struct Case {
    int stage, group;
  } cases[] = {{4, 4}, {6, 4}, {7, 5}, {9, 5}, {12, 6}, {15, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    meterSave(4, c.stage, 120, 0, 0);
    tenbin_heart m;
    EXPECT_TRUE(m.kohan);
    EXPECT_FALSE(m._zenhan->visible());
    EXPECT_TRUE(m._kohan->visible());
    EXPECT_EQ(shows(*m._name), bitmaps().getHakarinoNameKohan(4, c.group));
    EXPECT_EQ(m.per_txt->text(), "40%");
  }
}

TEST_F(MeterTest, ItRedrawsOnlyWhatChangedAndTurnsToTheSecondHalfForGood) {
  meterSave(1, 3, 20, 1, 0);
  tenbin_heart m;
  // Unchanged counts in the first half: nothing is drawn, not even new points.
  m.per_txt->setText("untouched");
  data()["meterMatome"][0] = 40;
  m.setPer();
  EXPECT_EQ(m.per_txt->text(), "untouched");
  // The right count goes from 0 to 1, and this redraw also picks up the 40 points skipped before:
  // 13%.
  data()["meterMatome"][2] = 1;
  m.setPer();
  EXPECT_EQ(m.per_txt->text(), "13%");
  // No man chosen: the first half draws nothing.
  data()["humanType"] = 0;
  data()["meterMatome"][1] = 2;
  m.setPer();
  // The left count in the save is 2 by now, but the skipped draw did not record it, so the change
  // is still pending.
  EXPECT_EQ(m.lastLeft, 1);
  // An evolution to a branch head turns the view; unchanged points redraw nothing.
  data()["humanType"] = 1;
  data()["ikemenShinkodo"] = 10;
  m.setPer();
  EXPECT_TRUE(m._kohan->visible());
  EXPECT_EQ(shows(*m._name), bitmaps().getHakarinoNameKohan(3, 4));  // as made: the points did not change
  // One more point is enough to trigger the redraw, which replaces the plate with the one for man
  // 1 and group 6, as stage 10 is 4 + 6 / 3.
  data()["meterMatome"][0] = 41;
  m.setPer();
  EXPECT_EQ(shows(*m._name), bitmaps().getHakarinoNameKohan(1, 6));
  // Back to a first-half stage on the same meter: the view does not turn back.
  data()["ikemenShinkodo"] = 2;
  m.setPer();
  EXPECT_TRUE(m.kohan);
  EXPECT_FALSE(m._zenhan->visible());
}

TEST_F(MeterTest, TheHoldersStartWithTheirFirstPictureAndShowNothingForAMissingOne) {
  hakariUeHeart heart;
  hakariYokoName side;
  hakariUeName top;
  EXPECT_EQ(shows(heart), bitmaps().getHakarinoHeart(3, 2));
  EXPECT_EQ(shows(side), bitmaps().getHakarinoNameZenhan(3, 2));
  EXPECT_EQ(shows(top), bitmaps().getHakarinoNameKohan(3, 4));
  // The placeholder look is gone: one centred picture.
  ASSERT_EQ(heart.numChildren(), 1);
  EXPECT_EQ(heart.picture()->x(), -shows(heart)->width() / 2.0);
  // A pair with no picture empties the holder instead of keeping the old one, and its single
  // bitmap stays in place for the next call.
  heart._setBmp(0, 0);
  EXPECT_EQ(shows(heart), nullptr);
  heart._setBmp(1, 13);
  EXPECT_EQ(shows(heart), bitmaps().getHakarinoHeart(1, 13));
  EXPECT_EQ(heart.numChildren(), 1);
}

TEST_F(MeterTest, ThePanPartsDrawTheirHeartsOnce) {
  // From stage 2 the successors are 4 and 7, so the left part draws hearts of 4 and the right part
  // hearts of 7. Both read the save when built, so this comes first.
  meterSave(3, 2, 60, 2, 1);
  hidarikisyutu left;
  migikisyutu right;
  EXPECT_EQ(shows(*left.first), bitmaps().getHakarinoHeart(3, 4));
  EXPECT_EQ(shows(*left.second), bitmaps().getHakarinoHeart(3, 4));
  EXPECT_EQ(shows(*right.first), bitmaps().getHakarinoHeart(3, 7));
  // One answer leans right, so the second holder stays empty.
  EXPECT_EQ(shows(*right.second), nullptr);
  EXPECT_EQ(left.getChildByName("h_1"), left.first);
  EXPECT_EQ(right.getChildByName("m_2"), right.second);
  meterSave(3, 1, 0, 0, 0);
  // A new part is built for the zero counts, since the existing ones keep what they drew at
  // construction.
  hidarikisyutu none;
  EXPECT_EQ(shows(*none.first), nullptr);
  EXPECT_EQ(shows(*none.second), nullptr);
}
