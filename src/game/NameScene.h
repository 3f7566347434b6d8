#pragma once

#include "core/IFScene.h"

// Top-level scene: the first-run name entry.
class NameScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
