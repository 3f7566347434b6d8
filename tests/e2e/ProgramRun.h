#pragma once

// The whole program on the headless stage, for the end-to-end tests and the benchmarks: its
// platform and application object, the save of a run under way, the hub entered as the title
// enters it.

#include <memory>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "game/GameScene.h"
#include "platform/Device.h"
#include "platform/LifeCycle.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/TempDir.h"
#include "platform/URLLoader.h"
#include "services/VideoRewards.h"

// The program's platform and application object: the runtime with an injected clock stepped a
// frame (41 ms) at a time, the life cycle, the desktop device, the save files in a fresh folder.
class HeadlessProgram {
 public:
  // A fresh runtime, life cycle and device; no application object yet.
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
  // The application object of `services`, on the stage.
  void startProgram(Main::Services services) {
    main = std::make_shared<Main>(std::move(services));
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
  // Each frame first takes in the replies to the requests sent so far (waiting up to 200 ms,
  // as the headless program does), so what a run sees of the network does not depend on how
  // fast the network worker is.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock->advance(41);
      pf::waitForReplies(200);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }

  TempDir dir;
  std::shared_ptr<pf::PrivateFiles> files;
  std::shared_ptr<pf::ManualClock> clock;
  std::shared_ptr<Main> main;
};

namespace programrun {

// A run past the opening with man `type` (0: none chosen) at `stage`.
inline void pastTheOpening(pf::Value& data, int type, int stage) {
  data["op"] = 1;
  data["resetOp"] = 1;
  data["humanType"] = type;
  data["ikemenShinkodo"] = stage;
}

// The hub's one-time prompts (how to play, the review request) already answered.
inline void promptsSeen(pf::Value& data) {
  data["saw_asobikata"] = 1;
  data["reviewPop"] = 1;
}

// As the title's continue does: Pro takes the run's names and man from the save and the scene
// controller changes to the hub, which starts some frames later.
inline void startHub(Main& main) {
  main.pro->_start();
  main.sceneController->toScene("GameScene");
}

// The hub the scene controller shows, or null.
inline std::shared_ptr<GameScene> liveHub(const Main& main) {
  return std::dynamic_pointer_cast<GameScene>(main.sceneController->getStartScene());
}

}  // namespace programrun
