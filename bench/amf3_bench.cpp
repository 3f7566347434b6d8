// Encoding and decoding the whole first-run save, as a flush and an opening do.
#include <benchmark/benchmark.h>

#include "platform/Amf3.h"
#include "platform/SaveFixtures.h"

namespace {

// The save is built once, ahead of the timed loop, so a pass measures encoding alone, including
// the allocation of a fresh output vector.
void EncodeFirstRunSave(benchmark::State& state) {
  const pf::Value save = fixtures::firstRunSave();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> out = pf::amf3::encode(save);
    bytes = out.size();
    // Keeps the optimizer from discarding the encoded bytes, of which nothing else reads more than
    // the size.
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(EncodeFirstRunSave)->Unit(benchmark::kMicrosecond);

// The input is the encoder's own output, made once outside the timing.
void DecodeFirstRunSave(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = pf::amf3::encode(fixtures::firstRunSave());
  for (auto _ : state) {
    pf::amf3::Decoded d = pf::amf3::decode(bytes);
    if (!d.ok()) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(d.value);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(DecodeFirstRunSave)->Unit(benchmark::kMicrosecond);

}  // namespace
