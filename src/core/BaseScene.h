#pragma once

#include "platform/MovieClip.h"

class Main;

// Base of the game hub's sub-screens (room, tree, selection).
class BaseScene : public pf::MovieClip {
 public:
  explicit BaseScene(int totalFrames = 1);
  void _open();
  void _close();

  Main* main;
};
