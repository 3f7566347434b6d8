#pragma once

// The whole program on the headless stage as a test: the real application object from the
// program's wiring (HeadlessProgram, ProgramRun.h).

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "app/wiring/AppServices.h"

class Program : public ::testing::Test, protected HeadlessProgram {
 protected:
  void SetUp() override {
    preparePlatform();
    startProgram(services());
  }
  void TearDown() override {
    stopProgram();
    releasePlatform();
  }
  // The program's wiring; a test may replace a service (a recording share, say).
  virtual Main::Services services() { return appServices(); }
};
