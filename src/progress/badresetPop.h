#pragma once

#include <memory>

#include "platform/MovieClip.h"

class Main;
class BadResetScene;

// The confirmation of a rewind: the chosen level's episode, heart meter and tickets. Its
// timeline opens on frames 1 to 14 and holds there, and closes on 15 to 28, where it stops
// hidden. Yes and no act only while it is open and answerable.
class badresetPop : public pf::MovieClip {
 public:
  static constexpr int kCloseFrame = 15;
  static constexpr int kClosedFrame = 28;

  badresetPop();
  // Registers yes and no and reads the gauge's full height.
  void _init(BadResetScene& scene);
  void _reload(int n, int tickets);
  void _open();
  void _yes();
  void _no();

  BadResetScene* parentMC = nullptr;
  double fullHeight = 0;
  int imaNo = 0;
  int imaKosu = 0;
  // 1 while open and answerable.
  int stat = 0;
  std::shared_ptr<pf::MovieClip> yes_btn, no_btn;

 private:
  void close();
  Main* main;
};
