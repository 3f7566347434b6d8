#pragma once

#include <memory>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;
class TreeScene;

// An episode button of the stage detail popup: the picture of an episode, a bad ending or a
// happy ending, by whether it has been seen; a seen one replays its story when tapped.
class albumButton : public pf::MovieClip {
 public:
  albumButton();

  // Empties the button and shows the picture of that ending (`number` in its kind's numbering;
  // both flags false: an episode); it takes taps only when the ending has been seen.
  void _init(TreeScene& tree, int number, bool isBad, bool isHappy);
  void _remove();

  TreeScene* obaMC = nullptr;
  int myNumber = 0;
  bool isBad = false;
  bool isHappy = false;
  std::shared_ptr<pf::Bitmap> epBmp;

 private:
  Main* main;
  void _touch();
  bool seen() const;
  pf::BitmapDataPtr picture() const;
};
