#pragma once

#include "story/ChoiceHeart.h"

// The hearts of answers 2 and 3: the picture of the number as given.
class kaiwaHeartMC2 : public ChoiceHeart {
 public:
  kaiwaHeartMC2() : ChoiceHeart("kaiwaHeartMC2") {}
};
