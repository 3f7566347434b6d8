/*
 * Calls the stored member pointer on the one BitmapDataMaster each time, so this class serves any
 * picture family with the same (type, no) signature.
 */
#include "game/PictureHolder.h"

#include "core/Main.h"
#include "platform/ArtLibrary.h"

PictureHolder::PictureHolder(std::string_view symbol, Family family, int type, int no)
    : main(Main::getInstance()), family_(family) {
  pf::ArtLibrary::shared().build(*this, symbol);
  picture_ = pf::showCentredIn(*this, (main->bitmapDataMaster.get()->*family_)(type, no));
}

void PictureHolder::_setBmp(int type, int no) {
  pf::showCentred(*picture_, (main->bitmapDataMaster.get()->*family_)(type, no));
}
