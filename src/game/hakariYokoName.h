#pragma once

#include "game/PictureHolder.h"

// The name plate of a pan of the balance meter ("hakariNameZ_" type "_" successor stage).
// Shows type 3, number 2 when made.
class hakariYokoName : public PictureHolder {
 public:
  hakariYokoName() : PictureHolder("hakariYokoName", &BitmapDataMaster::getHakarinoNameZenhan, 3, 2) {}
};
