#pragma once

#include <memory>

#include "platform/DisplayObject.h"

class MyScroll;

// A scroll bar for a scroll list: a bar that moves along an area, the list following the bar
// when the pointer moves on the area, the bar following the list; optional up and down buttons.
class DepthManager {
 public:
  // The bar's range runs over the area (in the area's parent's coordinates), half the bar's
  // height in from either end; the bar takes no pointer input.
  DepthManager(MyScroll& scroll, pf::DisplayObjectPtr bar, pf::DisplayObjectPtr area);
  ~DepthManager();
  DepthManager(const DepthManager&) = delete;
  DepthManager& operator=(const DepthManager&) = delete;

  // Taps move the list by 0.05 of its range toward its start (up) or its end (down).
  void addUpDownBtn(pf::DisplayObjectPtr up, pf::DisplayObjectPtr down);
  // The list stands at fraction p (1: its start): the bar goes there.
  void synchroDepth(double p);
  // Ends the registrations with the tap registry.
  void _remove();

 private:
  void nudge(double by);

  MyScroll& scroll_;
  pf::DisplayObjectPtr bar_, area_, up_, down_;
  double top_ = 0, bottom_ = 0;
  double last_ = -1;
};
