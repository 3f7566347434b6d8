#pragma once

#include "game/IFEndingHost.h"
#include "game/IFEndingMovie.h"

// Stand-in until "Ending player and conversation replay".
// A story without rows: it plays from `_setEndingNo` and ends on its first frame step, handing
// back to its host with `_result_open`.
class endingMovie : public IFEndingMovie {
 public:
  void _init(IFEndingHost& host) override { parentMC = &host; }
  void _setEndingNo(int no, bool bad, bool happy, bool isNew_, bool replay) override {
    endingNo = no;
    isBad = bad;
    isHappy = happy;
    isNew = isNew_;
    isReplay = replay;
    stat = 1;
  }
  void _loop() override {
    if (stat != 1) return;
    stat = 0;
    if (parentMC) parentMC->_result_open();
  }
  void _remove() override {}
  bool _is_replay() const override { return isReplay; }

  IFEndingHost* parentMC = nullptr;
  int endingNo = 0;
  bool isBad = false, isHappy = false, isNew = false, isReplay = false;
};
