/*
 * Turns pointer events and frame steps into the y of one container. The press and move handlers
 * record the finger and drag the container directly; after the release play_loop takes
 * loopMovementY over as the glide speed, brings the container back between MIN_Y and MAX_Y, then
 * updates entry visibility and the scroll bar. Adding an entry positions it, renews the hit
 * rectangle and measures the limits again through checkMySize. Pointer and frame work do nothing
 * until _start, and _remove lets the container go, after which the list cannot scroll again.
 */
#include "core/MyScroll.h"

#include <algorithm>
#include <cmath>

#include "core/Main.h"
#include "core/MyUtil.h"
#include "platform/Runtime.h"

namespace {

// kUnset is NaN, which compares unequal even to itself, so it needs isnan.
bool unsetOrZero(double v) { return std::isnan(v) || v == 0; }

}  // namespace

MyScroll::MyScroll(std::shared_ptr<pf::DisplayObjectContainer> container)
    : main(Main::getInstance()), TargetContainer(std::move(container)) {
  installHitArea(TargetContainer->getBounds(TargetContainer.get()));
  auto& c = *TargetContainer;
  listeners_ += c.on<pf::MouseEvent>(pf::MouseEvent::MOUSE_DOWN, [this](pf::MouseEvent& e) { onDown(e); });
  listeners_ += c.on<pf::MouseEvent>(pf::MouseEvent::MOUSE_MOVE, [this](pf::MouseEvent& e) { onMove(e); });
  listeners_ += c.on<pf::MouseEvent>(pf::MouseEvent::MOUSE_UP, [this](pf::MouseEvent&) { onUp(); });
  // Leaving the container's area ends the press like a release.
  listeners_ += c.on<pf::MouseEvent>(pf::MouseEvent::ROLL_OUT, [this](pf::MouseEvent&) { onUp(); });
  checkMySize();
  // Taken once and not updated as entries are added, so the stacking origin in _entry and _entry_y
  // stays put while the content grows.
  myHeight = static_cast<int>(c.height());
}

MyScroll::~MyScroll() = default;

void MyScroll::installHitArea(const pf::Rect& r) {
  if (tgHitArea) tgHitArea->_remove();
  tgHitArea = std::make_shared<DummySprite>();
  tgHitArea->_start(*TargetContainer, r.x, r.y, r.width, r.height, 0);
}

// Bounds ------------------------------------------------------------------------------------------

void MyScroll::checkMySize() {
  if (!TargetContainer) return;
  auto& c = *TargetContainer;
  // Measured in the parent's coordinates, the same ones c.y() and the mask bounds use, so the
  // values can be combined directly.
  const pf::Rect b = c.getBounds(c.parent());
  const double over = Utility::_abs2pt(b.top(), c.y());
  const double under = Utility::_abs2pt(b.bottom(), c.y());
  if (const auto& mask = c.mask()) {
    const pf::Rect m = mask->getBounds(mask->parent());
    VIEW_AREA_MIN_Y = m.top();
    VIEW_AREA_MAX_Y = m.bottom();
    // With a mask from 100 to 500, over 200 and under 800, MIN_Y is 500 - 800 = -300, MAX_Y is 100
    // + 200 = 300 and DISTANCE is 600.
    MIN_Y = m.bottom() - under;
    MAX_Y = m.top() + over;
  } else {
    MIN_Y = c.y() - under;
    MAX_Y = c.y() + over;
  }
  if (MAX_Y < MIN_Y) MIN_Y = MAX_Y = c.y();  // shorter than the window: no range
  DISTANCE = MAX_Y - MIN_Y;
}

void MyScroll::OrderDepth(double p) {
  if (TargetContainer) TargetContainer->setY(MIN_Y + DISTANCE * p);
}

double MyScroll::getNowPercent() const {
  // Written as a negated comparison so that a zero, negative or NaN range is caught before the
  // division.
  if (!TargetContainer || !(DISTANCE > 0)) return 1;
  // The clamp matters while the container is dragged or pulled back beyond an end.
  return std::clamp((y() - MIN_Y) / DISTANCE, 0.0, 1.0);
}

bool MyScroll::isTap(double releaseY) const {
  // mY keeps the y of the press itself; click_Y and def_click_Y follow the finger during a drag
  // and would not do here.
  return static_cast<double>(pf::runtime().runTimer()) - downT <= 200 && std::abs(releaseY - mY) <= 50;
}

// Pointer ----------------------------------------------------------------------------------------

void MyScroll::onDown(pf::MouseEvent& e) {
  if (!startFlg || mouseDownFlg == 1) return;
  downT = static_cast<double>(pf::runtime().runTimer());
  mY = e.stageY;
  // Clearing the return state and both speeds makes a press catch a list that is still gliding.
  zeroFlg = 0;
  movementY = 0;
  loopMovementY = 0;
  click_Y = def_click_Y = e.stageY;
  mouseDownFlg = 1;
}

void MyScroll::onMove(pf::MouseEvent& e) {
  if (!startFlg || mouseDownFlg == 0) return;
  if (mouseDownFlg == 1) {
    // Truncation means a full 11 pixels are needed: a move of 10.9 still counts as a press.
    const double d = std::trunc(def_click_Y - e.stageY);
    if (std::abs(d) <= 10) return;
    mouseDownFlg = 3;  // a drag: it moves in this same event
  }
  // click_Y still holds the press position at the first drag step, so the threshold distance is
  // not lost: pressed at 300 and moved to 289, the container goes up 11 pixels at once.
  movementY = click_Y - e.stageY;
  TargetContainer->setY(y() - movementY);
  click_Y = def_click_Y = e.stageY;
  // The sign flips because movementY is subtracted from y here, while play_loop adds
  // loopMovementY. The last drag step thus becomes the starting speed of the glide.
  if (zeroFlg == 0) loopMovementY = -movementY;
}

void MyScroll::onUp() {
  if (!startFlg) return;
  mouseDownFlg = 0;
}

// The frame step --------------------------------------------------------------------------------

void MyScroll::play_loop() {
  if (!startFlg) return;
  auto& c = *TargetContainer;
  // The pull starts only while zeroFlg is 0, so a pull under way keeps its decaying speed. At 80
  // pixels above MIN_Y it starts at 10 and moves 9.2 in this same frame after the decay.
  if (mouseDownFlg == 0 && zeroFlg == 0) {
    if (y() < MIN_Y) {
      loopMovementY = (MIN_Y - y()) / 8;
      zeroFlg = 1;
    } else if (y() > MAX_Y) {
      loopMovementY = (MAX_Y - y()) / 8;
      zeroFlg = 2;
    }
  }
  if (loopMovementY != 0 && mouseDownFlg == 0) {
    // When the last drag step was under one pixel, zeroFlg is cleared again below, so the eighth
    // is worked out anew each frame and the list eases toward the end. After a faster drag the
    // first eighth just decays, and the list is stopped on arrival.
    const bool restingFinger = std::trunc(std::abs(movementY)) == 0;
    loopMovementY *= 0.92;
    if (restingFinger) {
      movementY = 0;
      zeroFlg = 0;
    }
    if (loopMovementY > -0.2 && loopMovementY < 0.2) {
      loopMovementY = 0;
      zeroFlg = 0;
    }
    c.setY(y() + loopMovementY);
    // A decaying pull could carry on past the end, so on arrival y is set to the limit exactly and
    // the motion ends.
    if (zeroFlg == 2 && y() <= MAX_Y) {
      c.setY(MAX_Y);
      loopMovementY = 0;
      zeroFlg = 0;
    } else if (zeroFlg == 1 && y() >= MIN_Y) {
      c.setY(MIN_Y);
      loopMovementY = 0;
      zeroFlg = 0;
    }
  }
  visibilityPass();
  if (depthManager) depthManager->synchroDepth(getNowPercent());
}

void MyScroll::visibilityPass() {
  auto& c = *TargetContainer;
  // Entries move on screen only with the container, so an unchanged y needs no new pass.
  if (y() == TargetMementoY) return;
  if (unsetOrZero(VIEW_AREA_MIN_Y) && unsetOrZero(VIEW_AREA_MAX_Y)) return;
  TargetMementoY = y();
  // The one child left out of the count is the hit rectangle, which is a DummySprite and is
  // skipped in the rebuild too. A rebuilt list follows the child order and has no empty slots.
  if (static_cast<int>(containsObject.size()) != c.numChildren() - 1) {
    // Children placed by the owner or in the art become entries.
    containsObject.clear();
    for (const auto& child : c.children()) {
      if (!dynamic_cast<DummySprite*>(child.get())) containsObject.push_back(child);
    }
    checkMySize();
  }
  for (const auto& obj : containsObject) {
    if (!obj) continue;
    const double p = obj->y() + y();
    const double h = obj->height();
    // Entries are stacked by their centres, so testing a full height instead of half leaves slack.
    // With the mask top at 200 and a height of 100, a centred entry leaves the view at p 150 but
    // is hidden only below 100.
    obj->setVisible(!(p + h < VIEW_AREA_MIN_Y || p - h > VIEW_AREA_MAX_Y));
  }
}

// Entries -----------------------------------------------------------------------------------------

bool MyScroll::add(const pf::DisplayObjectPtr& obj, double x, std::size_t& slot) {
  if (!TargetContainer || !obj || TargetContainer->isDescendantOf(obj.get())) return false;
  auto& c = *TargetContainer;  // nothing, the container or an ancestor
  c.addChild(obj);
  if (x != 0) obj->setX(x);
  const auto empty = std::find(containsObject.begin(), containsObject.end(), nullptr);
  // The first empty slot is reused before the list grows, so the slot handed back need not be the
  // last one. An x of 0 leaves the entry's own x alone.
  slot = static_cast<std::size_t>(empty - containsObject.begin());
  if (empty == containsObject.end()) {
    containsObject.push_back(obj);
  } else {
    *empty = obj;
  }
  return true;
}

void MyScroll::finishEntry(const pf::Rect& hit) {
  installHitArea(hit);
  checkMySize();
  // Puts the container at MIN_Y, so the list shows the end of its content after each added entry.
  OrderDepth(0);
}

bool MyScroll::_entry(const pf::DisplayObjectPtr& obj, double height, double, double x) {
  std::size_t i = 0;
  if (!add(obj, x, i)) return false;
  // A background named "_area" in slot 0 takes no place in the stacking: the entry after it
  // is the first one.
  const bool area = containsObject[0] && containsObject[0]->name() == "_area";
  const double h = height > 0 ? height : obj->height();
  const double top = -myHeight / 2.0 + h / 2;  // the top on the container's top as measured at first
  if (area && i == 0) {
    obj->setY(top);
  } else {
    // Stacking index, one less than the slot when "_area" fills slot 0, so the entry in slot 1
    // starts at the top.
    const std::size_t k = area ? i - 1 : i;
    if (heightArray.size() <= k) heightArray.resize(k + 1, 0);
    heightArray[k] = h;
    const pf::DisplayObjectPtr& before = containsObject[i > 0 ? i - 1 : 0];
    // Half of each neighbour's height separates the centres. With myHeight 400 and heights 100 and
    // 60, the first entry sits at -200 + 50 = -150 and the second at -150 + 50 + 30 = -70.
    obj->setY(k > 0 && before ? before->y() + heightArray[k - 1] / 2 + h / 2 : top);
  }

  auto& c = *TargetContainer;
  // The old rectangle goes first, or its area would count in the bounds taken next.
  if (tgHitArea) tgHitArea->_remove();
  pf::Rect hit = c.getBounds(&c);
  // Content shorter than the mask gets a rectangle of the mask's size, so the rest of the window
  // also takes the finger.
  if (const auto& mask = c.mask(); mask && hit.height < mask->height()) hit = mask->getBounds(mask.get());
  finishEntry(hit);
  return true;
}

bool MyScroll::_entry_y(const pf::DisplayObjectPtr& obj, double height, double, double x) {
  std::size_t i = 0;
  if (!add(obj, x, i)) return false;
  const double h = height > 0 ? height : obj->height();
  if (heightArray.size() <= i) heightArray.resize(i + 1, 0);
  heightArray[i] = h;
  const pf::DisplayObjectPtr& before = i > 0 ? containsObject[i - 1] : nullptr;
  if (!before) {
    obj->setY(height > 0 ? -height : -myHeight / 2.0 + h / 2);
  } else if (i % 2 == 1) {
    obj->setY(before->y());  // beside the entry before; the caller's x sets them apart
  } else {
    // The distance from the row above uses the height of that row's second entry, the odd slot
    // just before this one.
    obj->setY(before->y() + heightArray[i - 1] / 2 + h / 2);
  }
  auto& c = *TargetContainer;
  if (tgHitArea) tgHitArea->_remove();
  finishEntry(c.getBounds(&c));
  return true;
}

void MyScroll::destroyContainer() {
  for (auto& obj : containsObject) {
    // An entry that has since been moved to another parent is left there.
    if (obj && obj->parent() == TargetContainer.get()) TargetContainer->removeChild(obj.get());
  }
  containsObject.clear();
  MIN_Y = MAX_Y = 0;
}

// Safe order of teardown matters here: the scroll bar, made with a reference to this list, and the
// handlers, which use TargetContainer, end before the container is released. A second call returns
// at the first line.
void MyScroll::_remove() {
  if (!TargetContainer) return;
  if (tgHitArea) tgHitArea->_remove();
  tgHitArea.reset();
  mouseDownFlg = 0;
  zeroFlg = 0;
  movementY = loopMovementY = 0;
  TargetMementoY = DISTANCE = MIN_Y = MAX_Y = 0;
  if (depthManager) depthManager->_remove();
  depthManager.reset();
  containsObject.clear();  // the objects stay in the container
  heightArray.clear();
  listeners_.clear();
  startFlg = false;
  TargetContainer.reset();
}

void MyScroll::toUseDepthMeter(const pf::DisplayObjectPtr& bar, const pf::DisplayObjectPtr& area,
                               const pf::DisplayObjectPtr& up, const pf::DisplayObjectPtr& down) {
  depthManager = std::make_unique<DepthManager>(*this, bar, area);
  // The buttons are added only as a pair; one alone is ignored.
  if (up && down) depthManager->addUpDownBtn(up, down);
}
