#pragma once

#include "game/IFSelectScene.h"

// Stand-in until "Play-through frame: man selection, pre-ending effects, result screen, continue checkpoint, bad-end rewind".
// A placeholder screen that plays the room tune; no man can be chosen on it, so a first start
// ends here.
class SelectScene : public IFSelectScene {
 public:
  SelectScene();
  void _init(GameScene& owner) override { parentMC = &owner; }
  void _start() override;
  void _remove() override {}

  GameScene* parentMC = nullptr;
};
