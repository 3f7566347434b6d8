#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// The mood face in the room's footer: the face of the current level over the face of the next,
// the next level's number, and a mask that uncovers the next face as the taps approach it. The
// room tells it what to show; it keeps no mood of its own. During a fever its fever face
// (`gokigenFace`, also where mood hearts set out) covers the number.
class kareKigenKao : public pf::MovieClip {
 public:
  kareKigenKao();

  // Shows level `level` and the next one (at most 5); nothing when that level is shown already.
  // The pictures are made at the first draw and only re-imaged afterwards.
  void kare_kigen(int level);
  // The progress within the level, 0 at its lower threshold to 1 at the next: the mask keeps
  // (1 - p) of its height.
  void _upBar(double p);
  void feverKaisi();
  void feverStop();
  void _loop() {}

  // The level shown, -1 before the first draw.
  int shownLevel() const { return shown_; }
  double baseHeight() const { return baseHeight_; }

  std::shared_ptr<pf::MovieClip> imano_kao, tugino_kao, kigenSuzi, _mask, gokigenFace;

 private:
  Main* main;
  int shown_ = -1;
  double baseHeight_ = 0;
  std::shared_ptr<pf::Bitmap> imano_, tugino_, suzi_;
};
