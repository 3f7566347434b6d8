/*
 * Fades the tutorial in and, at a tap on OK, out again. `stat` gates the button: it turns 1 when
 * the fade-in completes, `_ok` returns while it is 0, and an accepted tap clears it, so a second
 * tap does nothing.
 */
#include "story/tyutoHenka.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

std::shared_ptr<tyutoHenka> tyutoHenka::create() {
  auto tutorial = std::make_shared<tyutoHenka>();
  tutorial->fade(0, 1, true);
  return tutorial;
}

tyutoHenka::tyutoHenka() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "tyutoHenka");
  ok_btn = getChildByName("ok_btn");
  if (main && main->myClickManager) main->myClickManager->addEventListener(ok_btn, [this](pf::MouseEvent&) { _ok(); });
}

void tyutoHenka::fade(double from, double to, bool opening) {
  if (tween_) tween_->stop();
  tween_ = pf::Tween::fromTo(self(), {.alpha = from}, {.alpha = to}, kFadeSeconds);
  if (opening) {
    tween_->showAtStart();
    tweenDone_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { stat = 1; });
  } else {
    tween_->hideAtEnd();
    // With the fade-in's listener gone, nothing here sets `stat` back to 1 after OK.
    tweenDone_.reset();
  }
  tween_->play();
}

void tyutoHenka::_ok() {
  if (stat == 0) return;
  fade(1, 0, false);
  if (main && main->soundMaster) main->soundMaster->playSE("button");
  stat = 0;
}
