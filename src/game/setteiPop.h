#pragma once

#include <memory>

#include "platform/MovieClip.h"

class GameScene;
class Main;

// The settings popup of the hub: sound off and on, the store-review page, the name keyboard.
// Its timeline opens it on frames 1 to 14 and holds there; frames 15 to 28 close it, and frame
// 28 parks it off-screen and hands back to the hub.
class setteiPop : public pf::MovieClip {
 public:
  setteiPop();
  void _init(GameScene& owner) { parentMC = &owner; }
  void _open();
  // Releases the four tap registrations.
  void _remove();
  int _is_stat() const { return stat; }

  // 1 from an opening until the back button starts the closing.
  int stat = 0;
  GameScene* parentMC = nullptr;
  Main* main;

 private:
  void _sound();
  void _review();
  void _name();
  void _back();
  // The end of the closing (frame 28).
  void _owari();

  std::shared_ptr<pf::MovieClip> sound_btn;
  std::shared_ptr<pf::DisplayObject> review_btn;
  std::shared_ptr<pf::DisplayObject> name_change;
  std::shared_ptr<pf::DisplayObject> back_btn;
};
