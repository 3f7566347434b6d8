#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's drawn-in edge 2-4 or 3-10 (slanted, second level, left).
class kaihouNaname2_hidari : public EvolutionDrawnEdge {
 public:
  kaihouNaname2_hidari() : EvolutionDrawnEdge("kaihouNaname2_hidari", "_yazirusi") {}
};
