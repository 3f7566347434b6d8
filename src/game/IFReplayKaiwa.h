#pragma once

#include "platform/MovieClip.h"

class GameScene;

// The replay of a conversation already seen, as the hub drives it: created once by the hub
// and kept for its life, started with a man type, stage and conversation number, stepped
// while it plays.
class IFReplayKaiwa : public pf::MovieClip {
 public:
  virtual void _init(GameScene& owner) = 0;
  virtual void _start(int type, int no, int num) = 0;
  // One frame of the replay; the hub calls it while `stat` is 1.
  virtual void _loop() = 0;
  int _is_stat() const { return stat; }

  // 1 from `_start` until the replay ends.
  int stat = 0;
};
