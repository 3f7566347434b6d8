#pragma once

// The program's application object on the headless stage for the benchmarks: the program's
// own wiring, its save in a fresh folder, an injected clock stepped a frame (41 ms) at a time;
// its data files loaded and the title entered. A run's save and the hub entered as the title
// enters it: ProgramRun.h, shared with the end-to-end tests.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/e2e/ProgramRun.h"
#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "platform/Device.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"

class BenchProgram {
 public:
  BenchProgram() {
    std::string pattern = (std::filesystem::temp_directory_path() / "roommate_bench_XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    pf::runtime().resetForTest();
    clock_ = std::make_shared<pf::ManualClock>();
    pf::runtime().setClock(clock_);
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    Main::resetForTest();
    files_ = std::make_shared<pf::PrivateFiles>(dir_, pf::postToRuntime());
    MyFileObject::resetForTest(files_);
    main = std::make_shared<Main>(appServices());
    pf::runtime().stage().addChild(main);
    frames(30);
  }
  ~BenchProgram() {
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    files_.reset();
    pf::runtime().resetForTest();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->advance(41);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }

  // The hub after the scene controller's change and its first frames; null if none started.
  std::shared_ptr<GameScene> enterHub() {
    programrun::startHub(*main);
    frames(30);
    return programrun::liveHub(*main);
  }

  std::shared_ptr<Main> main;

 private:
  std::string dir_;
  std::shared_ptr<pf::ManualClock> clock_;
  std::shared_ptr<pf::PrivateFiles> files_;
};
