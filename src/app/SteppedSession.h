#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Geometry.h"
#include "platform/PrivateFiles.h"

class Main;
namespace demo {
class DemoScene;
}
namespace pf::sdl {
class WindowBackend;
}

// The game (or the display demo) stepped frame by frame on injected clocks: on the headless
// stage, drawn only when a picture is asked for, or in the program's real window, drawn every
// frame, its input arriving as window events. Time moves only by frame ticks of 1/24 s: tick n
// sets both clocks to their start plus n * 1000 / 24 ms (whole milliseconds, no drift), and
// the random stream starts from a fixed seed, so every run of the same input is the same run.
// The save files go to the given folder, or to a fresh folder of this session only, removed at
// the end.
class SteppedSession {
 public:
  static constexpr int kFps = 24;
  // How long a tick waits for the replies of requests in flight: a prompt service answers
  // within the tick, so a run against it repeats exactly.
  static constexpr int kReplyGraceMs = 200;
  // The game's random stream starts from this seed (plus the first frame of a process that
  // goes on with a run), so the bubbles' spots, the hearts' curves and every other draw repeat.
  static constexpr uint64_t kRandomSeed = 24;

  struct Options {
    bool demo = false;
    bool preview = false;  // the preview scene instead of the title
    std::string saveDir;   // empty: a fresh folder
    std::string appHost;   // empty: the build's settings
    std::string pushHost;
    // A run going on from an earlier process: ticks already run and the wall clock's move.
    // The run timer starts again from 0, as a new process's does.
    int64_t firstFrame = 0;
    int64_t wallShift = 0;
    // The real window instead of the headless stage, at this size (0: as the program opens it).
    bool window = false;
    int windowWidth = 0;
    int windowHeight = 0;
  };

  // Throws std::runtime_error when no save folder can be made or no window opened.
  explicit SteppedSession(const Options& options);
  // Writes the save data once more and removes the fresh folder.
  ~SteppedSession();
  SteppedSession(const SteppedSession&) = delete;
  SteppedSession& operator=(const SteppedSession&) = delete;

  // One frame period: the clocks move on, the writes of the save files finish (so their
  // completions always arrive on the next tick, whatever the disk's speed), the network
  // replies come in (up to kReplyGraceMs of waiting), the window's events are handled, the
  // events that arrived since the last tick are delivered, then the runtime runs one frame
  // unless the app has stopped its frames (frame rate 0, while suspended).
  void tick();
  // Ticks run so far (counted over every process of the run).
  int64_t frame() const { return frame_; }
  // Moves the wall clock alone (the run timer keeps to the ticks).
  void shiftWall(int64_t ms);
  int64_t wallShift() const { return wallShift_; }

  // The player's input, between frames, as the output meets it: on the headless stage straight
  // to the stage; in the window as the window's own events at the window point that shows the
  // stage point, mapped back by the window's input handling.
  void press(pf::Point p);
  void move(pf::Point p);
  void release(pf::Point p);
  // The stage point a press aimed at `p` arrives at (in the window: through whole window pixels).
  pf::Point landing(pf::Point p) const;
  // The window minimised or restored, closed.
  void setHidden(bool hidden);
  void requestQuit();

  // Returns when every queued write of the save files is on the disk.
  void settleFiles() { files_->waitIdle(); }
  const pf::PrivateFiles& files() const { return *files_; }
  const std::string& saveDir() const { return saveDir_; }
  // The application object (null in the demo).
  Main* main() const { return main_.get(); }

  // Draws the output as it is now and writes it as a PNG (the window: all of it, margins too).
  bool savePng(const std::filesystem::path& path);

 private:
  void setClocks();
  // The window's events waiting in its queue, handled now.
  void pumpWindow();

  std::shared_ptr<pf::ManualClock> clock_;
  const int64_t wallStart_;
  const int64_t runStart_;
  const int64_t firstFrame_;
  int64_t wallShift_ = 0;
  int64_t frame_ = 0;
  std::string scratch_;
  std::string saveDir_;
  std::shared_ptr<pf::PrivateFiles> files_;
  std::unique_ptr<pf::sdl::WindowBackend> window_;
  std::unique_ptr<demo::DemoScene> demo_;
  std::shared_ptr<Main> main_;
};
