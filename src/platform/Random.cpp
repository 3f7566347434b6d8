#include "platform/Random.h"

#include <chrono>
#include <random>

namespace pf {

namespace {
struct Source {
  std::mt19937_64 engine{static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::function<double()> custom;
};
Source& source() {
  static Source s;
  return s;
}
}  // namespace

double random() {
  Source& s = source();
  if (s.custom) return s.custom();
  // 53 random bits: every value in [0, 1) a double can hold at that spacing.
  return static_cast<double>(s.engine() >> 11) * 0x1.0p-53;
}

void seedRandom(uint64_t seed) { source().engine.seed(seed); }

void setRandomSource(std::function<double()> custom) { source().custom = std::move(custom); }

}  // namespace pf
