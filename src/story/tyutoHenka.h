#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class Main;

// The one-time tutorial of the heart meter, over the conversation: it fades in over 0.5 s, and
// only then does its OK button fade it out again (0.5 s). It is never removed; faded out, it
// stays where it is.
class tyutoHenka : public pf::MovieClip {
 public:
  static constexpr double kFadeSeconds = 0.5;

  // Builds the tutorial and starts its fade-in (which needs the tutorial's own handle).
  static std::shared_ptr<tyutoHenka> create();
  tyutoHenka();

  // OK: ignored until the fade-in has ended.
  void _ok();

  Main* main;
  // 1 while the OK button is live.
  int stat = 0;
  std::shared_ptr<pf::DisplayObject> ok_btn;

 private:
  void fade(double from, double to, bool opening);

  std::shared_ptr<pf::Tween> tween_;
  pf::Listener tweenDone_;
};
