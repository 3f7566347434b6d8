#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/DepthManager.h"
#include "core/DummySprite.h"
#include "platform/DisplayObject.h"
#include "platform/Event.h"

class Main;

// Makes a masked container scroll vertically under the finger: the container follows a drag
// one to one, glides on after the release with a speed that decays by 0.92 a frame, is pulled
// back (an eighth of the way, then decaying) when it lies past either end, and hides the
// entries well outside its mask. It can also stack entries one below the other.
//
// The container's y is the scroll position, in its parent's coordinates; its mask (beside it
// in the same parent) is the window. At MIN_Y the end of the content rests on the mask's
// bottom edge, at MAX_Y its start on the mask's top edge.
//
// The list does not decide taps on its entries: it records the time and stage y of every press
// (`downT`, `mY`), and entries that react to taps accept only quick releases near the press
// (`isTap`).
class MyScroll {
 public:
  // Installs the hit rectangle over the container's bounds, listens to the container's
  // pointer (the handlers end with this object), measures the bounds. Starts stopped.
  explicit MyScroll(std::shared_ptr<pf::DisplayObjectContainer> container);
  ~MyScroll();
  MyScroll(const MyScroll&) = delete;
  MyScroll& operator=(const MyScroll&) = delete;

  void _start() { startFlg = true; }
  void _stop() { startFlg = false; }
  // The frame step; the owner calls it once a frame while the list is on screen.
  void play_loop();
  void checkMySize();
  // The container at MIN_Y + DISTANCE x p: 1 shows the start of the content, 0 its end.
  void OrderDepth(double p);
  // Where the list stands, 0 (end) to 1 (start); a list with no range is at its start (1).
  double getNowPercent() const;
  double getMINY() const { return MIN_Y; }
  // Adds an entry below the previous one; false (and nothing changed) when it cannot be added.
  bool _entry(const pf::DisplayObjectPtr& obj, double height = 0, double width = 0, double x = 0);
  // The two-column variant: odd slots beside the entry before, even slots below it.
  bool _entry_y(const pf::DisplayObjectPtr& obj, double height = 0, double width = 0, double x = 0);
  // Removes the entries from the container and forgets them; MIN_Y and MAX_Y become 0.
  void destroyContainer();
  // The full teardown: hit rectangle, motion, scroll bar, entry list, handlers, container.
  void _remove();
  void toUseDepthMeter(const pf::DisplayObjectPtr& bar, const pf::DisplayObjectPtr& area,
                       const pf::DisplayObjectPtr& up = nullptr, const pf::DisplayObjectPtr& down = nullptr);

  // The tap rule of the entries: a release at stage y `releaseY` counts as a tap of the last
  // press when it comes at most 200 ms after it and at most 50 pixels from it.
  bool isTap(double releaseY) const;

  static constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();

  Main* main;
  std::shared_ptr<pf::DisplayObjectContainer> TargetContainer;
  std::shared_ptr<DummySprite> tgHitArea;
  bool startFlg = false;
  double DISTANCE = 0;
  std::unique_ptr<DepthManager> depthManager;
  double click_Y = 0;
  double def_click_Y = 0;
  double VIEW_AREA_MIN_Y = kUnset;
  double VIEW_AREA_MAX_Y = kUnset;
  double MIN_Y = 0;
  double MAX_Y = 0;
  int zeroFlg = 0;        // 0 none, 1 returning down toward MIN_Y, 2 up toward MAX_Y
  int mouseDownFlg = 0;   // 0 released, 1 pressed, 3 dragging
  double movementY = 0;   // the last drag step: previous finger y minus the new one
  double loopMovementY = 0;
  int myHeight = 0;
  double TargetMementoY = 0;
  double mY = 0;
  double downT = 0;
  std::vector<pf::DisplayObjectPtr> containsObject;  // by slot; null: an empty slot
  std::vector<double> heightArray;

 private:
  void onDown(pf::MouseEvent& e);
  void onMove(pf::MouseEvent& e);
  void onUp();
  void visibilityPass();
  void installHitArea(const pf::Rect& r);
  double y() const { return TargetContainer->y(); }
  bool add(const pf::DisplayObjectPtr& obj, double x, std::size_t& slot);
  void finishEntry(const pf::Rect& hit);

  pf::ListenerGroup listeners_;
};
