#pragma once

#include "progress/kaihouHenka.h"

// The evolution effect's reached node, circular frame; its swap frame is 37.
class kaihouHenkaMaru : public kaihouHenka {
 public:
  kaihouHenkaMaru() : kaihouHenka("kaihouHenkaMaru", 1) {}
};
