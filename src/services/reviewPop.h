#pragma once

#include "platform/MovieClip.h"

class IFReviewPopOwner;

// Stand-in until "Interstitial, rectangle-ad popups, rewarded video and review prompt".
// The prompt shows nothing and never counts as shown.
class reviewPop : public pf::MovieClip {
 public:
  void _init(IFReviewPopOwner& owner) { parentMC = &owner; }
  void _close() {}
  void _remove() {}
  int _is_stat() const { return stat; }

  IFReviewPopOwner* parentMC = nullptr;
  int stat = 0;
};
