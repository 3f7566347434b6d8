/*
 * Shows and hides the confirmation with two opposite alpha tweens that share fade_. _open
 * registers the button handlers, and either button releases them before the fade-out starts, so a
 * second tap during the fade does nothing. Only a confirmed reset is reported to the owner, once
 * the fade-out completes.
 */
#include "game/edResetPop.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr double kFadeSeconds = 0.2;
}

edResetPop::edResetPop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "edResetPop");
  saisyoReset_btn = child<pf::MovieClip>("saisyoReset_btn");
  back_btn = child<pf::MovieClip>("back_btn");
}

edResetPop::~edResetPop() = default;

void edResetPop::_open() {
  MyClickManager& clicks = *main->myClickManager;
  clicks.addEventListener(saisyoReset_btn, [this](pf::MouseEvent&) { _reset(); });
  clicks.addEventListener(back_btn, [this](pf::MouseEvent&) { _back(); });
  stat = 1;
  back_btn->setVisible(true);
  // Drops the listener of a fade-out that may still be running before its tween is replaced.
  fadeDone_.reset();
  fade_ = pf::Tween::fromTo(self(), {.alpha = 0}, {.alpha = 1}, kFadeSeconds);
  fade_->showAtStart();
  fade_->play();
}

void edResetPop::_reset() {
  // The reset changes the scene first; the popup then closes over the title being left.
  main->_ikemen_reset();
  release();
  fadeOut();
  stat = 0;
  confirmed = true;
  main->soundMaster->playSE("button");
}

void edResetPop::_back() {
  release();
  fadeOut();
  stat = 0;
  main->soundMaster->playSE("button");
}

void edResetPop::_remove() { release(); }

void edResetPop::release() {
  MyClickManager& clicks = *main->myClickManager;
  clicks.removeEventListener(saisyoReset_btn.get());
  clicks.removeEventListener(back_btn.get());
}

void edResetPop::fadeOut() {
  fade_ = pf::Tween::fromTo(self(), {.alpha = 1}, {.alpha = 0}, kFadeSeconds);
  fade_->hideAtEnd();
  // Reopened meanwhile, the fade-in stops this one: it never completes and tells nothing.
  fadeDone_ = fade_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) {
    if (!confirmed) return;
    // The owner may be gone by the time the fade ends; lock then gives null and nothing is called.
    if (auto owner = owner_.lock()) owner->reset_owari();
  });
  fade_->play();
}
