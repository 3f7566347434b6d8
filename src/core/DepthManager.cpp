/*
 * Couples a bar's height with a list's position, fraction 1 at the top and 0 at the bottom.
 * Pointer moves and button taps go to the list through OrderDepth, and synchroDepth brings the
 * list's position back to the bar.
 */
#include "core/DepthManager.h"

#include <algorithm>

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/MyScroll.h"

namespace {
MyClickManager* taps() {
  Main* m = Main::getInstance();
  return m ? m->myClickManager.get() : nullptr;
}
}  // namespace

DepthManager::DepthManager(MyScroll& scroll, pf::DisplayObjectPtr bar, pf::DisplayObjectPtr area)
    : scroll_(scroll), bar_(std::move(bar)), area_(std::move(area)) {
  const pf::Rect r = area_->getBounds(area_->parent());
  const double half = bar_->height() / 2;
  top_ = r.top() + half;
  // A bar taller than the area would invert the range; the max reduces it to one point.
  bottom_ = std::max(top_, r.bottom() - half);
  bar_->setMouseEnabled(false);
  if (MyClickManager* t = taps()) {
    t->addEventListenerMove(area_, [this](pf::MouseEvent& e) {
      bar_->setY(std::clamp(e.stageY, top_, bottom_));
      const double len = bottom_ - top_;
      // With a range of 100 to 500, a bar at 200 gives 300 / 400 = 0.75.
      scroll_.OrderDepth(len > 0 ? (bottom_ - bar_->y()) / len : 1);
    });
  }
}

DepthManager::~DepthManager() { _remove(); }

void DepthManager::addUpDownBtn(pf::DisplayObjectPtr up, pf::DisplayObjectPtr down) {
  up_ = std::move(up);
  down_ = std::move(down);
  if (MyClickManager* t = taps()) {
    t->addEventListener(up_, [this](pf::MouseEvent&) { nudge(0.05); });
    t->addEventListener(down_, [this](pf::MouseEvent&) { nudge(-0.05); });
  }
}

void DepthManager::nudge(double by) { scroll_.OrderDepth(std::clamp(scroll_.getNowPercent() + by, 0.0, 1.0)); }

void DepthManager::synchroDepth(double p) {
  // last_ starts at -1, outside the fractions, so the first call places the bar.
  if (p == last_) return;
  last_ = p;
  bar_->setY(std::clamp(bottom_ - (bottom_ - top_) * p, top_, bottom_));
}

// The handlers capture this object, so the destructor releases them too.
void DepthManager::_remove() {
  if (MyClickManager* t = taps()) {
    for (const auto& o : {area_, up_, down_}) {
      if (o) t->removeEventListener(o.get());
    }
  }
  up_.reset();
  down_.reset();
}
