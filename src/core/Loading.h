#pragma once

#include "platform/MovieClip.h"

// The scene-change curtain: 18 frames. Frame 1 stopped, hidden and parked at x -3000;
// frame 2 shown at the stage centre, the cover animation starts; the screen is covered at
// frame 10; 11 is the held frame; 12 to 18 reveal; at 18 it stops and removes itself.
class Loading : public pf::MovieClip {
 public:
  Loading();
  static constexpr int COVERED = 10;
  static constexpr int HELD = 11;
};
