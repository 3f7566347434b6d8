#pragma once

#include <cstdint>
#include <memory>

#include "platform/DisplayObject.h"
#include "platform/Event.h"
#include "platform/TextField.h"

// The frame-rate and memory read-out of the scene controller's debug mode.
class DebugOverlay : public pf::Sprite {
 public:
  DebugOverlay();

 private:
  void tick();

  std::shared_ptr<pf::TextField> text_;
  pf::Listener frame_;
  int frames_ = 0;
  int64_t since_ = 0;
};
