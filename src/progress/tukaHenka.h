#pragma once

#include "progress/EvolutionNode.h"

// The evolution effect's passing node, square frame: the stage the man leaves. Frames 1 to 30
// pass; frame 30 is its rest look.
class tukaHenka : public EvolutionNode {
 public:
  tukaHenka() : tukaHenka("tukaHenka", 0) {}

 protected:
  tukaHenka(std::string_view symbol, int lockedNo) : EvolutionNode(symbol, lockedNo) {}
};
