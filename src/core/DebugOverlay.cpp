/*
 * Counts frames over windows of at least 500 ms and prints their average rate with the process
 * memory. The constructor builds the panel, turns off its pointer input and attaches tick to the
 * frame event.
 */
#include "core/DebugOverlay.h"

#include <cstdio>

#include "platform/Device.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"

DebugOverlay::DebugOverlay() : text_(std::make_shared<pf::TextField>(220, 34)) {
  auto back = std::make_shared<pf::Shape>();
  back->addRect({0, 0, 220, 34}, 0xB0000000);
  addChild(back);
  text_->setDefaultFormat({.size = 18, .color = 0x00FF66});
  text_->setText("FPS -- / MEM --");
  addChild(text_);
  setMouseEnabled(false);
  setMouseChildren(false);
  since_ = pf::runtime().runTimer();
  frame_ = addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { tick(); });
}

void DebugOverlay::tick() {
  // Raised above everything the scenes add, and refreshed twice a second.
  if (parent()) parent()->raiseToTop(this);
  ++frames_;
  const int64_t now = pf::runtime().runTimer();
  if (now - since_ < 500) return;
  char line[64];
  // The elapsed time is at least 500 here, so the division is sound; 15 frames in 500 ms print as
  // 30.0.
  std::snprintf(line, sizeof line, "FPS %.1f / MEM %.1f MB", frames_ * 1000.0 / double(now - since_),
                double(pf::processMemoryBytes()) / (1024.0 * 1024.0));
  text_->setText(line);
  frames_ = 0;
  since_ = now;
}
