/*
 * Implements the display tree: transforms, bounds, masks, hit tests and child lists. Containers
 * own their children through shared pointers, while a child points back with a raw parent pointer
 * that the coordinate and stage lookups climb. Adding and removing go through setParent(), which
 * compares whether the element hangs under a Stage before and after, and sends a change down the
 * subtree as events. Handlers therefore run in the middle of an add or a removal, which is why the
 * list is updated before setParent() is called.
 */
#include "platform/DisplayObject.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/Stage.h"

namespace pf {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

double normaliseDegrees(double d) {
  if (!std::isfinite(d)) return 0;
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
  // enough: 270 becomes -90, and -180 becomes 180.
  d = std::fmod(d, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Bounds of `obj` with its subtree, mapped by `toSpace` (from obj's local space).
Rect subtreeBounds(const DisplayObject& obj, const Matrix& toSpace) {
  Rect r = toSpace.applyRect(obj.contentBounds());
  if (const DisplayObjectContainer* c = obj.asContainer()) {
    for (const auto& child : c->children()) {
      r = r.united(subtreeBounds(*child, child->matrix().then(toSpace)));
    }
  }
  return r;
}

}  // namespace

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
  // Without this the surviving mask element would still count as a mask and stay unhittable.
  if (mask_) --mask_->maskedCount_;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* top = this;
  while (top->parent_) top = top->parent_;
  // The topmost ancestor need not be a stage; the cast then gives null, which callers read as "not
  // on stage".
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

bool DisplayObject::isDescendantOf(const DisplayObject* ancestor) const {
  for (const DisplayObject* p = this; p; p = p->parent_) {
    if (p == ancestor) return true;
  }
  return false;
}

void DisplayObject::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void DisplayObject::setRotation(double degrees) { rotation_ = normaliseDegrees(degrees); }

Matrix DisplayObject::matrix() const {
  if (rotation_ == 0 && skew_ == 0) return {scaleX_, 0, 0, scaleY_, x_, y_};  // most elements: no trigonometry
  const double r = rotation_ * kDegToRad;
  const double r2 = r + skew_;
  // The first pair is the x axis and the second the y axis. Skew turns the y axis alone, so with
  // skew 0 the two stay at right angles.
  return {scaleX_ * std::cos(r), scaleX_ * std::sin(r), -scaleY_ * std::sin(r2), scaleY_ * std::cos(r2), x_, y_};
}

void DisplayObject::setMatrix(const Matrix& m) {
  x_ = m.tx;
  y_ = m.ty;
  // Lengths carry no sign, so a mirror is always expressed through scaleY. A matrix with a = -1
  // and d = 1 comes back as scaleX 1, scaleY -1 and rotation 180, which rebuilds the same matrix.
  scaleX_ = std::hypot(m.a, m.b);
  double sy = std::hypot(m.c, m.d);
  // An axis of length 0 has no direction, so x falls back to angle 0 and y to the angle of x,
  // giving no skew.
  const double r = scaleX_ > 0 ? std::atan2(m.b, m.a) : 0.0;
  double r2 = sy > 0 ? std::atan2(-m.c, m.d) : r;
  if (m.determinant() < 0) {
    // A mirrored matrix: keep the x axis and flip y.
    sy = -sy;
    r2 = std::atan2(m.c, -m.d);
  }
  scaleY_ = sy;
  rotation_ = normaliseDegrees(r / kDegToRad);
  skew_ = std::remainder(r2 - r, 2 * std::numbers::pi);
  // Rounding noise would otherwise keep an unskewed element off the short path in matrix().
  if (std::abs(skew_) < 1e-12) skew_ = 0;
}

// Without a parent this passes null, meaning stage space, which for a root is the space its own
// matrix maps into.
double DisplayObject::width() const { return getBounds(parent_).width; }
double DisplayObject::height() const { return getBounds(parent_).height; }

void DisplayObject::setWidth(double w) {
  const Rect local = getBounds(this);
  if (local.width <= 0) return;
  const double current = width();
  if (current > 0) {
    // Scaling by the ratio keeps the sign of a mirrored scale: going from 50 to 100 turns -1 into
    // -2.
    scaleX_ *= w / current;
  } else {
    // An element collapsed to zero width has no ratio to scale by, so the scale comes from the
    // local bounds: 80 over a local width of 40 gives 2.
    scaleX_ = w / local.width;
  }
}

void DisplayObject::setHeight(double h) {
  const Rect local = getBounds(this);
  if (local.height <= 0) return;
  const double current = height();
  if (current > 0) {
    scaleY_ *= h / current;
  } else {
    scaleY_ = h / local.height;
  }
}

void DisplayObject::setAlpha(double a) {
  // The value is not clamped to 0..1; only NaN is replaced.
  if (std::isnan(a)) a = 0;
  alpha_ = std::round(a * 1e9) / 1e9;
}

void DisplayObject::setMask(DisplayObjectPtr m) {
  if (m.get() == this) return;
  // Release before acquire keeps the count right when the same mask is set again; `m` keeps that
  // element alive meanwhile.
  if (mask_) --mask_->maskedCount_;
  mask_ = std::move(m);
  if (mask_) ++mask_->maskedCount_;
}

Matrix DisplayObject::concatenatedMatrix() const {
  Matrix m = matrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = m.then(p->matrix());
  return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Matrix toSpace;  // identity: own local space
  if (space != this) {
    toSpace = concatenatedMatrix();
    // Goes up to the stage and back down into `space`, so the two elements need not be related
    // except by a common root.
    if (space) toSpace = toSpace.then(space->concatenatedMatrix().inverted());
  }
  return subtreeBounds(*this, toSpace);
}

namespace {

// Whether the stage point lies on the drawn part of a visible element of the subtree, inside
// every mask clip on the way.
bool drawnHit(const DisplayObject& obj, const Matrix& toStage, Point stagePt) {
  // Skips the whole subtree, not just this element's own content.
  if (!obj.visible() || obj.isMask()) return false;
  if (const auto& m = obj.mask()) {
    if (!m->getBounds(nullptr).contains(stagePt.x, stagePt.y)) return false;
  }
  // A zero scale has no inverse to bring the point into local space, so such content cannot be
  // hit.
  if (toStage.invertible() && obj.hitContent(toStage.inverted().apply(stagePt))) return true;
  if (const DisplayObjectContainer* c = obj.asContainer()) {
    for (auto it = c->children().rbegin(); it != c->children().rend(); ++it) {
      if (drawnHit(**it, (*it)->matrix().then(toStage), stagePt)) return true;
    }
  }
  return false;
}

}  // namespace

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
  if (!shapeFlag) return getBounds(nullptr).contains(stageX, stageY);
  // Masks of ancestors clip the drawn part too.
  for (const DisplayObject* p = parent_; p; p = p->parent_) {
    if (p->mask() && !p->mask()->getBounds(nullptr).contains(stageX, stageY)) return false;
  }
  return drawnHit(*this, concatenatedMatrix(), {stageX, stageY});
}

void DisplayObject::bubblePath(std::vector<std::shared_ptr<EventDispatcher>>& out) {
  for (DisplayObject* p = parent_; p; p = p->parent_) {
    // Ancestors are added nearest first; one that no shared pointer owns is left out.
    if (auto sp = p->weak_from_this().lock()) out.push_back(std::move(sp));
  }
}

void DisplayObject::setParent(DisplayObjectContainer* p) {
  const bool wasOnStage = stage() != nullptr;
  parent_ = p;
  const bool onStage = stage() != nullptr;
  // Moves between two parents that are both off stage send nothing.
  if (wasOnStage != onStage) notifyStage(onStage);
}

void DisplayObject::notifyStage(bool onStage) {
  onStageChanged(onStage);
  Event e(onStage ? Event::ADDED_TO_STAGE : Event::REMOVED_FROM_STAGE);
  dispatchEvent(e);
  if (DisplayObjectContainer* c = asContainer()) {
    const auto kids = c->children();  // a handler may change the list
    for (const auto& child : kids) {
      // Skips a child that a handler has moved elsewhere since the copy was made.
      if (child->parent_ == c) child->notifyStage(onStage);
    }
  }
}

// Containers ------------------------------------------------------------------------------------

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children held elsewhere can outlive the container and must not keep a dangling parent.
  // Clearing the field directly sends no stage events.
  for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObjectPtr child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child) return nullptr;
  // Also catches the container itself. A cycle would make the climbs to the root, such as stage(),
  // run forever.
  if (isDescendantOf(child.get())) {
    throw std::invalid_argument("addChild: an element cannot become a child of itself or of its descendant");
  }
  if (child->parent_ == this) {
    // Re-adding moves the child; the index counts among the others.
    const int at = std::clamp(index, 0, numChildren() - 1);
    setChildIndex(child.get(), at);
    return child.get();
  }
  if (child->parent_) child->parent_->removeChild(child.get());
  // Clamped only now, since handlers run by the removal above may have changed this list.
  index = std::clamp(index, 0, numChildren());
  DisplayObject* raw = child.get();
  children_.insert(children_.begin() + index, std::move(child));
  raw->setParent(this);
  return raw;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child) {
  const int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  // This copy keeps the child alive after the erase, through the events and until the caller takes
  // it.
  DisplayObjectPtr c = children_[static_cast<std::size_t>(index)];
  children_.erase(children_.begin() + index);
  c->setParent(nullptr);
  return c;
}

// Takes children from the top down and checks the list again after each, as handlers may change
// it.
void DisplayObjectContainer::removeChildren() {
  while (!children_.empty()) removeChildAt(numChildren() - 1);
}

const DisplayObjectPtr& DisplayObjectContainer::getChildAt(int index) const {
  // Gives the returned reference something lasting to point at when the index is out of range.
  static const DisplayObjectPtr none;
  if (index < 0 || index >= numChildren()) return none;
  return children_[static_cast<std::size_t>(index)];
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i].get() == child) return static_cast<int>(i);
  }
  return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
  const int from = getChildIndex(child);
  if (from < 0) return;
  const int to = std::clamp(index, 0, numChildren() - 1);
  if (from == to) return;
  DisplayObjectPtr keep = children_[static_cast<std::size_t>(from)];
  children_.erase(children_.begin() + from);
  // The index counts after the erase: moving A to 2 in A B C D gives B C A D.
  children_.insert(children_.begin() + to, std::move(keep));
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
  const int ia = getChildIndex(a), ib = getChildIndex(b);
  if (ia < 0 || ib < 0) return;
  std::swap(children_[static_cast<std::size_t>(ia)], children_[static_cast<std::size_t>(ib)]);
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(std::string_view n) const {
  for (const auto& c : children_) {
    if (c->name() == n) return c;
  }
  return nullptr;
}

DisplayObjectPtr DisplayObjectContainer::getChildByPath(std::string_view path) const {
  const DisplayObjectContainer* at = this;
  DisplayObjectPtr found;
  while (true) {
    const auto dot = path.find('.');
    // For "header.icon" the first pass finds "header" and strips seven characters; the second sees
    // no dot, looks up "icon" there and returns the result. An element without children in
    // mid-path ends the search with null.
    found = at->getChildByName(path.substr(0, dot));
    if (!found || dot == std::string_view::npos) return found;
    at = found->asContainer();
    if (!at) return nullptr;
    path.remove_prefix(dot + 1);
  }
}

}  // namespace pf
