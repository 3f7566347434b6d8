#pragma once

#include "core/IFScene.h"

// Top-level scene: the title.
class TitleScene : public SceneClip {
 public:
  void _start() override { startLoop(); }
  void _remove() override { stopLoop(); }
};
