#pragma once

#include <memory>

#include "platform/MovieClip.h"
#include "platform/Tween.h"

class IFReviewPopOwner;

// The store-review prompt the hub offers once per installation: the man's face and line, a
// review button (the store-review page in the browser) and a no button. Either button records
// that the prompt was answered and fades it out over 0.5 s; then it parks at x 3000 and hands
// back to the hub.
class reviewPop : public pf::MovieClip {
 public:
  reviewPop();

  void _init(IFReviewPopOwner& owner);
  void _close();
  void _remove();
  int _is_stat() const { return stat; }

  IFReviewPopOwner* parentMC = nullptr;
  // 1 while open.
  int stat = 0;

 private:
  void _reviewClick();
  void _noClick();
  void _fadeEnd();

  std::shared_ptr<pf::Tween> fade_;
  pf::Listener fadeDone_;
};
