#pragma once

#include "core/BaseScene.h"

class GameScene;

// The personality tree as the hub drives it: placed in the hub's art, opened over the room
// and stepped while it is up.
class IFTreeScene : public BaseScene {
 public:
  virtual void _init(GameScene& owner) = 0;
  virtual void _start() = 0;
  // One frame of the tree; the hub calls it while `stat` is 1.
  virtual void _loop() = 0;
  // The back button's action.
  virtual void _modoru() = 0;
  virtual void _remove_event() = 0;
  virtual void _remove_tree() = 0;
  // Opens the tree's rectangle-ad cover in the colour of the ending kind.
  virtual void _startRectan(bool bad, bool happy) = 0;
  virtual void _chudan() = 0;
  int _is_stat() const { return stat; }

  // 1 from `_start` until its back button.
  int stat = 0;
};
