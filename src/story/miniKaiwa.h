#pragma once

#include "game/IFMiniKaiwa.h"
#include "game/IFSinkaEffect.h"

// Stand-in until "Live conversation: player, choice and scoring, choice widgets, result meter".
// Inert: it never plays, so the room plays on after its fade.
class miniKaiwa : public IFMiniKaiwa, public IFSinkaEffectOwner {
 public:
  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start(int, int, int) override {}
  void _loop() override {}
  void _remove() override {}
  int _is_select() const override { return 0; }
  void _close_kaiwa() override { stat = 0; }
  GameScene* sinkaHub() const override { return parentMC; }

  GameScene* parentMC = nullptr;
};
