#pragma once

#include <optional>

#include "game/FlightPath.h"
#include "platform/Geometry.h"
#include "platform/MovieClip.h"

class HeyaScene;

// The heart a tap on the mood face sends to the man: it flies the 20 points of its curve, one
// per step from the first, shrinking from full size to nothing, and on arrival hides and counts
// one mood tap on the room. The room keeps up to 20 and sends idle ones again.
class kigenkaraHeart : public pf::MovieClip {
 public:
  kigenkaraHeart();

  // Binds the room; where the heart stands now is where it starts.
  void _init(HeyaScene& owner);
  // An idle heart taken again: it starts afresh at `point` (stage coordinates), at full size.
  void _startReset(pf::Point point);
  // Toward `point`: shown, a fresh curve (its side drawn anew), flying.
  void _setGoal(pf::Point point);
  // One step of the flight; nothing while idle.
  void _loop();
  // 1 flying, 0 idle.
  int _is_stat() const { return stat; }

  HeyaScene* owner = nullptr;
  pf::Point S, E;
  std::optional<FlightPath> path;
  // The point reached (0 before the first step).
  int pointNo = 0;
  int stat = 0;
};
