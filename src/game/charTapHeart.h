#pragma once

#include <memory>
#include <optional>

#include "game/FlightPath.h"
#include "platform/Bitmap.h"
#include "platform/Event.h"
#include "platform/Geometry.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class HeyaScene;
class Main;

// The heart a collected bubble sends to the heart gauge: it rests where the bubble was for
// half a second of steps, flies the 20 points of its path one per step, bursts and fades out
// over half a second, and then reports its landing to the room. One object per bubble.
class charTapHeart : public pf::MovieClip {
 public:
  charTapHeart();

  // Binds the room; where the heart stands now is where it starts.
  void _init(HeyaScene& owner);
  // Toward `end` (stage coordinates): builds the path and sets out.
  void _start(pf::Point end);
  // One step of the flight; nothing once it has arrived.
  void _loop();
  // The room is leaving: the fade stops and the heart never reports.
  void _remove();
  // 1 while it rests or flies, 0 once it has arrived.
  int _is_stat() const { return stat; }

  HeyaScene* owner = nullptr;
  pf::Point S, E;
  std::optional<FlightPath> path;
  // Steps taken, and the point reached (0 before the first move).
  int waitCnt = 0;
  int pointNo = 0;
  int stat = 0;
  std::shared_ptr<pf::Bitmap> picture;

 private:
  void arrive();
  void faded();

  Main* main;
  std::shared_ptr<pf::Tween> fade_;
  pf::Listener fadeDone_;
};
