#pragma once

#include <memory>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class Main;

// The confirmation of the full reset: confirm ends the run (every collection kept) and enters
// the opening; back closes it. Faded in and out by code over 0.2 s.
class edResetPop : public pf::MovieClip {
 public:
  // What the popup tells its owner: its fade-out after a confirmed reset has ended. An owner
  // that has nothing to do then gives none.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void reset_owari() = 0;
  };

  edResetPop();
  ~edResetPop() override;

  void _init(std::weak_ptr<Owner> owner) { owner_ = std::move(owner); }
  void _open();
  void _remove();
  int _is_stat() const { return stat; }

  // The two buttons.
  void _reset();
  void _back();

  int stat = 0;
  bool confirmed = false;  // the reset was confirmed

  std::shared_ptr<pf::MovieClip> saisyoReset_btn, back_btn;

 private:
  void release();
  void fadeOut();

  Main* main;
  std::weak_ptr<Owner> owner_;
  std::shared_ptr<pf::Tween> fade_;
  pf::Listener fadeDone_;
};
