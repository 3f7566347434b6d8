#pragma once

#include "core/IFScene.h"

// Top-level scene: the game hub.
class GameScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
