#pragma once

// The program on the headless stage for the benchmarks (HeadlessProgram, shared with the
// end-to-end tests): the program's own wiring, its data files loaded and the title entered.

#include <memory>

#include "app/wiring/AppServices.h"
#include "e2e/ProgramRun.h"

class BenchProgram : public HeadlessProgram {
 public:
  BenchProgram() {
    preparePlatform();
    startProgram(appServices());
    frames(30);
  }
  ~BenchProgram() {
    stopProgram();
    files.reset();
    releasePlatform();
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // The hub after the scene controller's change and its first frames; null if none started.
  std::shared_ptr<GameScene> enterHub() {
    programrun::startHub(*main);
    frames(30);
    return programrun::liveHub(*main);
  }
};
