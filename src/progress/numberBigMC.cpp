/*
 * Replaces the art's own content with one bitmap that is kept for good; setNo only swaps its data
 * and does no centring.
 */
#include "progress/numberBigMC.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "platform/ArtLibrary.h"

numberBigMC::numberBigMC() : main(Main::getInstance()) {
  pf::ArtLibrary::shared().build(*this, "numberBigMC");
  removeChildren();
  numBit = std::make_shared<pf::Bitmap>();
  addChild(numBit);
  setNo(0);
}

void numberBigMC::setNo(int n) { numBit->setBitmapData(main->bitmapDataMaster->getNumberBig(n)); }
