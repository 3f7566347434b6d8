#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class hitorigotoBase;

// The monologue tab of the stage detail popup: the page of one man's stage and the count of
// its collected monologues out of 8, with a crown when all are collected.
class hitorigotoPack : public pf::MovieClip {
 public:
  hitorigotoPack();
  ~hitorigotoPack() override;

  // Shows the page of that man type and stage; nothing when it shows them already.
  void _open(int type, int stage);
  // The page's new marks go; what it shows stays.
  void _remove();

  std::shared_ptr<pf::MovieClip> _compritu;
  std::shared_ptr<hitorigotoBase> _hitorigoto;
  int nowType = 0;
  int nowNo = 0;
  int kaihouCnt = 0;
  Main* main;
};
