#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;
class seikakuMC;

// A happy-ending heart of the tree chart, under final stage 6, 9, 12 or 15: white until its
// happy ending is seen, then coloured and tappable (a tap replays that ending), with a veil
// for a branch the run can no longer reach.
class seikakuHeartDummy : public pf::MovieClip {
 public:
  seikakuHeartDummy();

  // Empties the heart and shows the heart of a happy ending not seen.
  void _init(int type, int k, seikakuMC& chart);
  // Reads whether the happy ending (type - 1) x 4 + k is seen; a seen one shows its heart
  // and takes taps.
  void _change(int type, int k);
  bool _is_kaiho() const { return kaiho; }
  // Lays the veil over the heart (once): a second picture on top.
  void _onMask();
  void _remove();

  seikakuMC* parentMC = nullptr;
  // k, 1 to 4: the branches of heads 4, 7, 10, 13.
  int myNumber = 0;
  int happyNo = 0;
  bool kaiho = false;
  std::shared_ptr<pf::Bitmap> heartBit, maskBmp;

 private:
  Main* main;
  // The tap replays the happy ending; the heart plays no sound of its own.
  void _openEnd(pf::MouseEvent& e);
};
