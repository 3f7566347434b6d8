#pragma once

#include <array>
#include <memory>

#include "game/Input_Pop.h"
#include "platform/Event.h"
#include "platform/MovieClip.h"

// One row of five keys of the kana keyboard. It shows its row of the hiragana or katakana
// table and sends its taps to the popup, unless the finger travelled half a row or more
// between press and release (a scroll drag carries the key along with the finger).
class OneLine : public pf::MovieClip {
 public:
  OneLine(Input_Pop* popup, int line);
  ~OneLine() override;

  void isHira() { show(Input_Pop::Mode::Kana); }
  void isKata() { show(Input_Pop::Mode::Katakana); }

  int myLine;
  Input_Pop* parentMC;
  Input_Pop::Mode _mode = Input_Pop::Mode::Kana;
  std::array<std::shared_ptr<pf::MovieClip>, Input_Pop::kKeys + 1> buttonArray;  // [1..5]
  const Input_Pop::Table& stringsArrayHira;
  const Input_Pop::Table& stringsArrayKata;

 private:
  void show(Input_Pop::Mode mode);
  void keyTap(int k, const pf::MouseEvent& e);

  pf::Listener removed_;
};
