#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Event.h"

namespace pf {

class MovieClip;
class Stage;
class Timer;
class TweenEngine;

// The process-wide player: the stage, the clocks, the frame loop and the queue of events that
// arrive between frames (file writes, timers, network replies). One thread runs all of it;
// only `post` may be called from other threads.
//
// One frame (`step`), in this order:
//   1. every playing clip, on stage or not, advances one frame and runs the actions of the
//      frame it entered;
//   2. the frame listeners run in the order they were added;
//   3. tweens advance by 1 / frameRate seconds;
//   4. the stage is drawn (when a draw hook is installed).
class Runtime {
 public:
  static Runtime& instance();

  // Clocks ------------------------------------------------------------------------------------
  void setClock(std::shared_ptr<Clock> clock);
  const Clock& clock() const { return *clock_; }
  int64_t runTimer() const { return clock_->runMillis(); }
  int64_t wallMillis() const { return clock_->wallMillis(); }

  // Stage ---------------------------------------------------------------------------------------
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
  void setStage(std::shared_ptr<Stage> stage);

  // Frames --------------------------------------------------------------------------------------
  double frameRate() const { return frameRate_; }
  // 0 stops frames; posted events still flow.
  void setFrameRate(double fps) { frameRate_ = fps < 0 ? 0 : fps; }
  void step();
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  uint64_t frameCount() const { return frames_; }
  void setDrawHook(std::function<void(Stage&)> hook) { drawHook_ = std::move(hook); }
  TweenEngine& tweens() { return *tweens_; }

  // Events between frames ---------------------------------------------------------------------
  void post(std::function<void()> task);  // thread-safe
  // The event pump: runs what was posted (on the main thread), then fires the timer ticks due
  // on the run clock, earliest first (ticks due together in the order their timers started).
  // Returns how many tasks and ticks ran.
  int dispatchPending();

  // Errors that escape a handler (a frame action, a frame listener, a posted task, a pointer
  // event) end that handler only; the player reports them here and goes on. The default
  // writes them to stderr.
  void setErrorHandler(std::function<void(const std::string&)> handler);
  void reportError(const std::string& message);
  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      reportError(e.what());
    } catch (...) {
      reportError("unknown error");
    }
  }

  // A fresh player for a test: new stage, a manual clock at its defaults, 24 fps, no tweens,
  // no pending events, no draw hook. Frame listeners of objects still alive are dropped and
  // their timers stopped.
  void resetForTest();

 private:
  friend class MovieClip;
  friend class EventDispatcher;
  friend class Timer;
  Runtime();
  void registerClip(MovieClip* clip);
  void unregisterClip(MovieClip* clip);
  void registerTimer(Timer* timer) { timers_.push_back(timer); }
  void unregisterTimer(Timer* timer);
  uint64_t nextTimerOrder() { return ++timerOrder_; }
  int fireDueTimers();
  void addFrameListener(std::weak_ptr<detail::ListenerEntry> entry);

  std::shared_ptr<Clock> clock_;
  std::shared_ptr<Stage> stage_;
  double frameRate_ = 24;
  uint64_t frames_ = 0;
  std::function<void(Stage&)> drawHook_;
  std::function<void(const std::string&)> errorHandler_;
  std::unique_ptr<TweenEngine> tweens_;
  std::vector<MovieClip*> clips_;  // creation order
  std::vector<Timer*> timers_;
  uint64_t timerOrder_ = 0;
  std::vector<std::weak_ptr<detail::ListenerEntry>> frameListeners_;
  std::mutex postMutex_;
  std::deque<std::function<void()>> posted_;
};

inline Runtime& runtime() { return Runtime::instance(); }

}  // namespace pf
