#pragma once

#include "story/ChoiceHeart.h"

// The heart of answer 1, and the chosen heart shown under the result meter: its pictures are
// those of the branch head of the number given.
class kaiwaHeartMC1 : public ChoiceHeart {
 public:
  kaiwaHeartMC1();
  // The chosen answer's look (type 0, number 2).
  void uwagakiBmp();

 protected:
  int pictureNo(int no) const override;
};
