#pragma once

#include <memory>
#include <vector>

#include "platform/DisplayObject.h"

namespace pf {

// The root of the display tree and the entry point of pointer input, in stage coordinates.
// The pointer's target is the innermost, topmost visible element that takes pointer input
// and whose drawn part contains the point.
class Stage : public DisplayObjectContainer {
 public:
  Stage(int width = 640, int height = 960);
  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }

  // Pointer input from a back end or a test. Each call first moves the pointer to the point
  // (roll-out and roll-over as the chain under it changes), then sends the event.
  void pointerMove(double x, double y);
  void pointerDown(double x, double y);
  void pointerUp(double x, double y);
  // The pointer left the window (or a touch ended): roll-out for the whole chain under it.
  void pointerLeave();
  Point pointerPosition() const { return pointer_; }
  bool pointerInside() const { return inside_; }

  // The element that would receive a pointer event at this stage point, or null.
  DisplayObjectPtr hitTarget(double x, double y);

 private:
  // Moves the pointer, sends roll-out and roll-over as the chain changes; returns the target.
  DisplayObjectPtr updateChain(double x, double y);
  void dispatchPointer(const std::string& type, const DisplayObjectPtr& target);

  int width_;
  int height_;
  Point pointer_;
  bool inside_ = false;
  std::vector<std::weak_ptr<DisplayObject>> chain_;  // under the pointer, innermost first
};

}  // namespace pf
