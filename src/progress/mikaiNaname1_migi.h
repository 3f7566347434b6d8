#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's unopened edge 1-3, like the left one; its travelled picture is 2.
class mikaiNaname1_migi : public EvolutionRouteEdge {
 public:
  mikaiNaname1_migi() : EvolutionRouteEdge("mikaiNaname1_migi", 2) {}
};
