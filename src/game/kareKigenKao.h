#pragma once

#include <memory>

#include "platform/MovieClip.h"

// Stand-in until "Room: mood, fever, rewarded video and time away; reward popups; the preview scene".
// The mood face in the room's footer, drawing nothing; `gokigenFace` marks where mood hearts start.
class kareKigenKao : public pf::MovieClip {
 public:
  kareKigenKao() {
    auto face = std::make_shared<pf::Sprite>();
    face->setName("gokigenFace");
    addChild(face);
  }
  void kare_kigen(int) {}
  void _upBar(double) {}
  void _loop() {}
  void feverStop() {}
};
