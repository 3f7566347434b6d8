#pragma once

#include "game/IFMiniKaiwa.h"

// Stand-in until "Live conversation: player, choice and scoring, choice widgets, result meter".
// Inert: it never plays, so the room plays on after its fade.
class miniKaiwa : public IFMiniKaiwa {
 public:
  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start(int, int, int) override {}
  void _loop() override {}
  void _remove() override {}
  int _is_select() const override { return 0; }

  GameScene* parentMC = nullptr;
};
