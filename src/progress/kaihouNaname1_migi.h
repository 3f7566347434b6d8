#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's drawn-in edge 1-3 (slanted, first level, right).
class kaihouNaname1_migi : public EvolutionDrawnEdge {
 public:
  kaihouNaname1_migi() : EvolutionDrawnEdge("kaihouNaname1_migi", "_yazirusi") {}
};
