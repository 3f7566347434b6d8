#pragma once

#include <memory>
#include <string_view>

#include "platform/MovieClip.h"

class hakariUeHeart;

// A pan of the balance meter drawn once, for library clips that hold one (the result meter's
// art): its two hearts show the heart of the stage's first (left pan) or second (right pan)
// successor, one for each answer of the stage that leaned that way, up to two.
class PanHearts : public pf::MovieClip {
 public:
  std::shared_ptr<hakariUeHeart> first, second;

 protected:
  // `prefix` names the holders ("h" for h_1 and h_2); `side` 0 is the left pan, 1 the right.
  PanHearts(std::string_view symbol, std::string_view prefix, int side);
};
