#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's unopened edge 2-4 or 3-10: shown on frame 1, vanishing on frames 1
// to 30, hidden on 30, emerging on 31 to 60, shown on 60.
class mikaiNaname2_hidari : public EvolutionEdge {
 public:
  mikaiNaname2_hidari() : EvolutionEdge("mikaiNaname2_hidari") {}
};
