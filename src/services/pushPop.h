#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/Tween.h"

class IFPushPopOwner;

// The notification-consent popup of the game hub (play never opens it). Its button asks for
// push permission the first time, then the popup fades out over 0.5 s; at the end of the fade
// it parks at x 3000 and hands back to the hub: the footer banner, then the review prompt.
class pushPop : public pf::MovieClip {
 public:
  pushPop();

  void _init(IFPushPopOwner& hub);
  int _is_stat() const { return stat; }
  void _remove();

  IFPushPopOwner* parentMC = nullptr;
  int stat = 0;

 private:
  void _backClick();
  void _fadeEnd();

  std::shared_ptr<pf::Tween> fade_;
  pf::Listener fadeDone_;
};
