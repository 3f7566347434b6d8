#pragma once

#include "game/IFReplayKaiwa.h"

// Stand-in until "Ending player and conversation replay".
// Inert: it never plays.
class replayKaiwa : public IFReplayKaiwa {
 public:
  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start(int, int, int) override {}
  void _loop() override {}

  GameScene* parentMC = nullptr;
};
