#pragma once

#include <memory>

#include "platform/MovieClip.h"

class BadResetScene;

// One row of the bad-end rewind: the episode of a level of the branch, the heart meter the
// player had on reaching it and the fever tickets a rewind to it grants. Shown only for the
// levels up to the one where the run failed.
class badresetMC : public pf::MovieClip {
 public:
  badresetMC();
  // Level n of the scene whose run failed at level B.
  void _init(BadResetScene& scene, int B, int n);

  // Fills the texts and the heart gauge of level n with `tickets` (children `title_name`,
  // `kosu`, `_heart._mask`, `_heart.per_txt` of `box`); the gauge's mask is `fullHeight` tall at
  // 300 points. The row and the rewind's confirmation show a level alike.
  static void showLevel(pf::DisplayObjectContainer& box, const BadResetScene& scene, int n, int tickets,
                        double fullHeight);

  BadResetScene* parentMC = nullptr;
  int myNum = 0;
  int coffeKosu = 0;
  std::shared_ptr<pf::MovieClip> reset_btn;

 private:
  double fullHeight_;
};
