#pragma once

// A small conversation player that opens the evolution effect the way the live conversation
// does and counts its close calls; for the evolution tests and the evolution benchmark.

#include <memory>

#include "core/MyClickManager.h"
#include "game/IFSinkaEffect.h"
#include "platform/MovieClip.h"
#include "platform/Shape.h"
#include "progress/sinkaEffect.h"

class GameScene;

// A conversation player; `setUp` gives it a tappable text area at the bottom of the stage and
// a frame step that steps the effect, as the player's own frame step does.
class Conversation : public pf::MovieClip, public IFSinkaEffectOwner {
 public:
  explicit Conversation(GameScene* hub) : hub_(hub) {}

  void setUp(MyClickManager& taps) {
    textArea = std::make_shared<pf::Sprite>();
    auto shape = std::make_shared<pf::Shape>();
    shape->addRect({0, 700, 640, 260}, 0xFFFFFFFF);
    textArea->addChild(shape);
    addChild(textArea);
    taps.addEventListener(textArea, [this](pf::MouseEvent&) { ++textTaps; });
    loop_ = addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) {
      if (effect) effect->_loop();
    });
  }

  void _close_kaiwa() override { ++closes; }
  GameScene* sinkaHub() const override { return hub_; }

  // As the player opens the effect after an evolution: created once at the origin and kept,
  // shown at alpha 0 on top, then given the step.
  sinkaEffect& open(int from, int to) {
    if (!effect) {
      effect = std::make_shared<sinkaEffect>();
      addChild(effect);
      effect->_init(*this);
    }
    effect->setVisible(true);
    effect->setAlpha(0);
    raiseToTop(effect.get());
    effect->_set_map(from, to);
    return *effect;
  }

  // A new player's first evolution follows.
  void dropEffect() {
    if (effect) effect->removeFromParent();
    effect.reset();
    closes = 0;
  }

  std::shared_ptr<sinkaEffect> effect;
  std::shared_ptr<pf::Sprite> textArea;
  int closes = 0;
  int textTaps = 0;

 private:
  GameScene* hub_;
  pf::Listener loop_;
};
