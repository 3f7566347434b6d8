#pragma once

#include "core/IFScene.h"

// Top-level scene: the developer preview scene.
class KaigyoScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
