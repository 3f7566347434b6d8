#pragma once

// The room on the program's own data files, whose mood and bubble tuning the mood, the fever
// and the catch-up follow.

#include "RoomFixture.h"
#include "game/kareKigenKao.h"
#include "platform/Stage.h"

class MoodTest : public RoomTest {
 protected:
  void beforeStart() override { pf::setPackageRoot(ROOMMATE_SOURCE_DIR); }
  kareKigenKao& face() { return *room().kare_kigen; }
  pf::Stage& stage() { return pf::runtime().stage(); }
  // A fresh hub whose room plays its tune, as a launch's first does, with no rectangle-ad layer
  // over it to take the taps.
  GameScene& enterFirst() {
    main->interAdFlg = 0;
    return enter();
  }
};
