#pragma once

#include <memory>
#include <string_view>

#include "platform/Event.h"
#include "platform/MovieClip.h"
#include "platform/Tween.h"

class Main;

// A one-time tutorial over a screen, bound to its art symbol: it fades in over 0.5 s, and only
// then does its OK button (`ok_btn`) fade it out again over 0.5 s with the sound "button". Faded
// out it stays where it is, hidden; its owner never removes it.
class OkTutorial : public pf::MovieClip {
 public:
  static constexpr double kFadeSeconds = 0.5;

  // OK: ignored until the fade-in has ended.
  void _ok();
  int _is_stat() const { return stat; }

  // 1 from the end of the fade-in until OK.
  int stat = 0;
  std::shared_ptr<pf::DisplayObject> ok_btn;

 protected:
  // Builds the symbol and registers its OK button; the tap registration goes with everything
  // below the owner's screen.
  explicit OkTutorial(std::string_view symbol);
  // A new tutorial fading in (the fade needs the tutorial's own handle).
  template <class Tutorial>
  static std::shared_ptr<Tutorial> opened() {
    auto tutorial = std::make_shared<Tutorial>();
    tutorial->fade(0, 1);
    return tutorial;
  }

  Main* main;

 private:
  void fade(double from, double to);

  std::shared_ptr<pf::Tween> tween_;
  pf::Listener tweenDone_;
};
