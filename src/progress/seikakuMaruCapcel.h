#pragma once

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class seikakuMC;

// The circular frame of a stage node. The bad-end rewind shows it as the art places it and
// only hides it; in the tree chart it frames a node and takes its taps.
class seikakuMaruCapcel : public pf::MovieClip {
 public:
  seikakuMaruCapcel();

  seikakuMC* parentMC = nullptr;
  int myNumber = 0;
  pf::BitmapDataPtr capBit;
};
