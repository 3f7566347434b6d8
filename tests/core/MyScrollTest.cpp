#include <gtest/gtest.h>

#include <cmath>

#include "core/MyScroll.h"
#include "platform/Clock.h"
#include "platform/MovieClip.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"

namespace {

std::shared_ptr<pf::Shape> rect(double x, double y, double w, double h) {
  auto s = std::make_shared<pf::Shape>();
  s->addRect({x, y, w, h}, 0xFF808080);
  return s;
}

}  // namespace

// A window from stage y 100 to 700 over a container of content.
class Scrolling : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::runtime().resetForTest();
    pf::runtime().setClock(clock);
    stage().addChild(parent);
    parent->addChild(container);
    parent->addChild(mask);
    container->setMask(mask);
  }
  void TearDown() override { pf::runtime().resetForTest(); }
  pf::Stage& stage() { return pf::runtime().stage(); }

  // A list over `height` pixels of content starting at the container's origin, at y.
  MyScroll& list(double height, double y = 100) {
    container->addChild(rect(0, 0, 640, height));
    container->setY(y);
    scroll = std::make_unique<MyScroll>(container);
    scroll->_start();
    return *scroll;
  }
  double y() const { return container->y(); }
  void press(double sy) { stage().pointerDown(320, sy); }
  void move(double sy) { stage().pointerMove(320, sy); }
  void release(double sy) { stage().pointerUp(320, sy); }
  // Frames until the list stops moving; how many moved it.
  int settle(int limit = 500) {
    int moved = 0;
    for (int i = 0; i < limit; ++i) {
      const double before = y();
      scroll->play_loop();
      if (y() == before) return moved;
      ++moved;
    }
    return moved;
  }

  std::shared_ptr<pf::ManualClock> clock = std::make_shared<pf::ManualClock>();
  std::shared_ptr<pf::Sprite> parent = std::make_shared<pf::Sprite>();
  std::shared_ptr<pf::MovieClip> container = std::make_shared<pf::MovieClip>();
  std::shared_ptr<pf::Shape> mask = rect(0, 100, 640, 600);
  std::unique_ptr<MyScroll> scroll;
};

TEST_F(Scrolling, TheBoundsPutEitherEndOfTheContentOnAnEdgeOfTheWindow) {
  MyScroll& s = list(3000);
  EXPECT_DOUBLE_EQ(s.MAX_Y, 100);    // the start on the window's top
  EXPECT_DOUBLE_EQ(s.MIN_Y, -2300);  // the end on its bottom
  EXPECT_DOUBLE_EQ(s.VIEW_AREA_MIN_Y, 100);
  EXPECT_DOUBLE_EQ(s.VIEW_AREA_MAX_Y, 700);
  s.OrderDepth(0);
  EXPECT_DOUBLE_EQ(y(), -2300);
  EXPECT_DOUBLE_EQ(s.getNowPercent(), 0);
  s.OrderDepth(1);
  EXPECT_DOUBLE_EQ(y(), 100);
  container->setY(-1100);
  EXPECT_DOUBLE_EQ(s.getNowPercent(), 0.5);
  container->setY(500);
  EXPECT_DOUBLE_EQ(s.getNowPercent(), 1);
}

TEST_F(Scrolling, ContentShorterThanTheWindowHasNoRangeAndReturnsWhereItWasMeasured) {
  MyScroll& s = list(200, 150);
  EXPECT_DOUBLE_EQ(s.MIN_Y, 150);
  EXPECT_DOUBLE_EQ(s.MAX_Y, 150);
  EXPECT_DOUBLE_EQ(s.getNowPercent(), 1);  // a fixed answer, never 0 / 0
  s.OrderDepth(0);
  EXPECT_DOUBLE_EQ(y(), 150);
  s.play_loop();  // a frame on screen: the content becomes the entries, measured where it is
  press(200);
  move(260);
  EXPECT_DOUBLE_EQ(y(), 210);
  release(260);
  settle();
  EXPECT_DOUBLE_EQ(y(), 150);
}

TEST_F(Scrolling, ADragStartsAtElevenWholePixelsOfVerticalTravel) {
  struct {
    double dx, dy;
    double moved;  // 0: no drag
  } cases[] = {{0, 10.9, 0}, {0, -10.9, 0}, {0, 11, 11}, {0, -11, -11}, {180, 5, 0}, {0, 30.5, 30.5}};
  MyScroll& s = list(3000, -1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    container->setY(-1000);
    press(400);
    stage().pointerMove(320 + c.dx, 400 + c.dy);
    EXPECT_EQ(s.mouseDownFlg, c.moved != 0 ? 3 : 1);
    EXPECT_DOUBLE_EQ(y(), -1000 + c.moved);  // the first step moves it the whole way
    release(400 + c.dy);
  }
}

TEST_F(Scrolling, AFlickGlidesOnWithItsLastDragStep) {
  MyScroll& s = list(3000, -1000);
  press(400);
  move(380);  // 20 pixels up
  EXPECT_DOUBLE_EQ(y(), -1020);
  for (int i = 0; i < 10; ++i) s.play_loop();  // held still: nothing moves, the velocity stays
  EXPECT_DOUBLE_EQ(y(), -1020);
  release(380);
  EXPECT_EQ(settle(), 55);
  EXPECT_NEAR(-1020 - y(), 227.66, 0.005);
  EXPECT_EQ(s.loopMovementY, 0);

  // A press while it glides stops it where it is.
  press(400);
  move(380);
  release(380);
  s.play_loop();
  s.play_loop();
  const double at = y();
  press(300);
  for (int i = 0; i < 5; ++i) s.play_loop();
  EXPECT_DOUBLE_EQ(y(), at);
}

struct ReturnCase {
  const char* what;
  double lastStep;  // the last drag step before the release, finger moving down
  int frames;       // frames that move it
  double restsOut;  // how far past MAX_Y it rests
};

TEST_F(Scrolling, ReleasedPastTheEndItIsPulledBack) {
  const ReturnCase cases[] = {
      // The finger at rest: the return is aimed anew every frame and gives up short.
      {"finger at rest", 0, 34, 1.571},
      // A last step of 5 px: the return runs on and is set on the end.
      {"last step 5 px", 5, 15, 0},
  };
  MyScroll& s = list(3000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    container->setY(s.MAX_Y);
    press(300);
    move(400 - c.lastStep);
    move(400);
    EXPECT_DOUBLE_EQ(y(), s.MAX_Y + 100);
    release(400);
    EXPECT_EQ(settle(), c.frames);
    EXPECT_NEAR(y() - s.MAX_Y, c.restsOut, 0.0005);
    if (c.restsOut == 0) {
      EXPECT_EQ(y(), s.MAX_Y);
    }
    EXPECT_LT(y() - s.MAX_Y, 1.74);
  }
}

TEST_F(Scrolling, TheTapRuleIsAtMost200msAnd50px) {
  struct {
    int ms;
    double dy;
    bool tap;
  } cases[] = {{200, 50, true}, {201, 50, false}, {200, 51, false}, {0, -50, true}, {0, -51, false}};
  MyScroll& s = list(3000);
  for (const auto& c : cases) {
    press(300);
    clock->advance(c.ms);
    EXPECT_EQ(s.isTap(300 + c.dy), c.tap) << c.ms << " ms, " << c.dy << " px";
    release(300);
  }
}

TEST_F(Scrolling, AStoppedListIgnoresTheFingerAndKeepsItsLastPress) {
  MyScroll& s = list(3000, -1000);
  clock->advance(500);
  press(400);
  release(400);
  s._stop();
  clock->advance(100);
  press(300);
  move(200);
  EXPECT_DOUBLE_EQ(y(), -1000);
  EXPECT_DOUBLE_EQ(s.downT, 500);
  EXPECT_DOUBLE_EQ(s.mY, 400);
  container->setY(500);  // past the end, but stopped: no return
  s.play_loop();
  EXPECT_DOUBLE_EQ(y(), 500);
}

TEST_F(Scrolling, EntriesStackFromTheTopOfTheContainerAsMeasuredAtFirst) {
  container->addChild(rect(0, -300, 640, 600));  // 600 pixels high when the list is made
  scroll = std::make_unique<MyScroll>(container);
  auto first = rect(0, -50, 100, 100), second = rect(0, -50, 100, 100);
  EXPECT_TRUE(scroll->_entry(first, 10));
  EXPECT_DOUBLE_EQ(first->y(), -295);
  EXPECT_TRUE(scroll->_entry(second, 100, 0, 40));
  EXPECT_DOUBLE_EQ(second->y(), -240);
  EXPECT_DOUBLE_EQ(second->x(), 40);
  // The hit rectangle is child 0 and covers the container; nothing else is refused.
  EXPECT_EQ(container->getChildAt(0), scroll->tgHitArea);
  EXPECT_EQ(container->hitArea(), scroll->tgHitArea);
  EXPECT_FALSE(scroll->_entry(nullptr));
  EXPECT_FALSE(scroll->_entry(container));
  EXPECT_FALSE(scroll->_entry(parent));
  EXPECT_EQ(scroll->containsObject.size(), 2u);
  // After an entry the list shows its end.
  EXPECT_DOUBLE_EQ(y(), scroll->MIN_Y);
}

TEST_F(Scrolling, EntriesWellOutsideTheWindowAreHidden) {
  // Three entries of height 100 centred at 0, 400 and 1000 in the container; the window is
  // 100..700 on the stage. An entry is hidden once it lies half its height clear of it.
  container->addChild(rect(0, -50, 640, 2100));
  std::vector<std::shared_ptr<pf::Shape>> entries;
  for (double at : {0.0, 400.0, 1000.0}) {
    entries.push_back(rect(0, -50, 100, 100));
    entries.back()->setY(at);
    container->addChild(entries.back());
  }
  scroll = std::make_unique<MyScroll>(container);
  scroll->_start();
  struct {
    double y;
    bool shown[3];
  } cases[] = {{-1, {false, true, false}},   {0, {true, true, false}},     {-199, {false, true, false}},
               {-200, {false, true, true}}, {-400, {false, true, true}}, {-401, {false, false, true}}};
  for (const auto& c : cases) {
    container->setY(c.y);
    scroll->play_loop();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[static_cast<std::size_t>(i)]->visible(), c.shown[i]) << c.y << " " << i;
  }
  // The children became entries (the background too), the hit rectangle left out.
  EXPECT_EQ(scroll->containsObject.size(), 4u);
}

TEST_F(Scrolling, TheHandlersEndWithTheList) {
  list(3000, -1000);
  scroll.reset();
  press(400);
  move(300);
  EXPECT_DOUBLE_EQ(y(), -1000);
}

TEST_F(Scrolling, AnAttachedScrollBarFollowsTheList) {
  MyScroll& s = list(3000);
  auto bar = rect(0, -10, 20, 20), area = rect(620, 100, 20, 600);
  parent->addChild(area);
  parent->addChild(bar);
  s.toUseDepthMeter(bar, area);
  struct {
    double percent, barY;
  } cases[] = {{1, 110}, {0, 690}, {0.5, 400}};
  for (const auto& c : cases) {
    s.OrderDepth(c.percent);
    s.play_loop();
    EXPECT_DOUBLE_EQ(bar->y(), c.barY) << c.percent;
  }
}
