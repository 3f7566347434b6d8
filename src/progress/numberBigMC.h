#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// One large digit picture ("numberBig_" + digit), its top-left at the clip's origin. No screen
// shows it.
class numberBigMC : public pf::MovieClip {
 public:
  // Shows 0.
  numberBigMC();
  // Shows the digit n (0 to 9).
  void setNo(int n);

  std::shared_ptr<pf::Bitmap> numBit;

 private:
  Main* main;
};
