#pragma once

// The whole program on the headless stage: the real application object from the program's
// wiring, its save files in a fresh folder, an injected clock.

#include <gtest/gtest.h>

#include "app/wiring/AppServices.h"
#include "core/MyFileObject.h"
#include "core/SceneController.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TempDir.h"
#include "services/VideoRewards.h"

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePlatform();
    startProgram();
  }
  void TearDown() override {
    stopProgram();
    releasePlatform();
  }
  // The program's wiring; a test may replace a service (a recording share, say).
  virtual Main::Services services() { return appServices(); }

  // A fresh runtime with the injected clock, life cycle and desktop device; no application
  // object yet, its save files in this test's folder.
  void preparePlatform() {
    pf::runtime().resetForTest();
    clock = std::make_shared<pf::ManualClock>();
    pf::runtime().setClock(clock);
    pf::lifeCycle().resetForTest();
    pf::setDevice(pf::DeviceFacts::desktopDefaults());
    Main::resetForTest();
    files = std::make_shared<pf::PrivateFiles>(dir.path(), pf::postToRuntime());
    MyFileObject::resetForTest(files);
  }
  // The application object from `services()`, on the stage.
  void startProgram() {
    main = std::make_shared<Main>(services());
    pf::runtime().stage().addChild(main);
  }
  void stopProgram() {
    main.reset();
    Main::resetForTest();
    // A room of the run took the one video service.
    VideoRewards::resetForTest();
    MyFileObject::resetForTest(nullptr);
  }
  void releasePlatform() {
    pf::lifeCycle().resetForTest();
    pf::runtime().resetForTest();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock->advance(41);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }

  TempDir dir;
  std::shared_ptr<pf::PrivateFiles> files;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<Main> main;
};
