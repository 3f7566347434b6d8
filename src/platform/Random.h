#pragma once

#include <cstdint>
#include <functional>

namespace pf {

// The one source of random numbers: uniform in [0, 1). Seeded from the clock at start;
// tests seed it or replace it with a source of their own.
double random();
void seedRandom(uint64_t seed);
void setRandomSource(std::function<double()> source);  // null: back to the seeded generator

}  // namespace pf
