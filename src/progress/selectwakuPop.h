#pragma once

#include "platform/MovieClip.h"

class SelectScene;

// The panel of one man in the selection: his names, his description and three pictures (base,
// figure, band), built once. It takes no touches, so it never takes a tap from the buttons.
class selectwakuPop : public pf::MovieClip {
 public:
  selectwakuPop(SelectScene& scene, int manType);
  void _remove() {}

  SelectScene& owner;
  const int type;
};
