#pragma once

#include "core/IFScene.h"

// Top-level scene: the opening.
class OpScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
