#include "progress/miniMaruDummy.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "platform/ArtLibrary.h"

namespace {
// The locked picture in a circular frame, and the circular veil.
constexpr int kLockedType = 0, kLockedCircular = 1;
constexpr int kCircularVeil = 6;
}  // namespace

miniMaruDummy::miniMaruDummy() : main(Main::getInstance()) { pf::ArtLibrary::shared().build(*this, "miniMaruDummy"); }

void miniMaruDummy::_init(int /*type*/, int stage) {
  myNumber = stage;
  carBit.attach(std::static_pointer_cast<pf::DisplayObjectContainer>(self()),
                main->bitmapDataMaster->getCar(kLockedType, kLockedCircular));
}

void miniMaruDummy::_change(int type, int stage) { carBit.set(main->bitmapDataMaster->getCar(type, stage)); }

void miniMaruDummy::_onMask() {
  // Over the thumbnail: a second picture added on top, not in place of it.
  if (!maskBmp.picture()) {
    auto veil = std::make_shared<pf::Sprite>();
    addChild(veil);
    maskBmp.attach(veil, main->bitmapDataMaster->getCap(kCircularVeil));
  }
}
