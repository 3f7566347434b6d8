/*
 * Checks how the stage finds the element under the pointer and which mouse events follow from it.
 * Most cases build a small tree of named sprites and ask hitTarget or hitTestPoint about stage
 * coordinates, changing masks, visibility or mouse flags in between. The last two drive
 * pointerDown, pointerMove, pointerUp and pointerLeave and look at what the listeners saw,
 * including when a listener takes the target out of the tree.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/Bitmap.h"
#include "platform/Shape.h"

using namespace pf;

namespace {

struct Recorder {
  std::vector<std::string> log;
  ListenerGroup handles;
  void watch(DisplayObject& o, const std::string& label) {
    for (const auto& t : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT}) {
      // The listener refers to this recorder and to the watched object, so neither may move or go
      // away while events can still reach it.
      handles += o.addEventListener(t, [this, label, t, &o](Event& e) {
        if (e.currentTarget() == &o) log.push_back(label + ":" + t);
      });
    }
  }
};

// The name sits on the sprite while the drawing is done by an unnamed shape inside it, so a hit
// that reports the name has been credited to the sprite.
std::shared_ptr<Sprite> button(const std::string& name, const Rect& r) {
  auto b = make<Sprite>();
  b->setName(name);
  auto s = make<Shape>();
  s->addRect(r, 0xFF808080);
  b->addChild(s);
  return b;
}

}  // namespace

using Pointer = PlayerTest;

TEST_F(Pointer, TargetIsTheTopmostInnermostDrawnElement) {
  auto panel = button("panel", {0, 0, 200, 200});
  auto btn = button("btn", {50, 50, 50, 50});
  panel->addChild(btn);
  auto cover = button("cover", {0, 0, 200, 100});
  stage().addChild(panel);
  stage().addChild(cover);

  struct Case {
    double x, y;
    const char* expect;
  } cases[] = {
      {75, 75, "cover"},   // cover lies on top
      {75, 150, "panel"},  // outside btn
      {300, 300, ""},      // nothing: the stage
  };
  for (const auto& c : cases) {
    // An empty expected name stands for the stage itself, which takes the pointer where no element
    // does.
    EXPECT_EQ(stage().hitTarget(c.x, c.y)->name(), c.expect) << c.x << "," << c.y;
  }
  cover->setAlpha(0);  // transparent still takes the pointer
  EXPECT_EQ(stage().hitTarget(75, 75)->name(), "cover");
  cover->setMouseEnabled(false);  // its shapes no longer count; children beneath do
  EXPECT_EQ(stage().hitTarget(75, 75)->name(), "btn");
  cover->setVisible(false);
  // Mouse input is back on, so being hidden is now the one thing that keeps cover from being hit.
  cover->setMouseEnabled(true);
  EXPECT_EQ(stage().hitTarget(75, 75)->name(), "btn");
  // The pointer is still over btn, but the hit is now credited to the parent.
  panel->setMouseChildren(false);
  EXPECT_EQ(stage().hitTarget(75, 75)->name(), "panel");
}

TEST_F(Pointer, MasksClipHitsAndHitAreasCountWhileHidden) {
  auto list = button("list", {0, 0, 100, 400});
  auto mask = make<Shape>();
  mask->addRect({0, 0, 100, 100}, 0xFFFFFFFF);
  stage().addChild(mask);
  stage().addChild(list);
  list->setMask(mask);
  EXPECT_EQ(stage().hitTarget(50, 50)->name(), "list");
  EXPECT_EQ(stage().hitTarget(50, 150)->name(), "");  // beyond the mask
  EXPECT_FALSE(list->hitTestPoint(50, 150, true));
  EXPECT_TRUE(list->hitTestPoint(50, 150, false));  // bounds ignore masks
  EXPECT_EQ(stage().hitTarget(50, 50) , list);

  auto area = make<Shape>();
  area->addRect({0, 0, 300, 300}, 0xFFFFFFFF);
  area->setVisible(false);
  auto empty = make<Sprite>();
  empty->setName("empty");
  empty->addChild(area);
  empty->setHitArea(area);
  // The area is a child and moves along: stage point 450, 50 is 50, 50 in the sprite, inside the
  // hidden 300 x 300 area. The sprite draws nothing else that could be hit.
  empty->setX(400);
  stage().addChild(empty);
  EXPECT_EQ(stage().hitTarget(450, 50)->name(), "empty");
}

TEST_F(Pointer, BitmapHitsFollowPixelAlpha) {
  auto bmp = std::make_shared<BitmapData>(10, 10, 0xFFFF0000);
  // Clears the six pixels whose i + j is below 3.
  for (int i = 0; i < 3; ++i) {  // transparent corner triangle
    for (int j = 0; j < 3 - i; ++j) bmp->setPixel32(i, j, 0x00000000);
  }
  auto holder = make<Sprite>();
  holder->setName("holder");
  holder->addChild(make<Bitmap>(bmp));
  holder->setPosition(100, 100);
  holder->setScale(2);
  stage().addChild(holder);
  struct Case {
    double x, y;
    bool hit;
  } cases[] = {{101, 101, false}, {105, 101, false}, {107, 101, true}, {110, 110, true}, {119.9, 119.9, true}, {120.1, 110, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(holder->hitTestPoint(c.x, c.y, true), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(stage().hitTarget(c.x, c.y) == holder, c.hit) << c.x << "," << c.y;
  }
}

TEST_F(Pointer, RollOutOnLeavingAnElementAndTheWindow) {
  auto outer = button("outer", {0, 0, 200, 200});
  auto inner = button("inner", {0, 0, 50, 50});
  outer->addChild(inner);
  stage().addChild(outer);
  Recorder r;
  r.watch(*outer, "outer");
  r.watch(*inner, "inner");

  // No move came before this press, so the roll-overs are sent first, from the outer element
  // inwards. The press itself then goes from inner to outer.
  stage().pointerDown(10, 10);
  // Still over outer, which therefore gets no roll-out.
  stage().pointerMove(100, 100);
  stage().pointerUp(100, 100);
  stage().pointerMove(10, 10);
  stage().pointerLeave();
  EXPECT_EQ(r.log, (std::vector<std::string>{
                       "outer:rollOver", "inner:rollOver", "inner:mouseDown", "outer:mouseDown",  // press
                       "inner:rollOut",                                                           // slide off inner
                       "outer:mouseUp",                                                           // release on outer
                       "inner:rollOver",                                                          // back
                       "inner:rollOut", "outer:rollOut",                                          // window left
                   }));
}

TEST_F(Pointer, AHandlerMayRemoveTheTargetMidDispatch) {
  auto outer = button("outer", {0, 0, 100, 100});
  auto inner = button("inner", {0, 0, 100, 100});
  outer->addChild(inner);
  stage().addChild(outer);
  int outerDowns = 0;
  Listener a = inner->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) {
    // Together with the reset below this gives up the tree's and the test's references in the
    // middle of the dispatch; the event must still reach outer.
    outer->removeChild(inner.get());
    inner.reset();
  });
  Listener b = outer->addEventListener(MouseEvent::MOUSE_DOWN, [&](Event&) { ++outerDowns; });
  stage().pointerDown(10, 10);
  EXPECT_EQ(outerDowns, 1);
  // The element that was pressed is gone by now, and the release has to cope with that.
  stage().pointerUp(10, 10);
  EXPECT_EQ(stage().hitTarget(10, 10), outer);
}
