#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class BadResetScene;

// The notice of the fever tickets a rewind granted; OK closes it. Timeline as the rewind's
// confirmation: frames 1 to 14 open, 15 to 28 close, where it stops hidden.
class badendPrepop : public pf::MovieClip {
 public:
  static constexpr int kCloseFrame = 15;
  static constexpr int kClosedFrame = 28;

  badendPrepop();
  // The heading of `tickets` tickets; OK registered.
  void _init(BadResetScene& scene, int tickets);
  void _ok();

  BadResetScene* parentMC = nullptr;
  // 1 while waiting for OK.
  int stat = 0;
  std::shared_ptr<pf::MovieClip> _midasi, _ok_btn;

 private:
  Main* main;
};
