#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's unopened edge 2-7 or 3-13, like the left one.
class mikaiNaname2_migi : public EvolutionEdge {
 public:
  mikaiNaname2_migi() : EvolutionEdge("mikaiNaname2_migi") {}
};
