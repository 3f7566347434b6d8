// The result meter through a real conversation: when it opens, counts, holds and closes, the
// band, heart and sounds of each grade, and the percent it shows.
#include "ConversationFixture.h"
#include "game/hakariUeHeart.h"
#include "game/hakariYokoName.h"
#include "game/hidarikisyutu.h"
#include "game/migikisyutu.h"

// Two steps that must follow each other: openMeter plays a conversation up to the tap that opens
// the meter, then run() steps frame by frame until the player stops and notes on which loop each
// thing first happened. The tests compare these loops with the expected timing and the points with
// the stored ones.
class ResultMeter : public ConversationTest {
 protected:
  // Answer k of conversation 1, through its branch, up to the tap that opens the meter.
  meterEffect& openMeter(int type, int stage, int k) {
    miniKaiwa& p = talk(type, stage, 1);
    pastTheCover();
    toTheChoice();
    // The answer is chosen by a direct call, so no heart has to be unlocked or hit.
    p.selectButton(k);
    frames(main->fps + 1);
    // Taps go on through the branch only while the meter is idle; the tap that opens it ends the
    // loop, so none lands on the open meter.
    for (int i = 0; i < 60 && p._meterMC && p._meterMC->step == meterEffect::kIdle; ++i) tapText();
    // This shared pointer keeps the meter alive after its player drops it, so that tests can still
    // read it when run() is over.
    meter = p._meterMC;
    EXPECT_EQ(meter->step, meterEffect::kOpening);
    EXPECT_TRUE(meter->visible());
    // Clears the conversation's sounds, so the timeline lists only the meter's own.
    effectsPlayed();
    return *meter;
  }
  // What happened on which loop, counted from the first loop the meter stands open (loop 1).
  struct Timeline {
    int obi = 0, bandPlays = 0, scalePlays = 0, counting = 0, firstPoint = 0, lastPoint = 0, closing = 0, closed = 0;
    int heartFades = 0;
    std::vector<std::string> sounds;
    int points = 0;
  };
  Timeline run() {
    Timeline t;
    int loop = 0;
    int points = meter->shownPoints;
    for (int f = 0; f < 400 && player().stat == 1; ++f) {
      frame();
      // The frame that reaches kOpenFrame is itself loop 1; until then loop stays 0.
      if (loop == 0 && meter->currentFrame() == meterEffect::kOpenFrame) loop = 1;
      else if (loop > 0) ++loop;
      for (const std::string& s : effectsPlayed()) {
        t.sounds.push_back(s);
        if (s == "obi") t.obi = loop;
      }
      // The test for 0 keeps the first loop only; later loops on which the band still plays change
      // nothing.
      if (!t.bandPlays && meter->band && meter->band->isPlaying()) t.bandPlays = loop;
      if (!t.scalePlays && !meter->kohan && meter->effectClip->isPlaying()) t.scalePlays = loop;
      if (!t.counting && meter->step == meterEffect::kCounting) t.counting = loop;
      if (meter->shownPoints != points) {
        if (!t.firstPoint) t.firstPoint = loop;
        // Overwritten at each change, so the loop of the final point remains.
        t.lastPoint = loop;
        points = meter->shownPoints;
      }
      if (!t.closing && meter->currentFrame() == meterEffect::kCloseFrame) t.closing = loop;
      if (!t.heartFades && player().selectHeartFlg == 2) t.heartFades = loop;
      if (player().stat == 0) t.closed = loop;
      if (loop == 30) {
        // The meter lies over the text window and the skip button.
        const int idx = player()._idx;
        // Loop 30 lies before the count in both timelines checked here, so the meter is surely
        // open. Neither tap may reach what lies beneath, so the row and the player's state stay as
        // they were.
        tapText();
        tapOn(*view().skip_btn);
        EXPECT_EQ(player()._idx, idx);
        EXPECT_EQ(player().stat, 1);
      }
    }
    t.points = points;
    return t;
  }
  std::shared_ptr<meterEffect> meter;
};

TEST_F(ResultMeter, FromStage4TheBandAndObiOpenItAndTwentyPointsCountAfterTwoSeconds) {
  enter(1, 4, 100);
  // Stage 4, conversation 1 has index (4 - 1) * 3 + 1 = 10, and 3 is the answer chosen next.
  data()["miniKaiwaComp"][1][10][3] = 1;  // the skip button shows beneath the meter
  openMeter(1, 4, 3);
  EXPECT_EQ(meter->shownPoints, 100);
  ASSERT_TRUE(meter->heartClip);
  EXPECT_EQ(meter->heartClip->currentFrame(), 2);
  EXPECT_FALSE(meter->heartClip->isPlaying());
  const Timeline t = run();
  EXPECT_EQ(t.obi, 1);
  EXPECT_EQ(t.bandPlays, 1);
  EXPECT_EQ(t.counting, 48);
  EXPECT_EQ(t.firstPoint, 49);
  // One point a loop from 49 to 68 makes twenty, 100 to 120. The hold of 24 loops then puts the
  // closing on loop 92, and 22 more frames put the end on 114.
  EXPECT_EQ(t.lastPoint, 68);
  EXPECT_EQ(t.points, 120);
  EXPECT_EQ(t.closing, 92) << "a second's hold";
  EXPECT_EQ(t.heartFades, 92);
  EXPECT_EQ(t.closed, 114) << "frames 27 to 49";
  EXPECT_EQ(t.sounds, (std::vector<std::string>{"obi", "kaitoMaru"}));
  EXPECT_FALSE(meter->visible());
  EXPECT_FALSE(player()._meterMC) << "dropped by its player";
  EXPECT_EQ(player().getChildIndex(meter.get()), -1);
}

TEST_F(ResultMeter, AGoodAnswerCountsTenPointsWithoutAHeart) {
  enter(1, 4, 100);
  openMeter(1, 4, 1);
  EXPECT_FALSE(meter->heartClip);
  const Timeline t = run();
  EXPECT_EQ(t.firstPoint, 49);
  // Ten points at one a loop: loops 49 to 58.
  EXPECT_EQ(t.lastPoint, 58);
  EXPECT_EQ(t.points, 110);
  EXPECT_EQ(t.sounds, (std::vector<std::string>{"obi", "kaitoSankaku"}));
}

// A bad answer with 15 points before it counts down to 0 and holds there.
TEST_F(ResultMeter, ABadAnswerCountsDownAndNeverBelowZero) {
  enter(1, 4, 15);
  openMeter(1, 4, 2);
  const Timeline t = run();
  EXPECT_EQ(t.firstPoint, 49);
  // Loops 49 to 63 are fifteen steps, one for each point there was.
  EXPECT_EQ(t.lastPoint, 63) << "fifteen points down, then it stays at 0";
  EXPECT_EQ(t.points, 0);
  EXPECT_EQ(data()["meterMatome"][0].toInt(), 0);
  EXPECT_EQ(meter->per->text(), "0%");
  EXPECT_EQ(t.sounds, (std::vector<std::string>{"obi", "kaitoBatu"}));
}

TEST_F(ResultMeter, AtStages1To3TheScalePlaysAfterASecondAndTheCountASecondAfterItsEnd) {
  enter(2, 1);
  openMeter(2, 1, 1);
  EXPECT_EQ(meter->clipName, "heikohidariEffect");
  ASSERT_TRUE(meter->h_name && meter->m_name);
  EXPECT_EQ(meter->effectClip->currentFrame(), 1);
  EXPECT_FALSE(meter->effectClip->isPlaying());
  const Timeline t = run();
  EXPECT_EQ(t.obi, 0);
  EXPECT_EQ(t.scalePlays, 24);
  // The scale leaves frame 1 on loop 24 and needs 23 more loops for frame 24, hence 47. The loops
  // 47 to 70 are the 24 it stands there, and the points follow from 71.
  EXPECT_EQ(t.counting, 70) << "the scale reaches its frame 24 on loop 47 and stands there 24 loops";
  EXPECT_EQ(t.firstPoint, 71);
  EXPECT_EQ(t.lastPoint, 90);
  EXPECT_EQ(t.points, 20);
  EXPECT_EQ(t.sounds, (std::vector<std::string>{"kaitoMaru"}));
  EXPECT_EQ(meter->effectClip->currentFrame(), meterEffect::kScaleFrame);
}

// The plates show the man's successors; the falling heart is the chosen side's.
TEST_F(ResultMeter, TheScaleShowsTheSuccessorsAndTheHeartOfTheChosenSide) {
  enter(3, 1, 20, 1, 0);
  openMeter(3, 1, 2);
  EXPECT_EQ(meter->clipName, "hidariheikoEffect");
  EXPECT_EQ(meter->effectClip->getChildByName("h_name"), meter->h_name);
  EXPECT_EQ(meter->effectClip->getChildByName("m_name"), meter->m_name);
  const auto plate = [](const hakariYokoName& p) { return p.picture()->bitmapData(); };
  EXPECT_EQ(plate(*meter->h_name), pf::ArtLibrary::shared().bitmap("hakariNameZ_3_2"));
  EXPECT_EQ(plate(*meter->m_name), pf::ArtLibrary::shared().bitmap("hakariNameZ_3_3"));
  // The pans ride on the beam with the hearts of the answers before this one: one on the left.
  ASSERT_TRUE(meter->hidariPan && meter->migiPan);
  // The beam is their parent, so the pans move with it when it tilts.
  EXPECT_EQ(meter->hidariPan->parent(), meter->effectClip->getChildByName("_beam").get());
  EXPECT_EQ(meter->hidariPan->first->picture()->bitmapData(), pf::ArtLibrary::shared().bitmap("hakariHeart_3_2"));
  // A heart without bitmap data is an empty place on the pan.
  EXPECT_FALSE(meter->hidariPan->second->picture()->bitmapData());
  EXPECT_FALSE(meter->migiPan->first->picture()->bitmapData());
  const auto holder = meter->effectClip->child<pf::DisplayObjectContainer>("fallhaert");
  // Exactly one heart may fall, and it sits at the holder's origin so that the holder's own
  // movement carries it.
  ASSERT_EQ(holder->numChildren(), 1);
  const auto heart = std::dynamic_pointer_cast<pf::Bitmap>(holder->getChildAt(0));
  ASSERT_TRUE(heart);
  EXPECT_EQ(heart->bitmapData(), pf::ArtLibrary::shared().bitmap("hakariHeart_3_3"));
  EXPECT_EQ(pf::Point(heart->x(), heart->y()), pf::Point(0, 0));
}

TEST_F(ResultMeter, ThePercentIsTheWholeNumberOfPointsTimes100Over300) {
  enter(1, 4);
  miniKaiwa& p = talk(1, 4, 1);
  // 299 points are 99.67 percent and show as 99%, so the number is cut off, not rounded. The
  // mask's height keeps the exact fraction.
  for (const auto& [points, shown] : {std::pair{100, "33%"}, {299, "99%"}, {87, "29%"}, {0, "0%"}, {300, "100%"}}) {
    data()["meterMatome"][0] = points;
    // A fresh meter for each case, made after the points are stored, since _init takes the text
    // and the mask from them.
    meterEffect m;
    m._init(meterEffect::kSecondHalf, p);
    EXPECT_EQ(m.per->text(), shown) << points;
    EXPECT_NEAR(m.mask->height(), m.fullHeight * points / 300.0, 1e-6);
  }
}
