#pragma once

#include "progress/EvolutionEdge.h"

// The evolution effect's drawn-in edge of a chain (vertical), with its arrow `yazirusi`; it
// rests undrawn on frame 1 from the start.
class kaihouTate : public EvolutionDrawnEdge {
 public:
  kaihouTate() : EvolutionDrawnEdge("kaihouTate", "yazirusi") { stopWithArrow(1); }
};
