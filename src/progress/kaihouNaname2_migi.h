#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's drawn-in edge 2-7 or 3-13 (slanted, second level, right).
class kaihouNaname2_migi : public EvolutionDrawnEdge {
 public:
  kaihouNaname2_migi() : EvolutionDrawnEdge("kaihouNaname2_migi", "_yazirusi") {}
};
