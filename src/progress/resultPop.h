#pragma once

#include "game/IFResultPop.h"

// Stand-in until "Play-through frame: man selection, pre-ending effects, result screen, continue checkpoint, bad-end rewind".
// Inert: it never shows, so a bad or happy ending rests on the hub.
class resultPop : public IFResultPop {
 public:
  void _init(GameScene& host) override { parentMC = &host; }
  void _start(int, bool, bool) override {}
  void _remove() override {}

  GameScene* parentMC = nullptr;
};
