#include "platform/Timer.h"

#include <algorithm>

#include "platform/Runtime.h"

namespace pf {

// A tick at least every millisecond: a zero delay would keep the pump busy forever.
Timer::Timer(int64_t delayMs, int repeatCount) : delay_(std::max<int64_t>(1, delayMs)), repeat_(std::max(0, repeatCount)) {
  runtime().registerTimer(this);
}

Timer::~Timer() { runtime().unregisterTimer(this); }

void Timer::start() {
  if (running_) return;
  running_ = true;
  due_ = runtime().runTimer() + delay_;
  order_ = runtime().nextTimerOrder();
}

void Timer::stop() { running_ = false; }

void Timer::reset() {
  running_ = false;
  count_ = 0;
}

void Timer::tick() {
  ++count_;
  due_ += delay_;
  const bool last = repeat_ > 0 && count_ >= repeat_;
  if (last) running_ = false;
  TimerEvent t(TimerEvent::TIMER);
  dispatchEvent(t);
  if (last) {
    TimerEvent c(TimerEvent::TIMER_COMPLETE);
    dispatchEvent(c);
  }
}

}  // namespace pf
