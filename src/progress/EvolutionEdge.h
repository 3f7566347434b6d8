#pragma once

#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class Main;

// An edge clip of the evolution effect: the line between two stages, one picture added to the
// art's holder `_sen` at its origin. The clip's timeline (drawing in, vanishing, emerging) is
// the art's; the effect starts and parks it.
class EvolutionEdge : public pf::MovieClip {
 public:
  // The edge's picture in the man's colour, by the stage the edge leads to (the head's
  // successor for both edges of a chain). Only the first call sets it; later calls keep it.
  void changNo(int stage);

  Main* main;
  // The picture in `_sen`; null until the first `changNo`.
  std::shared_ptr<pf::Bitmap> senBmp;

 protected:
  explicit EvolutionEdge(std::string_view symbol);
  void showPicture(pf::BitmapDataPtr picture);
};

// A drawn-in edge: the line of the step taken, with an arrow clip of the art that the effect
// plays alongside the line.
class EvolutionDrawnEdge : public EvolutionEdge {
 public:
  // The line and its arrow, together.
  void stopWithArrow(int frame);
  void playWithArrow(int frame);

  std::shared_ptr<pf::MovieClip> arrow;

 protected:
  // `arrowName`: the arrow's child name in the art.
  EvolutionDrawnEdge(std::string_view symbol, std::string_view arrowName);
};

// An unopened edge of the first level, which can also show the run's route: the travelled
// picture of its number (1 the left edge, 2 the right one).
class EvolutionRouteEdge : public EvolutionEdge {
 public:
  // Replaces the picture with the travelled one (adding the picture first if there is none).
  void setKuro();

 protected:
  EvolutionRouteEdge(std::string_view symbol, int routeNo) : EvolutionEdge(symbol), routeNo_(routeNo) {}

 private:
  int routeNo_;
};
