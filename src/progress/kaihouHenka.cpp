/*
 * Picks the picture of the reached node: locked if the stage is not obtained, the man's if the
 * look is known, or locked with a swap left pending if it is new. The art's operation then carries
 * out that swap.
 */
#include "progress/kaihouHenka.h"

#include "game/GameScene.h"

kaihouHenka::kaihouHenka(std::string_view symbol, int lockedNo) : EvolutionNode(symbol, lockedNo) {
  setOperation("_totyuChange", [this] { _totyuChange(); });
}

void kaihouHenka::changeHito(int stage) {
  // Cleared first, so a swap left from an earlier stage cannot show its picture in this showing.
  totyuFlg = false;
  totyuNo = 0;
  if (!obtained(stage)) {
    showPicture(lockedPicture());
  } else if (hihiOzirentMC && hihiOzirentMC->_konkai_new()) {
    showPicture(lockedPicture());
    totyuFlg = true;
    totyuNo = stage;
  } else {
    showPicture(manPicture(stage));
  }
}

void kaihouHenka::_totyuChange() {
  if (totyuFlg) showPicture(manPicture(totyuNo));
}
