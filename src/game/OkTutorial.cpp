/*
 * Runs both fades through one tween and uses `stat` as the gate for the OK button: the end of the
 * fade-in opens it, and a tap closes it.
 */
#include "game/OkTutorial.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

OkTutorial::OkTutorial(std::string_view symbol) : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, symbol);
  ok_btn = child<pf::DisplayObject>("ok_btn");
  if (main && main->myClickManager) main->myClickManager->addEventListener(ok_btn, [this](pf::MouseEvent&) { _ok(); });
}

void OkTutorial::fade(double from, double to) {
  // A fade still running is stopped, so two tweens never compete over the alpha.
  if (tween_) tween_->stop();
  tween_ = pf::Tween::fromTo(self(), {.alpha = from}, {.alpha = to}, kFadeSeconds);
  if (to > from) {
    tween_->showAtStart();
    tweenDone_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { stat = 1; });
  } else {
    tween_->hideAtEnd();
    // Without the fade-in's listener nothing sets `stat` back to 1 after OK.
    tweenDone_.reset();
  }
  tween_->play();
}

void OkTutorial::_ok() {
  if (stat == 0) return;
  fade(1, 0);
  if (main && main->soundMaster) main->soundMaster->playSE("button");
  stat = 0;
}
