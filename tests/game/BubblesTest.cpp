// The room's monologue bubbles: choice of monologue and spot, the saved list, collection by
// the finger, the vanish, and the hearts they send to the gauge.
#include <array>
#include <map>

#include "RoomFixture.h"
#include "core/BitmapDataMaster.h"
#include "game/FlightPath.h"
#include "game/charTapHeart.h"
#include "game/kaisyuHukidasi.h"
#include "platform/Stage.h"
#include "platform/ValueJson.h"
#include "services/hukidasiAd.h"

namespace {

// Places of saved bubbles that do not overlap: monologue, x, y.
constexpr std::array<double, 3> kSpot1{6, 320, 270};  // spot 1
constexpr std::array<double, 3> kSpot3{1, 140, 600};  // spot 3
constexpr std::array<double, 3> kSpot4{3, 450, 300};  // spot 4, overlaps spot 1
constexpr std::array<double, 3> kSpot5{5, 480, 600};  // spot 5

// Fixture for the bubble tests on top of the room fixture. A test writes its saved bubbles first
// and then calls enter(), because the room reads the list while it starts. Pointer helpers act
// between frames, so a collection shows after the next frame step.
class BubbleTest : public RoomTest {
 protected:
  // The bubbles the next room restores.
  void saved(std::initializer_list<std::array<double, 3>> bubbles) {
    // An entry has four slots: an unused null, the monologue number, x and y.
    pf::Value list = pf::Value::list();
    // The cast keeps the monologue an integer beside the two doubles. A number kept as text counts
    // as damage when the room restores the list.
    for (const auto& b : bubbles) list.push(pf::Value::list({pf::Value(), static_cast<int>(b[0]), b[1], b[2]}));
    data()["oboemasu_hukidasi"] = list;
  }
  // The reference holds while the bubble is in talkArray; at() throws once the index is gone. A
  // test that looks at a bubble after its vanish has to keep the shared pointer instead.
  kaisyuHukidasi& bubble(std::size_t i) { return *room().talkArray.at(i); }
  pf::Stage& stage() { return pf::runtime().stage(); }
  // Slot 0 of the array is the monologue, so the point is in slots 1 and 2.
  void press(const std::array<double, 3>& at) { stage().pointerDown(at[1], at[2]); }
  void move(const std::array<double, 3>& at) { stage().pointerMove(at[1], at[2]); }
  // The spot counts 1 to 5.
  std::array<int, 5> spots() {
    // Slot 0 belongs to no spot and is left out, so element 0 of the result is spot 1.
    const auto& c = room().hukidasiZentaisu;
    return {c[1], c[2], c[3], c[4], c[5]};
  }
};

}  // namespace

// Spot 1 has monologue 6, spot 2 has 8, spot 3 has 1 and 2, spot 4 has 3 and 4, spot 5 has 5 and
// 7. The draw is even among the monologues of the tied spots, not among the spots: with spots 2
// and 3 tied, 8 comes up in a third of the draws, not in half.
TEST_F(BubbleTest, ANewBubbleTakesTheLeastSpotAndDrawsAmongTiedSpots) {
  // A fixed seed keeps the measured shares the same from run to run.
  pf::seedRandom(16);
  struct Case {
    // Indexed by spot, with 100 as a filler in slot 0. The last case has its least count at 1, so
    // the choice compares the counts and does not look for a zero.
    kaisyuHukidasi::SpotCounts counts;
    std::map<int, double> share;  // monologue: expected share of the draws
  } cases[] = {
      {{100, 0, 1, 1, 1, 1}, {{6, 1.0}}},
      {{100, 1, 0, 0, 1, 1}, {{8, 1.0 / 3}, {1, 1.0 / 3}, {2, 1.0 / 3}}},
      {{100, 0, 0, 0, 0, 0}, {{1, 0.125}, {2, 0.125}, {3, 0.125}, {4, 0.125}, {5, 0.125}, {6, 0.125}, {7, 0.125}, {8, 0.125}}},
      {{100, 2, 2, 2, 2, 1}, {{5, 0.5}, {7, 0.5}}},
  };
  // With 4000 draws a share of one half has a standard error of about 0.008, so the tolerance of
  // 0.03 is nearly four of them.
  constexpr int kDraws = 4000;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counts[1] << c.counts[2] << c.counts[3] << c.counts[4] << c.counts[5]);
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[kaisyuHukidasi::chooseMonologue(c.counts)];
    // Has to come before the next loop: seen[no] there inserts a missing monologue with 0 and
    // would change the size. An equal size also rules out monologues that the case does not list.
    EXPECT_EQ(seen.size(), c.share.size());
    for (const auto& [no, share] : c.share) EXPECT_NEAR(seen[no] / double(kDraws), share, 0.03) << "monologue " << no;
  }
  // Spot 5 alone: an even draw of 1 to 100 gives 5, an odd one 7.
  draws({40, 41});
  // The two calls use up the queued draws in order, 40 and then 41, so they cannot change places.
  EXPECT_EQ(kaisyuHukidasi::chooseMonologue({100, 1, 1, 1, 1, 0}), 5);
  EXPECT_EQ(kaisyuHukidasi::chooseMonologue({100, 1, 1, 1, 1, 0}), 7);
}

TEST_F(BubbleTest, ABubbleShowsItsMonologueInItsSpotsBoxAndCountsItsSpot) {
  man(3, 5);
  enter();
  // Every draw at the top of its range: monologue 8 (spot 2) at the box's far corner.
  draws({});
  // One frame short of the interval, so the single step below makes the bubble.
  room().hukidasiCnt = 6 * main->fps - 1;  // level 5: 6 s a bubble
  frames(1);
  ASSERT_EQ(room().talkCnt, 1);
  kaisyuHukidasi& b = bubble(0);
  EXPECT_EQ(b._konkaiNo(), 8);
  EXPECT_EQ(b.x(), 206);
  EXPECT_EQ(b.y(), 413);
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 1, 0, 0, 0}));
  // A new bubble goes on top of what the room already shows.
  EXPECT_EQ(room().getChildIndex(&b), room().numChildren() - 1);
  const auto picture = std::dynamic_pointer_cast<pf::Bitmap>(b._yurayura->getChildAt(0));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->bitmapData(), main->bitmapDataMaster->getHitorigoto(3, 5, 8));
  // Half the width to the left centres the picture across the holder, so the bubble's x is the
  // middle of its picture.
  EXPECT_EQ(picture->x(), -picture->bitmapData()->width() / 2.0);
  // The counter starts again from 0 with the new bubble.
  EXPECT_EQ(room().hukidasiCnt, 0);
  // Its timeline pops it up and holds at 12.
  frames(20);
  EXPECT_EQ(b.currentFrame(), 12);
}

// The first half sends one bubble through restore and save; the second feeds the room damaged
// lists and counts what survives.
TEST_F(BubbleTest, SavedBubblesComeBackWhereTheyWereAndDamagedEntriesAreLeftOut) {
  saved({kSpot4});
  enter();
  ASSERT_EQ(room().talkCnt, 1);
  EXPECT_EQ(bubble(0)._konkaiNo(), 3);
  EXPECT_EQ(bubble(0).x(), 450);
  EXPECT_EQ(bubble(0).y(), 300);
  // The save holds no spot counts. They are built up again from the restored monologue: 3 belongs
  // to spot 4.
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 0, 0, 1, 0}));
  // The state save writes them back in their order.
  room().soTyudanSyori();
  EXPECT_EQ(pf::toJsonText(data()["oboemasu_hukidasi"], -1), "[[null,3,450.0,300.0]]");

  // A valid entry to stand before or after a damaged one, which shows that a bad entry does not
  // take its neighbours with it.
  const pf::Value good = pf::Value::list({pf::Value(), 5, 480, 600});
  struct Case {
    const char* what;
    pf::Value list;
    // Bubbles in the room afterwards. The last case has 30 valid entries, of which 20 come back,
    // so the list is cut at 20.
    int restored;
  } cases[] = {
      {"monologue 9", pf::Value::list({good, pf::Value::list({pf::Value(), 9, 1, 1})}), 1},
      {"monologue 0", pf::Value::list({pf::Value::list({pf::Value(), 0, 1, 1}), good}), 1},
      {"monologue as text", pf::Value::list({pf::Value::list({pf::Value(), "3", 1, 1})}), 0},
      {"x as text", pf::Value::list({pf::Value::list({pf::Value(), 3, "a", 1}), good}), 1},
      {"y missing", pf::Value::list({pf::Value::list({pf::Value(), 3, 1}), good}), 1},
      {"not a list", pf::Value::list({7, good}), 1},
      {"the key no list", pf::Value(5), 0},
      {"30 entries", pf::Value::filledList(30, good), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data()["oboemasu_hukidasi"] = c.list;
    // The capture has to surround enter(), since the message is written while the room restores
    // the list.
    testing::internal::CaptureStderr();
    enter();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(room().talkCnt, c.restored);
    // One line for the whole list, not one for each entry: the 30-entry case drops ten and still
    // reports once.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("oboemasu_hukidasi"), std::string::npos);
  }
}

TEST_F(BubbleTest, AMissingMonologuePictureLeavesTheHolderEmptyAndTheBubbleWorks) {
  enter();
  // A type the art has no monologues for.
  data()["humanType"] = 9;
  auto b = std::make_shared<kaisyuHukidasi>();
  room().addChild(b);
  // Counting the spot is part of _init: the count rises although this bubble was not put into
  // talkArray.
  b->_init(room(), 4, 450, 300);
  EXPECT_EQ(b->_yurayura->numChildren(), 0);
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 0, 0, 1, 0}));
  // Starts the vanish directly, without a finger. Six steps take its clip from frame 1 to frame 7,
  // where the bubble hides, gives its spot back and sends its heart.
  b->_start();
  frames(6);
  EXPECT_FALSE(b->visible());
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_EQ(room().heartArr.size(), 1u);
}

TEST_F(BubbleTest, AHeldFingerCollectsEveryIdleBubbleUnderItAlsoLaterOnes) {
  saved({kSpot1, kSpot4});  // overlapping at (400, 280)
  enter();
  frames(12);
  stage().pointerDown(400, 280);
  frames(1);
  EXPECT_EQ(bubble(0)._is_stat(), 1);
  EXPECT_EQ(bubble(1)._is_stat(), 1);
  // The saved count rises at the collection itself. The room's own _kaiwa_heart follows later,
  // when the heart has landed and faded.
  EXPECT_EQ(data()["kaiwa_heart"].toInt(), 2);
  EXPECT_EQ(room().ikkiniKesitakazu, 2);
  // Once both are gone, a new bubble that comes up under the finger goes the same way.
  frames(7);
  ASSERT_EQ(room().talkCnt, 0);
  draws({});  // monologue 8 at (206, 413)
  // The finger moves without a release, so this is still the same press and its count goes on from
  // 2 to 3.
  stage().pointerMove(206, 413);
  room().hukidasiCnt = 6 * main->fps - 1;
  frames(1);
  ASSERT_EQ(room().talkCnt, 1);
  // The frame that makes a bubble leaves it idle; the next one finds it under the finger.
  EXPECT_EQ(bubble(0)._is_stat(), 0);
  frames(1);
  EXPECT_EQ(bubble(0)._is_stat(), 1);
  EXPECT_EQ(room().ikkiniKesitakazu, 3);
  // A collected bubble is not collected again.
  EXPECT_EQ(data()["kaiwa_heart"].toInt(), 3);
  frames(1);
  EXPECT_EQ(data()["kaiwa_heart"].toInt(), 3);
}

// Collection tests the finger's place once in a frame step. Moves between two steps overwrite each
// other, and a bubble that was merely passed over stays until the finger is on it at a step.
TEST_F(BubbleTest, ASlidingFingerCollectsAlongItsPathOnePointAFrame) {
  saved({kSpot1, kSpot3, kSpot5});
  enter();
  frames(12);
  press(kSpot1);
  frames(1);
  // Over spot 3 and on to spot 5 between two frames: only where the finger is at the frame.
  move(kSpot3);
  move(kSpot5);
  frames(1);
  EXPECT_EQ(bubble(0)._is_stat(), 1);
  EXPECT_EQ(bubble(1)._is_stat(), 0);
  EXPECT_EQ(bubble(2)._is_stat(), 1);
  move(kSpot3);
  frames(1);
  EXPECT_EQ(bubble(1)._is_stat(), 1);
  // Three in one press earn the speech-bubble ad's flag at the release.
  EXPECT_FALSE(room().ikkinikietakaraAd);
  // The count of the press is judged here. Until the release the flag stays false, even with three
  // bubbles collected.
  stage().pointerUp(kSpot3[1], kSpot3[2]);
  EXPECT_TRUE(room().ikkinikietakaraAd);
}

// Each way of leaving has to end the press at once. Otherwise the next frame step would still
// collect at the last point inside the room.
TEST_F(BubbleTest, APressThatLeavesTheRoomStopsCollecting) {
  struct Case {
    const char* how;
    std::function<void()> leave;
  } cases[] = {
      {"the pointer leaves the window", [this] { stage().pointerLeave(); }},
      {"the pointer moves off the room", [this] { stage().pointerMove(700, 300); }},
      {"the app is suspended", [this] { hub->_chudan(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    saved({kSpot5});
    enter();
    frames(12);
    press(kSpot5);
    c.leave();
    // Checked before a frame runs: the handler clears the flag itself and does not leave it to the
    // next step.
    EXPECT_FALSE(room().touchFlg);
    // The release comes outside; nothing is collected at the point the press left.
    stage().pointerUp(700, 300);
    frames(3);
    EXPECT_EQ(bubble(0)._is_stat(), 0);
  }
}

TEST_F(BubbleTest, NothingIsCollectedWhileTheNoticeIsOpenOrAConversationIsBeingTriggered) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
  } cases[] = {
      {"notice", [this] { data()["endNo"] = 16; }},
      {"fade", [this] { data()["kaiwa_heart"] = 50; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both values are reset because the cases share one save, and the first case's pending ending
    // would otherwise still be there in the second.
    data()["endNo"] = 0;
    data()["kaiwa_heart"] = 0;
    c.setUp();
    enter();
    // The notice drops the saved list: a bubble made here.
    auto b = std::make_shared<kaisyuHukidasi>();
    room().addChild(b);
    b->_init(room(), 3, 450, 300);
    room().talkArray.push_back(b);
    // talkCnt has to equal the length of talkArray. _init does not enter the bubble in either, so
    // a bubble made by hand needs both lines.
    ++room().talkCnt;
    press(kSpot4);
    frames(2);
    EXPECT_EQ(b->_is_stat(), 0);
    EXPECT_EQ(room().ikkiniKesitakazu, 0);
    // Ends the press, so that the next case does not begin with a finger already down.
    stage().pointerUp(kSpot4[1], kSpot4[2]);
  }
}

// Two copies of monologue 6 lie at the same place, so one press collects a first and a repeat in
// the same frame.
TEST_F(BubbleTest, AFirstCollectionMarksTheMonologueAndARepeatOnlySounds) {
  man(2, 1);
  saved({kSpot1, kSpot1});
  enter();
  EXPECT_FALSE(room().new_hitori->visible());
  frames(12);
  press(kSpot1);
  frames(1);
  EXPECT_EQ(plays("poko"), 2);
  EXPECT_EQ(data()["hitorigoto"][2][1][6].toInt(), 1);
  // Slot 0 holds how many monologues are new for this type and stage, slots from 1 on the marks.
  // Two bubbles went, but the count is 1, since the repeat was marked already.
  EXPECT_EQ(data()["newHitorigoto"][2][1][0].toInt(), 1);
  EXPECT_EQ(data()["newHitorigoto"][2][1][6].toInt(), 1);
  // Read back from the disk to show that the marks are written at the collection, before the heart
  // lands.
  const pf::Value disk = onDisk();
  EXPECT_EQ(disk["hitorigoto"][2][1][6].toInt(), 1);
  EXPECT_EQ(disk["newHitorigoto"][2][1][0].toInt(), 1);
  // The badge shows once a heart has landed.
  frames(6 + 31 + 12);
  EXPECT_TRUE(room().new_hitori->visible());
}

// The corners 1-1 and 4-15 count; type 0, type 5 and stage 16 lie just outside the range and are
// ignored.
TEST_F(BubbleTest, TheBadgeShowsWhileAnyTypeAndStageHasNewMonologues) {
  struct Case {
    int type, stage;
    bool shown;
  } cases[] = {{1, 1, true}, {4, 15, true}, {0, 3, false}, {2, 16, false}, {5, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << "-" << c.stage);
    // Emptied for each case, so that the entry set below is the sole one with a count.
    data()["newHitorigoto"] = pf::Value::list();
    data()["newHitorigoto"][c.type][c.stage][0] = 2;
    enter();
    EXPECT_EQ(room().new_hitori->visible(), c.shown);
  }
}

TEST_F(BubbleTest, ACollectedBubbleSendsOneHeartAtTheEndOfItsVanishAClearedOneNone) {
  saved({kSpot4, kSpot5});
  enter();
  // Shared pointers, because both bubbles leave talkArray at the end of the vanish and are still
  // examined after that.
  const auto collected = room().talkArray.at(0), cleared = room().talkArray.at(1);
  frames(12);
  press(kSpot4);
  frames(1);
  stage().pointerUp(kSpot4[1], kSpot4[2]);
  // Runs the same vanish clip as a collection, but leaves no heart.
  cleared->kyouseiReset();
  // The vanish clip's 7th frame ends both.
  frames(5);
  EXPECT_EQ(collected->kieru->currentFrame(), 6);
  EXPECT_TRUE(room().heartArr.empty());
  // A vanishing bubble still holds its spot; the counts fall when its clip ends.
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 0, 0, 1, 1}));
  frames(1);
  ASSERT_EQ(room().heartArr.size(), 1u);
  // The heart starts at the place of the collected bubble.
  EXPECT_EQ(room().heartArr[0]->S.x, 450);
  EXPECT_EQ(room().heartArr[0]->S.y, 300);
  EXPECT_EQ(spots(), (std::array<int, 5>{0, 0, 0, 0, 0}));
  EXPECT_FALSE(collected->visible());
  EXPECT_FALSE(cleared->visible());
  // The same frame step takes them out of the room.
  EXPECT_EQ(room().talkCnt, 0);
  EXPECT_TRUE(room().talkArray.empty());
  EXPECT_EQ(collected->parent(), nullptr);
}

// The control point takes the end's x on side 0 and the start's x on side 1. Its y lies a quarter
// of the way up on side 0, 500 - 105 = 395, and three quarters on side 1, 500 - 315 = 185. With
// the ends less than 50 apart the x moves out to 300 or 480, 80 beyond the outer end, so the path
// still bends.
TEST_F(BubbleTest, AHeartCurvesAroundAControlPointOnItsDrawnSide) {
  struct Case {
    pf::Point s, e;
    int side;
    pf::Point c;
  } cases[] = {
      {{100, 500}, {400, 80}, 0, {400, 395}},
      {{100, 500}, {400, 80}, 1, {100, 185}},
      {{380, 500}, {400, 80}, 0, {300, 395}},  // less than 50 apart across
      {{380, 500}, {400, 80}, 1, {480, 185}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s.x << " side " << c.side);
    const FlightPath path = FlightPath::between(c.s, c.e, c.side);
    EXPECT_EQ(path.control.x, c.c.x);
    EXPECT_EQ(path.control.y, c.c.y);
    // The twenty points stand at steps of 0.05, from 0.05 to 1, so the start is not among them and
    // the last is the end. In the first case point 0 is (129.25, 488.975).
    const pf::Point first = Tables::QuadraticBezPoint(c.s, c.c, c.e, 0.05);
    EXPECT_NEAR(path.points[0].x, first.x, 1e-9);
    EXPECT_NEAR(path.points[0].y, first.y, 1e-9);
    EXPECT_NEAR(path.points[19].x, c.e.x, 1e-9);
    EXPECT_NEAR(path.points[19].y, c.e.y, 1e-9);
  }
  // The side is a draw of 1 to 100, modulo 2.
  draws({7, 8});
  // 7 is odd and gives side 1 with the start's x; 8 is even and gives side 0 with the end's x.
  EXPECT_EQ(FlightPath::between({100, 500}, {400, 80}).control.x, 100);
  EXPECT_EQ(FlightPath::between({100, 500}, {400, 80}).control.x, 400);
}

TEST_F(BubbleTest, AHeartRestsFliesItsTwentyPointsFadesAndLands) {
  enter();
  auto heart = std::make_shared<charTapHeart>();
  // The place has to be set before _start, which takes it as the beginning of the path.
  heart->setPosition(100, 500);
  room().addChild(heart);
  heart->_init(room());
  // An even draw gives side 0, the side used for the expected path below.
  draws({2});
  heart->_start({400, 80});
  // Eleven steps of rest. Step 12 takes the first point and steps 13 to 31 the other nineteen.
  for (int step = 1; step <= 11; ++step) {
    heart->_loop();
    EXPECT_EQ(heart->x(), 100) << "step " << step;
  }
  heart->_loop();
  const FlightPath path = FlightPath::between({100, 500}, {400, 80}, 0);
  EXPECT_EQ(heart->x(), path.points[0].x);
  // pointNo is already the index of the next point.
  EXPECT_EQ(heart->pointNo, 1);
  for (int step = 13; step <= 31; ++step) heart->_loop();
  EXPECT_NEAR(heart->x(), 400, 1e-9);
  EXPECT_NEAR(heart->y(), 80, 1e-9);
  EXPECT_EQ(heart->_is_stat(), 0);
  EXPECT_FALSE(heart->path);
  EXPECT_EQ(plays("kieru"), 1);
  ASSERT_EQ(heart->numChildren(), 2);  // the picture and the burst
  // A further step after the landing leaves the heart where it is.
  heart->_loop();
  EXPECT_NEAR(heart->x(), 400, 1e-9);
  // Half a second of fading, then the landing counts on the gauge.
  const int count = room()._kaiwa_heart;
  // The fade takes twelve frames. After eleven the heart is still in the room and not counted; the
  // twelfth removes it and counts it.
  frames(11);
  EXPECT_EQ(heart->parent(), &room());
  EXPECT_EQ(room()._kaiwa_heart, count);
  frames(1);
  EXPECT_EQ(heart->parent(), nullptr);
  EXPECT_FALSE(heart->picture);
  EXPECT_EQ(room()._kaiwa_heart, count + 1);
}

// The disturbance begins when the heart is already on its way. The heart still flies, fades and
// leaves the list, but without the landing sound and without raising the gauge.
TEST_F(BubbleTest, AHeartLandingDuringAConversationIsSilentAndLost) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool counted;
  } cases[] = {
      {"nothing", [] {}, true},
      {"a conversation is being triggered", [this] { room().fadeFlg = 1; }, false},
      {"a conversation plays", [this] { hub->kaiwa_start(2, 1, 1); }, false},
      {"an ending plays", [this] { hub->_end_set(2, 1); hub->_end_tukuru(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    enter();
    // The sound counter runs on through the cases, so each compares with its own starting value.
    const int kieru = plays("kieru");
    room().createHeart({100, 500});
    c.setUp();
    frames(31);
    EXPECT_EQ(plays("kieru"), kieru + (c.counted ? 1 : 0));
    frames(12);
    EXPECT_TRUE(room().heartArr.empty());
    EXPECT_EQ(room()._kaiwa_heart, c.counted ? 1 : 0);
  }
}

// Catches the three stages at which something could still report: a heart that is fading, one that
// has just started and a bubble in its vanish.
TEST_F(BubbleTest, HeartsInFlightGoWithTheRoomAndNeverReport) {
  saved({kSpot4});
  enter();
  frames(12);
  room().createHeart({100, 500});
  frames(31);  // landed, fading
  room().createHeart({100, 500});
  bubble(0)._start();
  hub->_remove();
  EXPECT_TRUE(room().heartArr.empty());
  frames(20);  // the fade would have ended and the bubble vanished
  EXPECT_EQ(room()._kaiwa_heart, 0);
  EXPECT_TRUE(room().heartArr.empty());
}

TEST_F(BubbleTest, ThreeInOnePressOpenTheSpeechBubbleAdOnceTheLastHeartHasLandedIfAllHolds) {
  struct Case {
    const char* what;
    bool opens;
    std::function<void()> before;  // before the room starts
    std::function<void()> after;   // once the press is released
    int collected = 3;
  } cases[] = {
      {"all holds", true, [] {}, [] {}},
      {"a bubble is left", false, [this] { data()["oboemasu_hukidasi"].push(pf::Value::list({pf::Value(), 8, 140, 380})); }, [] {}},
      {"mood 4", false, [this] { data()["kigenLevel"] = 4; data()["kigenTap"] = 100.0; }, [] {}},
      {"two in the press", false, [] {}, [] {}, 2},
      {"a conversation is being triggered", false, [] {}, [this] { room().fadeFlg = 1; }},
      {"a conversation plays", false, [] {}, [this] { hub->kaiwa_start(2, 1, 1); }},
      {"no ad page yet", false, [this] { ads->sinsa = false; }, [] {}},
      {"the tree is open", false, [] {}, [this] { hub->_openTree(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ads->sinsa = true;
    data()["kigenLevel"] = 3;
    data()["kigenTap"] = 70.0;
    saved({kSpot1, kSpot3, kSpot5});
    // Runs after the common values are set, because the cases overwrite them or append a fourth
    // bubble to the list.
    c.before();
    main->interAdFlg = 0;  // no rectangle-ad layer over the room
    enter();
    // Any value but 0 would do: opening the ad sets it back to 0, which is checked below.
    hub->interAdCnt = 2;
    frames(12);
    press(kSpot1);
    frames(1);
    move(kSpot3);
    frames(1);
    if (c.collected == 3) {
      move(kSpot5);
      frames(1);
    }
    stage().pointerUp(700, 300);
    EXPECT_EQ(room().ikkinikietakaraAd, c.collected == 3);
    c.after();
    // The last heart lands 6 + 31 + 12 frames after its bubble was collected; the rule runs in the
    // next frame step.
    frames(6 + 31 + 12);
    EXPECT_FALSE(room().heartArr.empty() && room().heartFlg);
    frames(1);
    // The flag is used up by the check whether or not the ad opens, so a later heart does not
    // bring the ad up for an old press.
    EXPECT_FALSE(room().ikkinikietakaraAd);
    const bool open = room().hukidasi_ad && room().hukidasi_ad->_is_stat() == 1;
    EXPECT_EQ(open, c.opens);
    if (c.opens) {
      EXPECT_EQ(hub->interAdCnt, 0);
      EXPECT_EQ(room().hukidasi_ad->x(), 330);
      EXPECT_EQ(room().hukidasi_ad->y(), 488);
      EXPECT_EQ(room().getChildIndex(room().hukidasi_ad.get()), room().numChildren() - 1);
    }
  }
}

TEST_F(BubbleTest, TheSpeechBubbleAdClosesUnderAFullScreenAdAndOnSuspension) {
  ads->sinsa = true;
  data()["kigenLevel"] = 3;
  data()["kigenTap"] = 70.0;
  enter();
  // Sets the result of a press with three bubbles directly, so no bubbles are needed here.
  room().ikkinikietakaraAd = true;
  room().heartFlg = true;  // an empty list of hearts: the rule runs at the next step
  frames(1);
  ASSERT_TRUE(room().hukidasi_ad);
  hukidasiAd& ad = *room().hukidasi_ad;
  EXPECT_EQ(ad._is_stat(), 1);
  // Kept on top of what comes later.
  room().createHeart({100, 500});
  // The new heart was added above the ad; the next step brings the ad back to the top.
  frames(1);
  EXPECT_EQ(room().getChildIndex(&ad), room().numChildren() - 1);
  ads->interShowing = true;
  frames(1);
  EXPECT_EQ(ad._is_stat(), 0);
  EXPECT_FALSE(ad.visible());
  // Cleared before the ad is opened again, so that the suspension is what closes it this time.
  ads->interShowing = false;
  ad._open();
  hub->_chudan();
  EXPECT_EQ(ad._is_stat(), 0);
}
