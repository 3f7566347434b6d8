#pragma once

#include <memory>

#include "progress/EndingInterlude.h"

class IkemenBase;
class kareNameTag;
class badresetMC;
class badresetPop;
class badendPrepop;
class miniMaruDummy;
class seikakuMaruCapcel;

// The bad-end rewind: after a bad ending the man with one row for each level of his branch
// from level 3 up to the level where the run failed. A row's confirmation rewinds the run to
// that level with its prize of fever tickets; a notice shows the prize, and the rewound
// stage's episode plays before the game hub follows. The title button leaves the run as it is.
class BadResetScene : public EndingInterlude {
 public:
  BadResetScene();
  ~BadResetScene() override;

  void _start() override;
  void play_loop() override;

  // Records the episode of the rewound stage (new only when this collects it).
  void _end_set(int _type, int _no, bool _bad = false, bool _happy = false, bool _replay = false) override;
  // A row's choice: the confirmation of a rewind to level n granting `tickets`.
  void _openkakuninPop(int n, int tickets);
  void _title();

  // 0 idle, 1 rewind confirmed, 2 prize notice due, 3 notice shown, 4 episode started.
  int stat = 0;
  // Fever tickets the confirmed rewind granted.
  int getKosu = 0;
  // The level of the stage where the run failed (3 to 5), and the head of its branch.
  int B = 0;
  int h = 0;

  std::shared_ptr<IkemenBase> _ikemen;
  std::shared_ptr<kareNameTag> nameTag;
  std::shared_ptr<badresetMC> mc3, mc4, mc5;
  std::shared_ptr<miniMaruDummy> car4, car5;
  std::shared_ptr<seikakuMaruCapcel> cap4, cap5;
  std::shared_ptr<pf::MovieClip> _title_btn;
  // Made on first use and kept.
  std::shared_ptr<badresetPop> kakuninPop;
  std::shared_ptr<badendPrepop> prePop;

 private:
  // The thumbnails of the levels beyond the failed one, by the slot table; all hidden when the
  // failed level is none of 3 to 5.
  void showThumbnails();
  // The thumbnail of the stage: locked, or his look once obtained.
  void setThumbnail(miniMaruDummy& car, int stage);
};
