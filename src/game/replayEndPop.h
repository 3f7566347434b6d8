#pragma once

#include <memory>

#include "platform/MovieClip.h"

class GameScene;
class Main;

// The pending-ending notice over the room: an ending was decided but not yet shown, and its
// go button plays it through the hub's pre-ending effect.
class replayEndPop : public pf::MovieClip {
 public:
  replayEndPop();

  // Binds the hub, takes the go button and waits for it.
  void _init(GameScene& hub);
  // Releases the go button.
  void _remove();
  int _is_stat() const { return stat; }

  // 1 while waiting for the go button.
  int stat = 0;
  GameScene* parentMC = nullptr;
  std::shared_ptr<pf::DisplayObject> go_btn;

 private:
  void go();

  Main* main;
};
