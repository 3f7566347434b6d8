#pragma once

#include <memory>
#include <string>

#include "platform/Bitmap.h"

class Main;

// The man as the reward popups show him: his picture of the current type and stage centred in
// the popup's holder, and his reward lines. Until the first `showCurrent` the holder shows the
// placeholder picture of type 3 at stage 1.
class RewardMan {
 public:
  explicit RewardMan(pf::DisplayObjectContainer& holder);
  // The picture of the man type and stage in the save.
  void showCurrent();
  // Line k (1: a video may be watched, 2: thanks for the reward) of the man at his stage.
  static std::string line(int k);
  const std::shared_ptr<pf::Bitmap>& picture() const { return picture_; }

 private:
  Main* main;
  std::shared_ptr<pf::Bitmap> picture_;
};
