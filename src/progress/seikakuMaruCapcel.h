#pragma once

#include "progress/seikakuCapcel.h"

// The circular frame of a stage node (stages 5, 6, 8, 9, 11, 12, 14, 15). The bad-end rewind
// shows it as the art places it and only hides it; in the tree chart it frames a node with the
// circular frame pictures and takes its taps, as the square frame does.
class seikakuMaruCapcel : public seikakuCapcel {
 public:
  seikakuMaruCapcel();
};
