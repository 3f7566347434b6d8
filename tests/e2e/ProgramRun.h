#pragma once

// A run of the whole program set up as play leaves it, for the end-to-end tests and the
// benchmarks: the save of a run under way and the hub entered as the title enters it.

#include <memory>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "game/GameScene.h"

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
