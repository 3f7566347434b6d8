#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's drawn-in edge 1-2 (slanted, first level, left): the line draws in on
// frames 1 to 61.
class kaihouNaname1_hidari : public EvolutionDrawnEdge {
 public:
  kaihouNaname1_hidari() : EvolutionDrawnEdge("kaihouNaname1_hidari", "_yazirusi") {}
};
