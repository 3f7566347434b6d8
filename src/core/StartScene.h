#pragma once

#include "core/IFScene.h"

// A registered placeholder scene that play never enters: it only counts frames.
class StartScene : public SceneClip {
 public:
  StartScene();
  void _start() override { startLoop(); }
  void play_loop() override { ++frames; }
  void _remove() override { stopLoop(); }

  int frames = 0;
};
