/*
 * Runs the frame loop and the work between frames. `step` takes clips, frame listeners, tweens and
 * drawing in turn, while `dispatchPending` drains the posted tasks and then fires due timers. Both
 * run callbacks through `guarded`, so one that throws does not stop those after it. The posted
 * queue is the only state here kept under a lock.
 */
#include "platform/Runtime.h"

#include <algorithm>
#include <iostream>

#include "platform/MovieClip.h"
#include "platform/Stage.h"
#include "platform/Timer.h"
#include "platform/Tween.h"

namespace pf {

Runtime& Runtime::instance() {
  static Runtime* rt = new Runtime();  // lives for the process; never destroyed at exit
  return *rt;
}

Runtime::Runtime()
    : clock_(std::make_shared<SystemClock>()), stage_(std::make_shared<Stage>()),
      tweens_(std::make_unique<TweenEngine>()) {}

void Runtime::setClock(std::shared_ptr<Clock> clock) {
  // A null is ignored, because `clock()` and `runTimer()` dereference the pointer unchecked.
  if (clock) clock_ = std::move(clock);
}

void Runtime::setStage(std::shared_ptr<Stage> stage) {
  if (stage) stage_ = std::move(stage);
}

void Runtime::registerClip(MovieClip* clip) { clips_.push_back(clip); }

void Runtime::unregisterClip(MovieClip* clip) {
  // Clips die in roughly reverse creation order; search from the back.
  auto it = std::find(clips_.rbegin(), clips_.rend(), clip);
  // A reverse iterator's `base()` is one past its element, hence the `next`: in A, B, C with B
  // found, `it.base()` is at C and `next(it).base()` at B.
  if (it != clips_.rend()) clips_.erase(std::next(it).base());
}

void Runtime::addFrameListener(std::weak_ptr<detail::ListenerEntry> entry) {
  frameListeners_.push_back(std::move(entry));
}

void Runtime::step() {
  ++frames_;

  // 1. Playing clips. Take strong references first: a frame action may remove or destroy
  //    other clips, and clips made during this pass wait for the next frame.
  std::vector<std::shared_ptr<EventDispatcher>> playing;
  playing.reserve(clips_.size());
  for (MovieClip* c : clips_) {
    if (c->isPlaying() && c->totalFrames() > 1) {
      if (auto sp = c->weak_from_this().lock()) playing.push_back(std::move(sp));
    }
  }
  for (auto& sp : playing) guarded([&] { static_cast<MovieClip*>(sp.get())->advance(); });

  // 2. Frame listeners in registration order.
  std::vector<std::shared_ptr<detail::ListenerEntry>> listeners;
  listeners.reserve(frameListeners_.size());
  std::size_t live = 0;
  for (auto& w : frameListeners_) {
    if (auto e = w.lock(); e && e->active) {
      listeners.push_back(std::move(e));
      // Compacts in place, keeping the order: with live, dead, live the third entry moves to slot
      // 1 and the list is cut to 2.
      frameListeners_[live++] = w;
    }
  }
  frameListeners_.resize(live);
  Event frame(Event::ENTER_FRAME);
  for (auto& e : listeners) {
    // Checked again because an earlier handler in this same pass may have switched this entry off.
    if (!e->active || !e->owner) continue;
    // Holds the owner through the call, in case its handler drops the last other reference.
    std::shared_ptr<EventDispatcher> keep = e->owner->weak_from_this().lock();
    frame.target_ = frame.currentTarget_ = e->owner;
    guarded([&] { e->handler(frame); });
  }

  // 3. Tweens.
  if (frameRate_ > 0) guarded([&] { tweens_->advance(1.0 / frameRate_); });

  // 4. Drawing.
  if (drawHook_) guarded([&] { drawHook_(*stage_); });
}

void Runtime::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(postMutex_);
  posted_.push_back(std::move(task));
}

int Runtime::dispatchPending() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    // Swapped out so tasks run without the lock: one may call `post` without deadlock, and what it
    // posts waits for the next call.
    tasks.swap(posted_);
  }
  int n = 0;
  for (auto& t : tasks) {
    guarded(t);
    ++n;
  }
  return n + fireDueTimers();
}

void Runtime::unregisterTimer(Timer* timer) {
  auto it = std::find(timers_.begin(), timers_.end(), timer);
  if (it != timers_.end()) timers_.erase(it);
}

int Runtime::fireDueTimers() {
  int n = 0;
  // Read once, so time passing during the ticks makes no further timer due in this call. The loop
  // ends when no running timer has `due_` at or before this value.
  const int64_t now = runTimer();
  // One tick at a time, choosing afresh: a tick's handlers may start, stop or destroy timers.
  while (true) {
    Timer* next = nullptr;
    for (Timer* t : timers_) {
      if (!t->running_ || t->due_ > now) continue;
      if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)) next = t;
    }
    if (!next) return n;
    std::shared_ptr<EventDispatcher> keep = next->weak_from_this().lock();
    guarded([&] { next->tick(); });
    ++n;
  }
}

void Runtime::setErrorHandler(std::function<void(const std::string&)> handler) {
  errorHandler_ = std::move(handler);
}

void Runtime::reportError(const std::string& message) {
  if (errorHandler_) {
    errorHandler_(message);
  } else {
    std::cerr << "error: " << message << "\n";
  }
}

void Runtime::resetForTest() {
  errorHandler_ = nullptr;
  for (auto& w : frameListeners_) {
    // A `step` under way holds strong copies of these entries, so clearing the list alone would
    // not silence them.
    if (auto e = w.lock()) e->active = false;
  }
  frameListeners_.clear();
  for (Timer* t : timers_) t->stop();
  tweens_->clear();
  {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.clear();
  }
  drawHook_ = nullptr;
  frameRate_ = 24;
  frames_ = 0;
  clock_ = std::make_shared<ManualClock>();
  stage_ = std::make_shared<Stage>();
}

}  // namespace pf
