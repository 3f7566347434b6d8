#pragma once

#include <utility>
#include <vector>

#include "game/IFTreeScene.h"

// Stand-in until "Personality tree: screen, chart, stage detail and monologue page".
// A placeholder screen: a tap anywhere goes back to the room; the ending host's request for
// the rectangle-ad cover is recorded and shows nothing.
class TreeScene : public IFTreeScene {
 public:
  TreeScene();
  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start() override;
  void _loop() override {}
  void _modoru() override;
  void _remove_event() override;
  void _remove_tree() override {}
  void _startRectan(bool bad, bool happy) override { startRectanCalls.emplace_back(bad, happy); }
  void _chudan() override {}

  GameScene* parentMC = nullptr;
  // Every `_startRectan` so far: (bad, happy).
  std::vector<std::pair<bool, bool>> startRectanCalls;
};
