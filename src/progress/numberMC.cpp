/*
 * Keeps one digit bitmap and runs it through the centring again for each new digit, instead of
 * only swapping its data.
 */
#include "progress/numberMC.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "platform/ArtLibrary.h"

numberMC::numberMC() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "numberMC");
  numBit = pf::showCentredIn(*this, main->bitmapDataMaster->getNumber(0));
}

void numberMC::setNo(int n) { pf::showCentred(*numBit, main->bitmapDataMaster->getNumber(n)); }
