#pragma once

#include <memory>

#include "game/OkTutorial.h"

// The merged-meter tutorial, shown once per save at the first branch head of level 3: it
// fades in over 0.5 s, waits for its OK button, then fades out and stays hidden.
class tyutoGattai : public OkTutorial {
 public:
  // Builds the tutorial and starts its fade-in.
  static std::shared_ptr<tyutoGattai> create() { return opened<tyutoGattai>(); }
  tyutoGattai() : OkTutorial("tyutoGattai") {}
};
