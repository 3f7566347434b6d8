#pragma once

#include "progress/tukaHenka.h"

// The evolution effect's passing node, circular frame.
class tukaHenkaMaru : public tukaHenka {
 public:
  tukaHenkaMaru() : tukaHenka("tukaHenkaMaru", 1) {}
};
