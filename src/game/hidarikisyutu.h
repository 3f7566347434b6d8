#pragma once

#include "game/PanHearts.h"

// The balance meter's left pan, drawn once: hearts h_1 and h_2 of the first successor.
class hidarikisyutu : public PanHearts {
 public:
  hidarikisyutu() : PanHearts("hidarikisyutu", "h", 0) {}
};
