#pragma once

#include "core/IFScene.h"

// Top-level scene: the bad-end rewind.
class BadResetScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
