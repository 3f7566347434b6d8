/*
 * Picks the heart's picture by passing the given number through Tables::action_kotei.
 */
#include "story/kaiwaHeartMC1.h"

#include "core/Tables.h"

kaiwaHeartMC1::kaiwaHeartMC1() : ChoiceHeart("kaiwaHeartMC1") {}

int kaiwaHeartMC1::pictureNo(int no) const { return Tables::action_kotei(no); }

void kaiwaHeartMC1::uwagakiBmp() { showPicture(0, 2); }
