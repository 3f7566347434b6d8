#pragma once

#include "platform/MovieClip.h"
#include "story/StoryPortrait.h"

class Main;

// A circular stage thumbnail: the locked picture until `_change` shows the man's look of the
// stage, centred; `_onMask` lays the veil of a stage the run can no longer reach over it.
class miniMaruDummy : public pf::MovieClip {
 public:
  miniMaruDummy();
  // Empties itself and shows the locked picture (the type is not used).
  void _init(int type, int stage);
  // The man's look of the stage.
  void _change(int type, int stage);
  void _onMask();

  int myNumber = 0;
  // The thumbnail, and the veil once laid.
  StoryPicture carBit, maskBmp;

 private:
  Main* main;
};
