/*
 * Shows a one-button tutorial that fades in, waits and fades out. `create` starts the fade once
 * the object is held by a shared pointer, which `self()` needs.
 */
#include "game/tyutoGattai.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr double kFadeSeconds = 0.5;
}  // namespace

std::shared_ptr<tyutoGattai> tyutoGattai::create() {
  auto pop = std::make_shared<tyutoGattai>();
  pop->fade(0, 1);
  return pop;
}

tyutoGattai::tyutoGattai() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "tyutoGattai");
  ok_btn = child<pf::DisplayObject>("ok_btn");
  // Released with everything below the hub when the hub is left.
  main->myClickManager->addEventListener(ok_btn, [this](pf::MouseEvent&) { ok(); });
}

void tyutoGattai::fade(double from, double to) {
  tween_ = pf::Tween::fromTo(self(), {.alpha = from}, {.alpha = to}, kFadeSeconds);
  if (to > from) {
    tween_->showAtStart();
    // `stat` turns 1 at the end of the fade-in, so `ok` ignores earlier taps.
    tweenDone_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { stat = 1; });
  } else {
    // The tween hides the popup itself, so the closing needs no completion handler.
    tween_->hideAtEnd();
    tweenDone_.reset();
  }
  tween_->play();
}

void tyutoGattai::ok() {
  if (stat == 0) return;
  fade(1, 0);
  main->soundMaster->playSE("button");
  stat = 0;
}
