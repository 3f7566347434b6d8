#pragma once

#include "platform/MovieClip.h"

class GameScene;

// The live conversation as the hub drives it: created once by the hub, started with a man
// type, stage and conversation number, stepped while it plays, released when the hub goes.
class IFMiniKaiwa : public pf::MovieClip {
 public:
  virtual void _init(GameScene& owner) = 0;
  virtual void _start(int type, int no, int num) = 0;
  // One frame of the conversation; the hub calls it while `stat` is 1.
  virtual void _loop() = 0;
  virtual void _remove() = 0;
  // The answer chosen: 0 before the choice, 1 to 3 after it.
  virtual int _is_select() const = 0;
  int _is_stat() const { return stat; }

  // 1 from `_start` until the conversation closes.
  int stat = 0;
};
