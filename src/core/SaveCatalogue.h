#pragma once

#include <string_view>
#include <vector>

#include "platform/Value.h"

class Tables;

// Every key of the save data in one place: its shape, what the first-run block writes, and
// the two play-through resets.
namespace SaveCatalogue {

enum class FirstRun {
  None,       // no first-run value
  Always,     // written whenever the first-run block runs
  IfMissing,  // written only when the key does not exist yet
};

struct Key {
  std::string_view name;
  std::string_view shape;
  FirstRun firstRun;
  pf::Value (*initial)();  // the first-run value (null for None)
};

const std::vector<Key>& keys();
const Key* find(std::string_view name);

// The first-run block (without its flush).
void writeFirstRunDefaults(pf::Value& data);
// Full reset of the play-through: a new man from stage 1, every collection kept.
void fullReset(pf::Value& data);
// Rewind of the current man to level n (3 to 5) of his branch.
void rewind(pf::Value& data, int n, Tables& tables);
// Clears the stored pending ending: `endNo` 0; `is_happy`, `is_bad`, `is_new` false (without
// its flush). Every place that ends or drops a pending ending uses it.
void clearPendingEnding(pf::Value& data);

}  // namespace SaveCatalogue
