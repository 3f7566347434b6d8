#pragma once

#include <memory>

#include "game/RewardMan.h"
#include "platform/MovieClip.h"
#include "platform/TextField.h"

class Main;

// The thanks popup after a rewarded video: the man at his stage says his second reward line.
// Its timeline opens it on frames 2 to 15 and holds there; OK acts only while it holds and
// plays the closing, 16 to 29, where it hides itself. Built hidden on frame 2.
class rewardPresent : public pf::MovieClip {
 public:
  rewardPresent();

  // Shown on frame 2, open.
  void _init();
  // Plays the opening with the man of the current type and stage and his thanks line.
  void _start();
  int _is_stat() const { return stat; }

  // 1 from `_init` until OK.
  int stat = 0;
  std::shared_ptr<pf::DisplayObject> ok_btn;
  std::shared_ptr<pf::TextField> kare_msg;
  const RewardMan& man() const { return *man_; }

 private:
  void ok();

  Main* main;
  std::unique_ptr<RewardMan> man_;
};
