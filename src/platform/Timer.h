#pragma once

#include <cstdint>
#include <string>

#include "platform/Event.h"

namespace pf {

class TimerEvent : public Event {
 public:
  static inline const std::string TIMER = "timer";
  static inline const std::string TIMER_COMPLETE = "timerComplete";
  using Event::Event;
};

// A one-shot or repeating timer on the run clock. Ticks are due every `delay` ms from `start`;
// the runtime's event pump (`Runtime::dispatchPending`) fires every tick that is due, earliest
// first, so a jump of the clock fires the ticks it skipped, in order. Timers keep running at
// frame rate 0.
//
// Each tick sends TIMER; the last tick of a timer with a repeat count then sends
// TIMER_COMPLETE and the timer stops. A repeat count of 0 runs until stopped.
class Timer : public EventDispatcher {
 public:
  explicit Timer(int64_t delayMs, int repeatCount = 0);
  ~Timer() override;

  // Starts counting from now; does nothing while running.
  void start();
  // Stops without resetting the count; `start` resumes with a full delay.
  void stop();
  // Stops and sets the count back to 0.
  void reset();
  bool running() const { return running_; }
  int currentCount() const { return count_; }
  int64_t delay() const { return delay_; }
  int repeatCount() const { return repeat_; }
  // Run-clock time of the next tick (meaningful while running).
  int64_t due() const { return due_; }

 private:
  friend class Runtime;
  void tick();  // the runtime fires one due tick

  int64_t delay_;
  int repeat_;
  int count_ = 0;
  bool running_ = false;
  int64_t due_ = 0;
  uint64_t order_ = 0;  // ticks due at the same time fire in start order
};

}  // namespace pf
