#pragma once

#include <memory>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

class DummySprite;
class Main;
class seikakuMC;

// A square node frame of the tree chart: the frame picture centred on the node, the current
// stage's frame on request, and the node's tap. A tap anywhere in the frame's box reaches it
// (the thumbnail over it takes none); it goes to the chart only when the chart's scroll list
// counts it as a tap and not as the end of a drag.
class seikakuCapcel : public pf::MovieClip {
 public:
  seikakuCapcel();
  ~seikakuCapcel() override;

  // Empties the node and shows the plain frame; the node takes taps only when the man's look
  // of the stage is obtained (`sugataArray` [type][stage] is 1).
  void _init(seikakuMC& chart, int stage);
  // Shows the frame of the current stage (the argument is not used).
  void _change(int n = 0);
  void _remove();

  seikakuMC* parentMC = nullptr;
  // The stage.
  int myNumber = 0;
  std::shared_ptr<pf::Bitmap> capBit;

 protected:
  // The frame pictures ("cap_" + number): the plain one and the current stage's.
  seikakuCapcel(std::string_view symbol, int plainNo, int currentNo);

 private:
  void _touchEvent(pf::MouseEvent& e);

  Main* main;
  int plainNo_;
  int currentNo_;
  std::shared_ptr<DummySprite> hitArea_;
};
