/*
 * Routes pointer input to one receiver: an overlay that takes or already holds the press, or
 * otherwise an element of the display tree. For the tree, the target is found by a recursive
 * search from front to back. Its chain of ancestors is then compared with the chain kept from
 * earlier input, which yields the roll-outs and roll-overs, and the event itself goes out last.
 * The chain, the overlay list and the capture hold weak pointers, so they are locked at use and
 * dead entries are skipped.
 */
#include "platform/Stage.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace pf {

namespace {

// Tests the mask's bounds only, not its shape: a point in the corner of a round mask's rectangle
// still counts as inside.
bool insideMask(const DisplayObject& obj, Point stagePt) {
  const auto& m = obj.mask();
  return !m || m->getBounds(nullptr).contains(stagePt.x, stagePt.y);
}

// A matrix scaled to zero has no inverse, so the point cannot be taken into local coordinates and
// the object counts as not hit.
bool contentHit(const DisplayObject& obj, const Matrix& toStage, Point stagePt) {
  return toStage.invertible() && obj.hitContent(toStage.inverted().apply(stagePt));
}

// Any drawn part of a visible element of the subtree under the point (masks applied).
bool subtreeHit(const DisplayObject& obj, const Matrix& toStage, Point p) {
  if (!obj.visible() || obj.isMask() || !insideMask(obj, p)) return false;
  if (contentHit(obj, toStage, p)) return true;
  if (const DisplayObjectContainer* c = obj.asContainer()) {
    for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
      if (subtreeHit(**it, (*it)->matrix().then(toStage), p)) return true;
    }
  }
  return false;
}

// A hit area counts whether or not it is shown: it is a region, not a picture.
bool hitAreaHit(const DisplayObject& area, Point p) {
  // The area's own matrix is used instead of the container's, since the area may sit elsewhere in
  // the tree.
  const Matrix m = area.concatenatedMatrix();
  if (contentHit(area, m, p)) return true;
  if (const DisplayObjectContainer* c = area.asContainer()) {
    for (const auto& child : c->children()) {
      if (hitAreaHit(*child, p)) return true;
    }
  }
  return false;
}

// The pointer target inside `c`, or null when nothing there takes the point (the search
// then goes on beneath). Content that is not interactive (shapes, bitmaps) counts for its
// container, when that container takes pointer input.
DisplayObjectPtr findTarget(DisplayObjectContainer& c, const Matrix& toStage, Point p) {
  if (!c.visible() || c.isMask() || !insideMask(c, p)) return nullptr;
  const bool selfTakes = c.mouseEnabled();
  const auto kids = c.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    DisplayObject& child = **it;
    const Matrix m = child.matrix().then(toStage);
    // With its children switched off, the container answers for the whole subtree. subtreeHit()
    // ignores the mouse settings of the descendants, so a drawn part of a disabled child still
    // counts here.
    if (!c.mouseChildren()) {
      if (selfTakes && subtreeHit(child, m, p)) return c.self();
      continue;
    }
    // A nested container decides for itself: when it returns null, its shapes do not count for
    // `c`, and the search goes on with the sibling beneath.
    if (DisplayObjectContainer* sub = child.asContainer()) {
      if (auto t = findTarget(*sub, m, p)) return t;
      continue;
    }
    if (!child.visible() || child.isMask() || !child.mouseEnabled() || !insideMask(child, p)) continue;
    if (contentHit(child, m, p)) {
      // A hit shape in a container that takes no input matches neither line, so the siblings
      // beneath it are still tried.
      if (child.isInteractive()) return *it;
      if (selfTakes) return c.self();
    }
  }
  // The hit area and the container's own content come after the children, which lie in front of
  // them.
  if (!selfTakes) return nullptr;
  if (c.hitArea() && hitAreaHit(*c.hitArea(), p)) return c.self();
  if (contentHit(c, toStage, p)) return c.self();
  return nullptr;
}

}  // namespace

Stage::Stage(int width, int height) : width_(width), height_(height) {}

DisplayObjectPtr Stage::hitTarget(double x, double y) {
  if (auto t = findTarget(*this, matrix(), {x, y})) return t;
  return self();  // nothing under the point: the stage itself
}

// Moving from a child B of A to its sibling C sends a roll-out to B and a roll-over to C; A is in
// both chains and gets neither.
DisplayObjectPtr Stage::updateChain(double x, double y) {
  pointer_ = {x, y};
  inside_ = true;
  std::vector<DisplayObjectPtr> next;
  const DisplayObjectPtr target = hitTarget(x, y);
  for (DisplayObject* o = target.get(); o; o = o->parent()) next.push_back(o->self());

  std::vector<DisplayObjectPtr> previous;
  for (auto& w : chain_) {
    if (auto sp = w.lock()) previous.push_back(std::move(sp));
  }
  // The new chain is stored before an event goes out, so a listener that causes further pointer
  // input compares against the current state. `previous` and `next` hold strong pointers, which
  // keep the elements alive while listeners change the tree.
  chain_.clear();
  for (auto& o : next) chain_.push_back(o);

  auto has = [](const std::vector<DisplayObjectPtr>& v, const DisplayObjectPtr& o) {
    return std::find(v.begin(), v.end(), o) != v.end();
  };
  for (auto& o : previous) {  // innermost first
    if (!has(next, o)) {
      MouseEvent e(MouseEvent::ROLL_OUT, false, x, y);
      o->dispatchEvent(e);
    }
  }
  for (auto it = next.rbegin(); it != next.rend(); ++it) {  // outermost first
    if (!has(previous, *it)) {
      MouseEvent e(MouseEvent::ROLL_OVER, false, x, y);
      (*it)->dispatchEvent(e);
    }
  }
  return target;
}

void Stage::dispatchPointer(const std::string& type, const DisplayObjectPtr& target) {
  MouseEvent e(type, true, pointer_.x, pointer_.y);
  target->dispatchEvent(e);
}

void Stage::addOverlay(const std::shared_ptr<StageOverlay>& overlay, int layer) {
  if (!overlay || hasOverlay(overlay.get())) return;
  // Inserting before the first higher layer keeps the order of addition within a layer: with
  // layers 0, 0, 1 a new 0 goes to index 2.
  const auto above = std::find_if(overlays_.begin(), overlays_.end(), [&](const OverlayEntry& e) { return e.layer > layer; });
  overlays_.insert(above, OverlayEntry{overlay, layer});
}

// Entries whose overlay has died are swept out in the same pass.
void Stage::removeOverlay(const StageOverlay* overlay) {
  std::erase_if(overlays_, [&](const OverlayEntry& e) {
    auto sp = e.overlay.lock();
    return !sp || sp.get() == overlay;
  });
  if (auto c = captured_.lock(); !c || c.get() == overlay) captured_.reset();
}

bool Stage::hasOverlay(const StageOverlay* overlay) const {
  return std::any_of(overlays_.begin(), overlays_.end(),
                     [&](const OverlayEntry& e) { return e.overlay.lock().get() == overlay; });
}

std::vector<std::shared_ptr<StageOverlay>> Stage::overlays() const {
  std::vector<std::shared_ptr<StageOverlay>> out;
  out.reserve(overlays_.size());
  for (const auto& e : overlays_) {
    if (auto sp = e.overlay.lock()) out.push_back(std::move(sp));
  }
  return out;
}

// Without a capture only the topmost overlay is asked whether it takes all moves. While an overlay
// gets the moves, chain_ stays as it was, and the roll-outs due follow with the next event that
// reaches the tree.
void Stage::pointerMove(double x, double y) {
  std::shared_ptr<StageOverlay> c = captured_.lock();
  if (!c) {
    const auto list = overlays();
    if (!list.empty() && list.back()->overlayTakesAll()) c = list.back();
  }
  if (c) {
    pointer_ = {x, y};
    runtime().guarded([&] { c->overlayMove({x, y}); });
    return;
  }
  runtime().guarded([&] { dispatchPointer(MouseEvent::MOUSE_MOVE, updateChain(x, y)); });
}

void Stage::pointerDown(double x, double y) {
  // The topmost overlay under the point takes the press; the tree never sees it.
  const auto list = overlays();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    bool taken = false;
    runtime().guarded([&] { taken = (*it)->overlayPress({x, y}); });
    if (taken) {
      captured_ = *it;
      pointer_ = {x, y};
      return;
    }
  }
  runtime().guarded([&] { dispatchPointer(MouseEvent::MOUSE_DOWN, updateChain(x, y)); });
}

void Stage::pointerUp(double x, double y) {
  if (auto c = captured_.lock()) {
    // The capture ends before the overlay is called, so input started from its handler finds no
    // press under way; `c` keeps the overlay alive meanwhile.
    captured_.reset();
    pointer_ = {x, y};
    runtime().guarded([&] { c->overlayRelease({x, y}); });
    return;
  }
  runtime().guarded([&] { dispatchPointer(MouseEvent::MOUSE_UP, updateChain(x, y)); });
}

void Stage::pointerLeave() {
  if (auto c = captured_.lock()) {
    captured_.reset();
    runtime().guarded([&] { c->overlayCancel(); });
  }
  // The chain is copied and cleared first, so listeners already see the pointer as gone. The
  // roll-outs carry the last known position, as leaving brings no new one.
  std::vector<DisplayObjectPtr> previous;
  for (auto& w : chain_) {
    if (auto sp = w.lock()) previous.push_back(std::move(sp));
  }
  chain_.clear();
  inside_ = false;
  runtime().guarded([&] {
    for (auto& o : previous) {
      MouseEvent e(MouseEvent::ROLL_OUT, false, pointer_.x, pointer_.y);
      o->dispatchEvent(e);
    }
  });
}

}  // namespace pf
