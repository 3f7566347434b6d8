/*
 * Runs the showing of one evolution step as a small state machine. `_set_map` picks the view and
 * sets `kFadingIn`; `_loop`, called once a frame, fades in, starts the view and waits in
 * `kPlaying` until `_setStat` brings 4, then fades out and closes the conversation. `_init` has to
 * come before the first showing, because a new view asks for the hub through the owner. A view is
 * made once and hidden while it is not needed.
 */
#include "progress/sinkaEffect.h"

#include <iostream>

#include "core/Main.h"
#include "platform/ArtLibrary.h"
#include "progress/sinkaEffectKohan.h"
#include "progress/sinkaEffectZenhan.h"

namespace {

// A full fade takes about 20 frames.
constexpr double kFadeStep = 0.05;
// Each view stands on the stage's vertical centre line.
constexpr double kViewX = 320, kViewY = 430;

enum Stat { kIdle = 0, kFadingIn = 1, kStarting = 2, kPlaying = 3, kFadingOut = 4, kFinished = 5 };

}  // namespace

sinkaEffect::sinkaEffect() : main(Main::getInstance()) { pf::ArtLibrary::shared().build(*this, "sinkaEffect"); }

sinkaEffect::~sinkaEffect() = default;

void sinkaEffect::_init(IFSinkaEffectOwner& owner) { parentMC = &owner; }

GameScene* sinkaEffect::hub() const { return parentMC ? parentMC->sinkaHub() : nullptr; }

// Steps from 1 to 3 are looked up in the first view's edge lists. The chains follow from the
// numbers: 5 to 6 passes, while 6 to 7 fails because 6, divisible by 3, ends its chain.
bool sinkaEffect::isTreeStep(int from, int to) {
  if (from >= 1 && from <= 3) {
    for (std::size_t i = 0; i < sinkaEffectZenhan::gyouArr.size(); ++i) {
      if (sinkaEffectZenhan::gyouArr[i] == from && sinkaEffectZenhan::retuArr[i] == to) return true;
    }
    return false;
  }
  // Below the branch heads each stage but the last of its chain steps to the next.
  return from >= 4 && from <= 14 && from % 3 != 0 && to == from + 1;
}

EvolutionView& sinkaEffect::openView(int from) {
  if (from < 4) return created(zenhanMC);
  return created(kouhanMC);
}

template <class View>
View& sinkaEffect::created(std::shared_ptr<View>& view) {
  // The `_init` call belongs inside this branch, so a view that is reused is not set up a second
  // time.
  if (!view) {
    view = std::make_shared<View>();
    view->setPosition(kViewX, kViewY);
    addChild(view);
    view->_init(*this);
  }
  return *view;
}

EvolutionView* sinkaEffect::currentView() const {
  if (_konkai == 1) return zenhanMC.get();
  if (_konkai == 2) return kouhanMC.get();
  return nullptr;
}

void sinkaEffect::_set_map(int from, int to) {
  if (zenhanMC) zenhanMC->setVisible(false);
  if (kouhanMC) kouhanMC->setVisible(false);
  if (!isTreeStep(from, to)) {
    // A damaged route: nothing to show, but the conversation must still close.
    std::cerr << "evolution effect: " << from << " to " << to
              << " is no step of the personality tree; nothing is shown and the conversation closes\n";
    // With alpha already at 0, the next `_loop` finishes the fade-out at once and closes.
    setAlpha(0);
    setVisible(false);
    stat = kFadingOut;
    return;
  }
  EvolutionView& view = openView(from);
  view.setVisible(true);
  view._set_human(from, to);
  _konkai = from < 4 ? 1 : 2;
  stat = kFadingIn;
}

void sinkaEffect::_loop() {
  // The views run before the switch, so a 4 written during their `_loop` starts the fade-out in
  // the same frame.
  if (zenhanMC) zenhanMC->_loop();
  if (kouhanMC) kouhanMC->_loop();
  switch (stat) {
    case kFadingIn:
      setAlpha(alpha() + kFadeStep);
      if (alpha() >= 1) {
        setAlpha(1);
        stat = kStarting;
      }
      break;
    case kStarting:
      // The view starts one frame after full alpha is reached, not during the fade.
      if (EvolutionView* view = currentView()) view->_start_anim();
      stat = kPlaying;
      break;
    case kFadingOut:
      setAlpha(alpha() - kFadeStep);
      if (alpha() <= 0) {
        setAlpha(0);
        setVisible(false);
        // Set before the owner is called, so a further `_loop` does not close the conversation
        // twice.
        stat = kFinished;
        // Closing may drop the conversation player, and this effect with it.
        const auto keep = weak_from_this().lock();
        if (parentMC) parentMC->_close_kaiwa();
      }
      break;
    default:
      break;
  }
}
