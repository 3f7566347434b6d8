#pragma once

#include "platform/MovieClip.h"

class GameScene;

// The result screen after a bad or happy ending, as the hub drives it: created once and kept
// for the hub's life, placed second from the top and started with the ending; it leads on by
// itself (to the rewind, to a fresh hub, or after a replay back through `_result_owari`).
class IFResultPop : public pf::MovieClip {
 public:
  virtual void _init(GameScene& host) = 0;
  virtual void _start(int no, bool bad, bool happy) = 0;
  virtual void _remove() = 0;
  int _is_stat() const { return stat; }

  // 1 while the result shows.
  int stat = 0;
};
