#pragma once

#include "game/PictureHolder.h"

// A heart on a pan of the balance meter ("hakariHeart_" type "_" successor stage).
// Shows type 3, number 2 when made.
class hakariUeHeart : public PictureHolder {
 public:
  hakariUeHeart() : PictureHolder("hakariUeHeart", &BitmapDataMaster::getHakarinoHeart, 3, 2) {}
};
