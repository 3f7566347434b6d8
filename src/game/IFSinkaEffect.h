#pragma once

#include "platform/MovieClip.h"

class GameScene;

// What the evolution effect needs of the conversation player that shows it: the call that ends
// the conversation, and the game hub the player belongs to (its reached node reads whether the
// look just reached is new).
class IFSinkaEffectOwner {
 public:
  virtual ~IFSinkaEffectOwner() = default;
  // Called once per showing, when the effect has faded out.
  virtual void _close_kaiwa() = 0;
  // The hub that holds the conversation player; null when there is none.
  virtual GameScene* sinkaHub() const = 0;
};

// The evolution effect as the conversation player drives it: created once, given the player
// with `_init`, shown over the conversation with `_set_map(from stage, to stage)` and stepped
// with `_loop` in every frame the player steps itself.
class IFSinkaEffect : public pf::MovieClip {
 public:
  virtual void _init(IFSinkaEffectOwner& owner) = 0;
  // The caller has made the effect visible at alpha 0 and put it on top.
  virtual void _set_map(int from, int to) = 0;
  virtual void _loop() = 0;

  // 0 idle, 1 fading in, 2 starting its view, 3 playing, 4 fading out, 5 finished.
  int stat = 0;
};
