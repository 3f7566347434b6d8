// Where the drawing shows an element: what scripted taps aim at.
#include "Fixture.h"
#include "platform/DisplayWalk.h"
#include "platform/Shape.h"

using namespace pf;

namespace {

// The shape is wrapped in a Sprite so that the box can take children and be hidden or masked as a
// group.
std::shared_ptr<Sprite> box(const Rect& r) {
  auto b = make<Sprite>();
  auto s = make<Shape>();
  s->addRect(r, 0xFF808080);
  b->addChild(s);
  return b;
}

}  // namespace

using DrawnBounds = PlayerTest;

TEST_F(DrawnBounds, FollowTheDrawingOfTheElementAndItsAncestors) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because none of the case lambdas captures anything.
    void (*change)(Sprite& parent, Sprite& item, Sprite& hiddenPart);
    Rect expect;
  } cases[] = {
      // The hidden part of the item does not widen its bounds.
      {"as drawn", [](Sprite&, Sprite&, Sprite&) {}, {110, 120, 40, 20}},
      {"parent moved and scaled", [](Sprite& p, Sprite&, Sprite&) { p.setScale(2); }, {120, 140, 80, 40}},
      {"hidden part shown", [](Sprite&, Sprite&, Sprite& h) { h.setVisible(true); }, {110, 120, 140, 20}},
      {"item hidden", [](Sprite&, Sprite& i, Sprite&) { i.setVisible(false); }, {}},
      {"parent hidden", [](Sprite& p, Sprite&, Sprite&) { p.setVisible(false); }, {}},
      {"parent transparent", [](Sprite& p, Sprite&, Sprite&) { p.setAlpha(0); }, {}},
      {"half masked by the parent's mask", [](Sprite& p, Sprite&, Sprite&) {
         // The mask covers x from 100 to 130 on the stage and the item 110 to 150, so 20 of its 40
         // units remain.
         auto m = box({0, 0, 30, 500});
         p.addChild(m);
         p.setMask(m);
       }, {110, 120, 20, 20}},
      {"masked away", [](Sprite& p, Sprite&, Sprite&) {
         // This mask ends at 105, short of the item at 110, so nothing is left and the bounds are
         // an empty Rect.
         auto m = box({0, 0, 5, 5});
         p.addChild(m);
         p.setMask(m);
       }, {}},
  };
  for (const auto& c : cases) {
    // Each case builds its own tree, since the changes are never undone.
    stage().removeChildren();
    auto parent = make<Sprite>();
    parent->setPosition(100, 100);
    // With the parent at (100, 100) the item is drawn at (110, 120). Doubling the parent's scale
    // doubles the offset and the size, giving (120, 140) and 80 by 40.
    auto item = box({10, 20, 40, 20});
    auto hiddenPart = box({100, 20, 50, 20});
    hiddenPart->setVisible(false);
    item->addChild(hiddenPart);
    parent->addChild(item);
    stage().addChild(parent);
    c.change(*parent, *item, *hiddenPart);
    EXPECT_EQ(drawnBounds(*item), c.expect) << c.what;
  }
}
