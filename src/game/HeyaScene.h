#pragma once

#include "core/BaseScene.h"

class GameScene;

// Stand-in until "Room: screen, start and frame order, state save, the man, balance meter and small clips".
// The room's operations that the hub calls, doing nothing, so the hub's steps run.
class HeyaScene : public BaseScene {
 public:
  void _init(GameScene& owner) { parentMC = &owner; }
  void _start() {}
  void _loop() {}
  void _remove() {}
  void _chudan() {}
  void _active() {}
  void kaiwa_finish() {}
  void _reloadNewHitori() {}
  void okaeriSinai() {}
  void _ikemen_change(int, int) {}
  void heya_change() {}
  void meterCntReset() {}
  void _kigenHozon() {}

  GameScene* parentMC = nullptr;
};
