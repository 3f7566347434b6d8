/*
 * Builds the portrait clip from its art and, on each setBmp call, clears it and adds a new
 * picture, so no earlier portrait stays underneath.
 */
#include "progress/endIkemen.h"

#include "core/BitmapDataMaster.h"
#include "core/Main.h"
#include "core/Tables.h"
#include "platform/ArtLibrary.h"

endIkemen::endIkemen() : main(Main::getInstance()) { pf::ArtLibrary::shared().build(*this, "endIkemen"); }

void endIkemen::setBmp(int type, int stage) {
  removeChildren();
  picture = std::make_shared<pf::Bitmap>(main->bitmapDataMaster->getEndIkemen(type, Tables::action_kotei_straight(stage)));
  addChild(picture);
}
