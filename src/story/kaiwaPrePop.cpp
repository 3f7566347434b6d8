/*
 * Shows a present's icon in a popup that a story player makes once and reuses. openIn builds and
 * wires it for the first present, then opens it for that one and each later one. A tap only sets
 * closing_; the fade itself advances when the player calls closeStep, until the popup hides
 * itself.
 */
#include "story/kaiwaPrePop.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/MyClickManager.h"
#include "core/SoundMaster.h"
#include "platform/ArtLibrary.h"

namespace {

pf::BitmapDataPtr presentIcon(Main* main, int number) {
  return main && main->bitmapDataMaster ? main->bitmapDataMaster->getPreIcon(number) : nullptr;
}

}  // namespace

kaiwaPrePop::kaiwaPrePop() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "kaiwaPrePop");
  gotoAndStop(2);
  icon_.attach(child<pf::DisplayObjectContainer>("_dialog._pre"), presentIcon(main, 1));
}

void kaiwaPrePop::_open(int number) {
  closing_ = false;
  icon_.set(presentIcon(main, number));
  setVisible(true);
  setAlpha(1);
  playFrom(2);
}

bool kaiwaPrePop::startClose() {
  if (!closing_ && currentFrame() != kOpenFrame) return false;
  closing_ = true;
  return true;
}

void kaiwaPrePop::closeStep() {
  if (!closing_) return;
  // From opaque, steps of 0.05 take about 20 calls. If _open comes in between, it clears closing_
  // and restores full alpha, so the new present is not faded away.
  setAlpha(alpha() - kFadeStep);
  if (alpha() > 0) return;
  closing_ = false;
  setVisible(false);
  setAlpha(1);
}

void kaiwaPrePop::openIn(pf::DisplayObjectContainer& player, std::shared_ptr<kaiwaPrePop>& popup, int number) {
  if (!popup) {
    popup = std::make_shared<kaiwaPrePop>();
    popup->setName("prePop");
    popup->setPosition(0, 0);
    player.addChild(popup);
    kaiwaPrePop* p = popup.get();
    popup->main->myClickManager->addEventListener(popup, [p](pf::MouseEvent&) { p->startClose(); });
    popup->main->myClickManager->setDownMeido(p, 0);
  }
  player.raiseToTop(popup.get());
  popup->_open(number);
  popup->main->soundMaster->playSE("prederu");
}
