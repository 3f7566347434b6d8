/*
 * Runs a paged how-to popup. `create` builds it and starts the fade-in, and `_start` reopens the
 * same object at page 1. `pageNo` and the timeline frame move together, and `showButtons` has to
 * follow each change of page. OK fades the popup out and calls the hub when the fade has ended.
 */
#include "game/tyutoAsobi.h"

#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "game/GameScene.h"
#include "platform/ArtLibrary.h"

namespace {
constexpr int kLastPage = 3;
constexpr double kFadeSeconds = 0.5;
}  // namespace

std::shared_ptr<tyutoAsobi> tyutoAsobi::create(GameScene& owner) {
  auto pop = std::make_shared<tyutoAsobi>(owner);
  pop->fadeIn();
  return pop;
}

tyutoAsobi::tyutoAsobi(GameScene& owner) : parentMC(&owner), main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "tyutoAsobi");
  next_btn = child<pf::DisplayObject>("next_btn");
  mae_btn = child<pf::DisplayObject>("mae_btn");
  ok_btn = child<pf::DisplayObject>("ok_btn");
  // Released with everything below the hub when the hub is left.
  MyClickManager& taps = *main->myClickManager;
  taps.addEventListener(ok_btn, [this](pf::MouseEvent&) { _ok(); });
  taps.addEventListener(next_btn, [this](pf::MouseEvent&) { _next(); });
  taps.addEventListener(mae_btn, [this](pf::MouseEvent&) { _mae(); });
  stat = 1;
  showButtons();
}

void tyutoAsobi::fadeIn() {
  // An earlier fade may still be running, and two tweens would both write the alpha.
  if (tween_) tween_->stop();
  heni_ok = false;
  tween_ = pf::Tween::fromTo(self(), {.alpha = 0}, {.alpha = 1}, kFadeSeconds);
  tween_->showAtStart();
  tweenDone_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { heni_ok = true; });
  tween_->play();
}

void tyutoAsobi::showButtons() {
  // Page 1 shows next alone, page 2 shows next and back, and page 3 shows back and OK.
  if (next_btn) next_btn->setVisible(pageNo < kLastPage);
  if (ok_btn) ok_btn->setVisible(pageNo == kLastPage);
  if (mae_btn) mae_btn->setVisible(pageNo > 1);
}

void tyutoAsobi::_start() {
  fadeIn();
  stat = 1;
  pageNo = 1;
  gotoAndStop(1);
  showButtons();
}

void tyutoAsobi::_next() {
  // This test and the one in `_mae` keep `pageNo` within 1 to 3.
  if (currentFrame() == kLastPage) return;
  ++pageNo;
  gotoAndStop(pageNo);
  showButtons();
  main->soundMaster->playSE("button");
}

void tyutoAsobi::_mae() {
  if (currentFrame() == 1) return;
  --pageNo;
  gotoAndStop(pageNo);
  showButtons();
  main->soundMaster->playSE("button");
}

void tyutoAsobi::_ok() {
  // `heni_ok` holds OK back until the fade-in is complete; `stat`, cleared below, drops a second
  // tap during the fade-out.
  if (stat == 0 || !heni_ok) return;
  if (tween_) tween_->stop();
  tween_ = pf::Tween::fromTo(self(), {.alpha = 1}, {.alpha = 0}, kFadeSeconds);
  tween_->hideAtEnd();
  tweenDone_ = tween_->addEventListener(pf::Tween::COMPLETE, [this](pf::Event&) { parentMC->heya_koukoku(); });
  tween_->play();
  main->soundMaster->playSE("button");
  stat = 0;
}
