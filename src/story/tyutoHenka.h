#pragma once

#include <memory>

#include "game/OkTutorial.h"

// The one-time tutorial of the heart meter over the conversation: it fades in over 0.5 s, and
// only then does its OK button fade it out again. It is never removed; faded out, it stays
// where it is while the conversation goes on beneath it.
class tyutoHenka : public OkTutorial {
 public:
  // Builds the tutorial and starts its fade-in.
  static std::shared_ptr<tyutoHenka> create() { return opened<tyutoHenka>(); }
  tyutoHenka() : OkTutorial("tyutoHenka") {}
};
