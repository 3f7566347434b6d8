#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class SelectScene;

// The confirmation of man selection. Its timeline opens on frames 2 to 12 and holds there;
// it closes on 13 to 23, where it stops, hides itself and drops its yes and no handlers, which
// stay registered while it closes. Yes chooses the man it was opened for.
class charSelectKakuninPop : public pf::MovieClip {
 public:
  static constexpr int kOpenFrame = 2;
  static constexpr int kCloseFrame = 13;

  charSelectKakuninPop();

  void _init(SelectScene& scene) { owner = &scene; }
  void _start(int type);
  void _remove_event();
  // Yes and no.
  void _kettei();
  void _cancel();

  SelectScene* owner = nullptr;
  // The man type it was opened for.
  int myType = 0;
  std::shared_ptr<pf::MovieClip> _base, yes_btn, no_btn;

 private:
  Main* main;
};
