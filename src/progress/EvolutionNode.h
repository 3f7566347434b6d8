#pragma once

#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// A node clip of the evolution effect: a stage's thumbnail, one picture added to the art's
// holder `_hito` at its origin on first use and exchanged afterwards. The clip's timeline (its
// passing, vanishing or reveal) is the art's; the effect starts and parks it.
class EvolutionNode : public pf::MovieClip {
 public:
  // Shows the man's picture of the stage when his look of it is obtained, else the locked
  // picture of the clip's frame shape.
  virtual void changeHito(int stage);

  Main* main;
  // The picture in `_hito`; null until the first `changeHito`.
  std::shared_ptr<pf::Bitmap> hitoBmp;

 protected:
  // `lockedNo`: the locked picture of the frame shape, 0 square, 1 circular.
  EvolutionNode(std::string_view symbol, int lockedNo);

  int humanType() const;
  // `sugataArray` [humanType][stage] is 1.
  bool obtained(int stage) const;
  pf::BitmapDataPtr manPicture(int stage) const;
  pf::BitmapDataPtr lockedPicture() const;
  // A picture the art library lacks (null) shows nothing.
  void showPicture(pf::BitmapDataPtr picture);

 private:
  int lockedNo_;
};
