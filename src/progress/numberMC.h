#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// One digit picture ("number_" + digit), centred on the clip. No screen shows it.
class numberMC : public pf::MovieClip {
 public:
  // Shows 0.
  numberMC();
  // Shows the digit n (0 to 9).
  void setNo(int n);

  std::shared_ptr<pf::Bitmap> numBit;

 private:
  Main* main;
};
