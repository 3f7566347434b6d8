#pragma once

#include "game/PictureHolder.h"

// The balance meter's plate from stage 4 on ("hakariNameK_" type "_" look group).
// Shows type 3, number 4 when made.
class hakariUeName : public PictureHolder {
 public:
  hakariUeName() : PictureHolder("hakariUeName", &BitmapDataMaster::getHakarinoNameKohan, 3, 4) {}
};
