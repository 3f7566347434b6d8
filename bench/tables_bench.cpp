// Loading and parsing the whole data-file set, and a lookup once a file is parsed.
#include <benchmark/benchmark.h>

#include "core/Main.h"
#include "core/Tables.h"
#include "core/TextManager.h"
#include "platform/PackageFiles.h"
#include "platform/Runtime.h"

namespace {

// Every file read, normalised and parsed, as the first lookups of a run do.
void BM_LoadAndParseAllDataFiles(benchmark::State& state) {
  for (auto _ : state) {
    TextManager texts;
    for (const auto& name : Main::dataFiles()) texts.addFile(name);
    pf::runtime().dispatchPending();
    Tables tables(nullptr, &texts);
    std::size_t n = 0;
    for (const auto& name : Main::dataFiles()) n += tables.file(name).size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_LoadAndParseAllDataFiles)->Unit(benchmark::kMillisecond);

void BM_LookupAfterFirstUse(benchmark::State& state) {
  TextManager texts;
  for (const auto& name : Main::dataFiles()) texts.addFile(name);
  pf::runtime().dispatchPending();
  Tables tables(nullptr, &texts);
  benchmark::DoNotOptimize(tables.getMatuTime(1, 1, 1));
  int s = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tables.getMatuTime(2, s, 3));
    benchmark::DoNotOptimize(tables.getHukidasiTxt(3, s, 2).size());
    s = s % 15 + 1;
  }
}
BENCHMARK(BM_LookupAfterFirstUse)->Unit(benchmark::kNanosecond);

}  // namespace
