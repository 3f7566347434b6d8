#pragma once

#include "game/PanHearts.h"

// The balance meter's right pan, drawn once: hearts m_1 and m_2 of the second successor.
class migikisyutu : public PanHearts {
 public:
  migikisyutu() : PanHearts("migikisyutu", "m", 1) {}
};
