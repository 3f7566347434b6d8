#pragma once

#include "progress/miniDummy.h"

// A circular stage thumbnail (the tree chart and the bad-end rewind): as the square one, with
// the circular locked picture and a centred circular veil.
class miniMaruDummy : public miniDummy {
 public:
  miniMaruDummy();
};
