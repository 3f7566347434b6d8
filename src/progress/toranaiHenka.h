#pragma once

#include "progress/EvolutionNode.h"

// The evolution effect's node of a stage not taken, square frame: shown on frame 1, vanishing
// on frames 1 to 30, vanished on frame 30.
class toranaiHenka : public EvolutionNode {
 public:
  toranaiHenka() : toranaiHenka("toranaiHenka", 0) {}

 protected:
  toranaiHenka(std::string_view symbol, int lockedNo) : EvolutionNode(symbol, lockedNo) {}
};
