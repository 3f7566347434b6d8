#include "progress/miniDummy.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"

// The square veil sits 7 pixels lower than centred, as the square frame's art has it.
miniDummy::miniDummy() : miniDummy("miniDummy", 0, 3, 7) {}

miniDummy::miniDummy(std::string_view symbol, int lockedNo, int veilNo, double veilDrop)
    : main(Main::getInstance()), lockedNo_(lockedNo), veilNo_(veilNo), veilDrop_(veilDrop) {
  pf::ArtLibrary::shared().build(*this, symbol);
}

void miniDummy::_init(int /*type*/, int stage) {
  myNumber = stage;
  // Emptying the thumbnail takes a veil laid before with it.
  maskBmp.reset();
  carBit = pf::showCentredIn(*this, main->bitmapDataMaster->getCar(0, lockedNo_));
}

void miniDummy::_change(int type, int stage) {
  if (carBit) pf::showCentred(*carBit, main->bitmapDataMaster->getCar(type, stage));
}

void miniDummy::_onMask() {
  if (maskBmp) return;
  maskBmp = std::make_shared<pf::Bitmap>();
  pf::showCentred(*maskBmp, main->bitmapDataMaster->getCap(veilNo_));
  maskBmp->setY(maskBmp->y() + veilDrop_);
  addChild(maskBmp);
}
