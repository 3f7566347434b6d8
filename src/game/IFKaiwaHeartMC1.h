#pragma once

#include <string>

#include "platform/MovieClip.h"

// A choice heart as the game layer shows one (the developer preview scene): made with no
// arguments and added to the display by its owner.
class IFKaiwaHeartMC1 : public pf::MovieClip {
 public:
  // Rests on its first frame, shown and opaque, with the heart picture of the man type at the
  // branch head of the stage.
  virtual void _heartChange(int type, int no) = 0;
  // The answer text, "@" and "＠" as line breaks, centred under the heart.
  virtual void setText(const std::string& text) = 0;
};
