#pragma once

#include <chrono>

namespace pf::sdl {

class WindowBackend;

// When frames are due at a frame rate, from a steady clock. Frames keep to a fixed grid of
// 1 / fps; a loop that falls more than a frame behind drops the backlog instead of running
// frames in a burst. A change of frame rate starts a new grid with a frame at once.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // Longest wait for events: bounds how late a task posted from another thread runs.
  static constexpr int kMaxWaitMillis = 10;

  // Whether a frame is due at `now`; taking it schedules the next.
  bool take(Clock::time_point now, double fps);
  // How long the loop may wait for events before the next frame is due.
  int waitMillis(Clock::time_point now, double fps) const;

 private:
  bool scheduled_ = false;  // a grid is running
  Clock::time_point next_{};
  double fps_ = 0;
};

// Runs the program until the life cycle is told to quit: posted tasks and SDL events all the
// time, and a frame of the runtime (which draws the window) whenever one is due at the
// runtime's frame rate. At frame rate 0 no frame runs, and the window is drawn again only
// when it needs it; events still flow and the loop sleeps between them.
void runFrameLoop(WindowBackend& window);

}  // namespace pf::sdl
