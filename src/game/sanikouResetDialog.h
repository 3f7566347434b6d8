#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// A dialog no screen creates: the man's thumbnail at his level-3 stage and the heart gauge of
// the points kept for level 3, with the whole percent in two digit clips; its button does
// nothing.
class sanikouResetDialog : public pf::MovieClip {
 public:
  sanikouResetDialog();

  // The current man at his level-3 stage, and his level-3 points.
  void _open();

  std::shared_ptr<pf::DisplayObject> sanwaReset_btn;
  std::shared_ptr<pf::DisplayObject> center_mask;
  std::shared_ptr<pf::MovieClip> center_zyu, center_iti;
  // The mask's height for a full heart.
  double maskFull = 0;
  const std::shared_ptr<pf::Bitmap>& thumbnail() const { return thumbnail_; }

 private:
  Main* main;
  std::shared_ptr<pf::Bitmap> thumbnail_;
  std::shared_ptr<pf::Bitmap> heart_;
};
