#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class Main;

// The merged-meter tutorial, shown once per save at the first branch head of level 3: it
// fades in over 0.5 s, waits for its OK button, then fades out and stays hidden.
class tyutoGattai : public pf::MovieClip {
 public:
  // Builds the tutorial and starts its fade-in (which needs the tutorial's own handle).
  static std::shared_ptr<tyutoGattai> create();
  tyutoGattai();

  int _is_stat() const { return stat; }

  // 1 from the end of the fade-in until OK.
  int stat = 0;
  std::shared_ptr<pf::DisplayObject> ok_btn;

 private:
  void fade(double from, double to);
  void ok();

  Main* main;
  std::shared_ptr<pf::Tween> tween_;
  pf::Listener tweenDone_;
};
