#pragma once

#include "core/BaseScene.h"

class GameScene;

// Man selection as the hub drives it: shown while no man is chosen; its confirmation enters a
// fresh hub by itself.
class IFSelectScene : public BaseScene {
 public:
  virtual void _init(GameScene& owner) = 0;
  virtual void _start() = 0;
  virtual void _remove() = 0;
};
