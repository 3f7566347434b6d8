#pragma once

#include "core/IFScene.h"

// Top-level scene: the continue checkpoint.
class TudukeruScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
