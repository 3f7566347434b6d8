#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// The portrait of the result screen: one picture of the man in the look of a stage.
class endIkemen : public pf::MovieClip {
 public:
  endIkemen();
  // Shows the man's end portrait of the stage's look group; a missing picture leaves it empty.
  void setBmp(int type, int stage);

  std::shared_ptr<pf::Bitmap> picture;

 private:
  Main* main;
};
