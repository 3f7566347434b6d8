#pragma once

#include "progress/toranaiHenka.h"

// The evolution effect's node of a stage not taken, circular frame.
class toranaiHenkaMaru : public toranaiHenka {
 public:
  toranaiHenkaMaru() : toranaiHenka("toranaiHenkaMaru", 1) {}
};
