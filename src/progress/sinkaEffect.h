#pragma once

#include <memory>

#include "game/IFSinkaEffect.h"

class Main;
class GameScene;
class EvolutionView;
class sinkaEffectZenhan;
class sinkaEffectKohan;

// The evolution effect: shown over the conversation after an answer made the man evolve, it
// plays the piece of the personality tree around the step just taken, then fades out and
// closes the conversation. Its backdrop covers the whole visible display and takes every
// pointer event while it shows, so nothing of the conversation beneath can be tapped. It only
// shows: it writes no save data and plays no sound.
class sinkaEffect : public IFSinkaEffect {
 public:
  sinkaEffect();
  ~sinkaEffect() override;

  // Keeps the conversation player. Called once, right after creation.
  void _init(IFSinkaEffectOwner& owner) override;
  // Prepares the showing of the step from `from` to `to` and starts the fade-in. A pair that is
  // no step of the tree shows nothing and closes the conversation on the next frame.
  void _set_map(int from, int to) override;
  // One frame: the views count first, then the host fades in, starts the view, or fades out
  // and closes the conversation.
  void _loop() override;
  // A view writes 4 when its sequence is over.
  void _setStat(int value) { stat = value; }

  // The hub of the conversation player, or null.
  GameScene* hub() const;

  Main* main;
  IFSinkaEffectOwner* parentMC = nullptr;
  // The views, created on first need: the upper tree and the chains below the branch heads.
  std::shared_ptr<sinkaEffectZenhan> zenhanMC;
  std::shared_ptr<sinkaEffectKohan> kouhanMC;
  // The view of the current showing: 0 none yet, 1 first half, 2 second half.
  int _konkai = 0;

 private:
  // Whether (from, to) is an edge of the personality tree that a view shows.
  static bool isTreeStep(int from, int to);
  // The view for a step from `from`, created and added on first need.
  EvolutionView& openView(int from);
  template <class View>
  View& created(std::shared_ptr<View>& view);
  EvolutionView* currentView() const;
};
