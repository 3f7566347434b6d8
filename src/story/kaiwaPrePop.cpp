#include "story/kaiwaPrePop.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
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
  setAlpha(alpha() - kFadeStep);
  if (alpha() > 0) return;
  closing_ = false;
  setVisible(false);
  setAlpha(1);
}
