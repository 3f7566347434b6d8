/*
 * Steps a reusable heart along a path built in advance, with stat switching between flying and
 * idle.
 */
#include "game/kigenkaraHeart.h"

#include <algorithm>

#include "game/HeyaScene.h"
#include "platform/ArtLibrary.h"

kigenkaraHeart::kigenkaraHeart() { pf::ArtLibrary::shared().build(*this, "kigenkaraHeart"); }

void kigenkaraHeart::_init(HeyaScene& room) {
  owner = &room;
  S = {x(), y()};
}

void kigenkaraHeart::_startReset(pf::Point point) {
  S = point;
  setPosition(point.x, point.y);
  setScale(1);
}

// The path starts at S, not at the current position, so a landed heart needs _startReset first,
// which also restores its scale.
void kigenkaraHeart::_setGoal(pf::Point point) {
  E = point;
  setVisible(true);
  pointNo = 0;
  path = FlightPath::between(S, E);
  stat = 1;
}

void kigenkaraHeart::_loop() {
  if (stat == 0) return;
  ++pointNo;
  constexpr double kShrink = 1.0 / FlightPath::kPoints;
  // Ten steps leave about half size; the clamp stops rounding from making the scale negative.
  setScaleX(std::max(0.0, scaleX() - kShrink));
  setScaleY(std::max(0.0, scaleY() - kShrink));
  const pf::Point& p = path->points[static_cast<std::size_t>(pointNo - 1)];
  setPosition(p.x, p.y);
  if (pointNo < FlightPath::kPoints) return;
  stat = 0;
  setVisible(false);
  owner->_ikemenTouch();
}
