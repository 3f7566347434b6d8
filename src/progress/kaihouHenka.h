#pragma once

#include "progress/EvolutionNode.h"

class GameScene;

// The evolution effect's reached node, square frame: the stage the man reaches. Frames 1 to 65
// are the reveal; when the look is new this showing, the clip shows the locked picture until
// its swap frame (30), where the art calls `_totyuChange`, and the man's picture after it.
class kaihouHenka : public EvolutionNode {
 public:
  kaihouHenka() : kaihouHenka("kaihouHenka", 0) {}

  // Keeps the hub, whose `_konkai_new` tells whether the look just reached is new.
  void _init(GameScene& hub) { hihiOzirentMC = &hub; }
  void changeHito(int stage) override;
  // The swap frame's script: the man's picture when a swap is pending. The flag stays set
  // until the next `changeHito`.
  void _totyuChange();

  GameScene* hihiOzirentMC = nullptr;
  bool totyuFlg = false;
  int totyuNo = 0;

 protected:
  kaihouHenka(std::string_view symbol, int lockedNo);
};
