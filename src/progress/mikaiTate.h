#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's unopened edge of a chain (vertical), with the frames of the slanted
// unopened edges of the second level.
class mikaiTate : public EvolutionEdge {
 public:
  mikaiTate() : EvolutionEdge("mikaiTate") {}
};
