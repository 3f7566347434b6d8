#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/PrivateFiles.h"
#include "platform/sdl/Headless.h"

class Main;
namespace demo {
class DemoScene;
}

// The game (or the display demo) on the headless stage, on injected clocks. Time moves only by
// frame ticks of 1/24 s: tick n sets both clocks to their start plus n * 1000 / 24 ms (whole
// milliseconds, no drift), so every run of the same input is the same run. The save files go
// to the given folder, or to a fresh folder of this session only, removed at the end.
class HeadlessSession {
 public:
  static constexpr int kFps = 24;
  // How long a tick waits for the replies of requests in flight: a prompt service answers
  // within the tick, so a run against it repeats exactly.
  static constexpr int kReplyGraceMs = 200;

  struct Options {
    bool demo = false;
    std::string saveDir;  // empty: a fresh folder
    bool preview = false;  // the preview scene instead of the title
  };

  // Throws std::runtime_error when no save folder can be made.
  explicit HeadlessSession(const Options& options);
  // Writes the save data once more and removes the fresh folder.
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // One frame period: the clocks move on, the writes of the save files finish (so their
  // completions always arrive on the next tick, whatever the disk's speed), the network
  // replies come in (up to kReplyGraceMs of waiting), the events that arrived since the last
  // tick are delivered, then the runtime runs one frame unless the app
  // has stopped its frames (frame rate 0, while suspended).
  void tick();
  // Ticks run so far.
  int64_t frame() const { return frame_; }
  // Moves the wall clock alone (the run timer keeps to the ticks).
  void shiftWall(int64_t ms);

  // Returns when every queued write of the save files is on the disk.
  void settleFiles() { files_->waitIdle(); }
  const pf::PrivateFiles& files() const { return *files_; }
  // The application object (null in the demo).
  Main* main() const { return main_.get(); }

  // Draws the stage as it is now and writes it as a PNG.
  bool savePng(const std::filesystem::path& path);

 private:
  void setClocks();

  std::shared_ptr<pf::ManualClock> clock_;
  const int64_t wallStart_;
  const int64_t runStart_;
  int64_t wallShift_ = 0;
  int64_t frame_ = 0;
  std::string scratch_;
  std::shared_ptr<pf::PrivateFiles> files_;
  std::unique_ptr<demo::DemoScene> demo_;
  std::shared_ptr<Main> main_;
  pf::sdl::HeadlessBackend out_;
};
