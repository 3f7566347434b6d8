#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's unopened edge 1-2: shown on frame 1, vanishing on frames 1 to 30,
// hidden on 30; it can show the travelled picture 1.
class mikaiNaname1_hidari : public EvolutionRouteEdge {
 public:
  mikaiNaname1_hidari() : EvolutionRouteEdge("mikaiNaname1_hidari", 1) {}
};
