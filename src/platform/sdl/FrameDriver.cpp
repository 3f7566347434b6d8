/*
 * Paces the runtime's frames and runs the main loop around them. Each pass runs posted tasks,
 * waits in SDL for as long as the pacer allows, hands over the queued events, runs tasks again and
 * then asks the pacer whether to step.
 */
#include "platform/sdl/FrameDriver.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/LifeCycle.h"
#include "platform/Runtime.h"
#include "platform/sdl/Window.h"

namespace pf::sdl {

namespace {

FramePacer::Clock::duration period(double fps) {
  return std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(1.0 / fps));
}

}  // namespace

bool FramePacer::take(Clock::time_point now, double fps) {
  // Written as a negation so that NaN is refused too.
  if (!(fps > 0)) {
    scheduled_ = false;
    fps_ = 0;
    return false;
  }
  if (!scheduled_ || fps != fps_) {
    scheduled_ = true;
    fps_ = fps;
    next_ = now;
  }
  if (now < next_) return false;
  next_ += period(fps);
  // At 50 fps, a frame due at 100 ms but taken at 130 ms would leave 120 ms, already past, so the
  // next is due at 150 ms.
  if (next_ <= now) next_ = now + period(fps);  // more than a frame behind: drop the backlog
  return true;
}

int FramePacer::waitMillis(Clock::time_point now, double fps) const {
  if (!(fps > 0)) return kMaxWaitMillis;
  if (!scheduled_ || fps != fps_ || now >= next_) return 0;
  const double ms = std::chrono::duration<double, std::milli>(next_ - now).count();
  // Rounded up, since 0.3 ms cut to 0 would make the loop spin.
  return std::clamp(static_cast<int>(std::ceil(ms)), 0, kMaxWaitMillis);
}

void runFrameLoop(WindowBackend& window) {
  Runtime& rt = runtime();
  window.drawEachFrame();
  FramePacer pacer;
  SDL_Event ev;
  while (!lifeCycle().quitting()) {
    rt.dispatchPending();
    const int wait = pacer.waitMillis(FramePacer::Clock::now(), rt.frameRate());
    if (SDL_WaitEventTimeout(&ev, wait)) {
      do {
        window.handleEvent(ev, rt.stage());
      } while (!lifeCycle().quitting() && SDL_PollEvent(&ev));
    }
    if (lifeCycle().quitting()) break;
    rt.dispatchPending();
    if (pacer.take(FramePacer::Clock::now(), rt.frameRate())) {
      rt.step();
    } else if (rt.frameRate() <= 0 && window.needsRedraw()) {
      window.render(rt.stage());
    }
  }
}

}  // namespace pf::sdl
