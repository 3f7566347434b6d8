#pragma once

#include <memory>
#include <vector>

#include "platform/DisplayObject.h"

namespace pf {

// Something drawn over the whole display tree and taking the presses inside it before the tree
// (the web views). Overlays draw in the order they were added, the last on top.
class StageOverlay {
 public:
  virtual ~StageOverlay() = default;
  virtual void drawOverlay(DrawContext& ctx) = 0;
  // Whether a press at this stage point is the overlay's. When it is, the overlay also gets
  // the moves and the release of that press, and the tree gets none of them.
  virtual bool overlayPress(Point p) = 0;
  virtual void overlayMove(Point p) = 0;
  virtual void overlayRelease(Point p) = 0;
  // The press ended without a release (the pointer left the window).
  virtual void overlayCancel() = 0;
  // While true, every pointer event is the overlay's: presses anywhere, and moves without a
  // press too (a native player over the whole screen).
  virtual bool overlayTakesAll() const { return false; }
  // Whether the overlay's drawing paints every point of `area` (stage coordinates) opaquely;
  // what lies beneath it there (the tree, lower overlays) is then not drawn.
  virtual bool overlayCoversOpaquely(const Rect& /*area*/) { return false; }
};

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

  // Overlays over the tree, drawn after it by layer, then in the order they were added (the
  // last on top). The stage does not own them; one that dies leaves the list by itself.
  static constexpr int kNativeLayer = 1;  // native players above every web view (layer 0)
  void addOverlay(const std::shared_ptr<StageOverlay>& overlay, int layer = 0);
  void removeOverlay(const StageOverlay* overlay);
  bool hasOverlay(const StageOverlay* overlay) const;
  std::vector<std::shared_ptr<StageOverlay>> overlays() const;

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
  struct OverlayEntry {
    std::weak_ptr<StageOverlay> overlay;
    int layer;
  };
  std::vector<OverlayEntry> overlays_;  // by layer, then in the order added
  std::weak_ptr<StageOverlay> captured_;  // the overlay holding the press under way
};

}  // namespace pf
