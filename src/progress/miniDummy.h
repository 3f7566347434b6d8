#pragma once

#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// A square node thumbnail of the tree chart: the locked picture, or the man's look of the
// stage, centred on the node, and a veil laid over it for a stage the run can no longer reach.
class miniDummy : public pf::MovieClip {
 public:
  miniDummy();

  // Empties the thumbnail and shows the locked picture (the type is not used).
  void _init(int type, int stage);
  // Shows the man's look of the stage.
  void _change(int type, int stage);
  // Lays the veil over the thumbnail (once): a second picture on top, not in place of it.
  void _onMask();

  // The stage.
  int myNumber = 0;
  // The thumbnail, and the veil once laid.
  std::shared_ptr<pf::Bitmap> carBit, maskBmp;

 protected:
  // `lockedNo`: the locked picture ("car_0_" + number); `veilNo`: the veil ("cap_" + number),
  // laid `veilDrop` pixels lower than centred.
  miniDummy(std::string_view symbol, int lockedNo, int veilNo, double veilDrop);

 private:
  Main* main;
  int lockedNo_;
  int veilNo_;
  double veilDrop_;
};
