#pragma once

#include "platform/DisplayObject.h"
#include "platform/Shape.h"

// An invisible filled rectangle that its user takes as its hit area, so a press anywhere in
// the rectangle reaches the user, between its children too.
class DummySprite : public pf::Shape {
 public:
  // Becomes the child of `user` at index `layer`, draws a white rectangle at (x, y) of the given
  // size in the user's coordinates, hides itself and becomes the user's hit area. The default
  // covers the 640 x 960 stage with 100 pixels to spare on every side.
  void _start(pf::DisplayObjectContainer& user, double x = -100, double y = -100, double width = 840,
              double height = 1160, int layer = 0);
  // Leaves its parent, clears its drawing and, when it is the parent's hit area, clears that.
  void _remove();
};
