// Loading the art manifest: the game's own (assets/art), and a generated one of the size the
// finished game needs, so the figure holds as the manifest grows; read whole (as tools and
// tests do) and as the game reads it at start (names only, each entry when first used).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ArtLibrary.h"

namespace {

namespace fs = std::filesystem;

// A manifest of the size the finished game needs, in six files: 45 bitmap families of 60 names
// (type 1-4, stage 1-15) and 120 clips of 30 frames, each with three actions and 15 children:
// eight figures with labels, three text fields, two bitmap instances and two clips of their
// own with two children each; a third of the children have two keys.
std::string generatedManifest() {
  static const std::string dir = [] {
    const fs::path root = fs::temp_directory_path() / ("art_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "symbols");
    for (int file = 0; file < 6; ++file) {
      std::ofstream out(root / "symbols" / ("part" + std::to_string(file) + ".json"));
      const std::string tag = std::to_string(file);
      out << "{\"bitmaps\": [";
      for (int f = 0; f < 8 - (file == 5 ? 3 : 0); ++f) {
        out << (f ? "," : "") << "{\"pattern\": \"fam" << tag << "_" << f
            << "_{type}_{stage}\", \"ranges\": {\"type\": \"1-4\", \"stage\": \"1-15\"}, \"size\": [120, 90],"
               " \"look\": {\"shape\": \"ellipse\", \"fill\": \"type\", \"label\": \"{type}-{stage}\"}}";
      }
      out << "], \"clips\": [";
      for (int c = 0; c < 20; ++c) {
        out << (c ? "," : "") << "{\"name\": \"Clip" << tag << "_" << c << "\", \"frames\": 30, \"children\": [";
        for (int k = 0; k < 15; ++k) {
          out << (k ? "," : "") << "{\"name\": \"c" << k << "\", \"x\": " << k * 10 << ", \"y\": " << k * 7 << ", ";
          if (k < 8) {
            out << "\"look\": {\"shape\": \"round\", \"box\": [-80, -30, 160, 60], \"label\": \"button " << k << "\"}";
          } else if (k < 11) {
            out << "\"text\": {\"w\": 400, \"h\": 40, \"size\": 24, \"color\": \"#ffffff\", \"align\": \"center\"}";
          } else if (k < 13) {
            out << "\"use\": \"fam" << tag << "_" << k % 5 << "_" << 1 + k % 4 << "_" << 1 + c % 15 << "\"";
          } else {
            out << "\"children\": [{\"name\": \"a\", \"look\": {\"box\": [0, 0, 40, 40]}}, {\"name\": \"b\"}]";
          }
          if (k % 3 == 0) out << ", \"keys\": [{\"frame\": 2, \"alpha\": 0, \"tween\": true}, {\"frame\": 14, \"alpha\": 1}]";
          out << "}";
        }
        out << "], \"actions\": {\"14\": [{\"do\": \"stop\"}], \"30\": [{\"do\": \"stop\"}, {\"do\": \"call\", \"name\": \"_end\"}]}}";
      }
      out << "]}";
    }
    return root.string();
  }();
  return dir;
}

void loadOnce(benchmark::State& state, const std::string& dir,
              pf::ArtLibrary::Reading reading = pf::ArtLibrary::Reading::Whole) {
  std::size_t symbols = 0;
  for (auto _ : state) {
    auto library = std::make_unique<pf::ArtLibrary>();
    if (!library->load(dir, reading)) state.SkipWithError("the manifest has errors");
    symbols = library->symbols().size();
    benchmark::DoNotOptimize(symbols);
    state.PauseTiming();  // the game never unloads it
    library.reset();
    state.ResumeTiming();
  }
  state.counters["symbols"] = static_cast<double>(symbols);
}

void BM_LoadGameManifest(benchmark::State& state) { loadOnce(state, pf::ArtLibrary::defaultDirectory()); }
BENCHMARK(BM_LoadGameManifest)->Unit(benchmark::kMillisecond);

void BM_LoadFullSizeManifest(benchmark::State& state) { loadOnce(state, generatedManifest()); }
BENCHMARK(BM_LoadFullSizeManifest)->Unit(benchmark::kMillisecond);

// As the game reads them at start: the names only, each entry read at its first look-up.
void BM_LoadGameManifestWhenUsed(benchmark::State& state) {
  loadOnce(state, pf::ArtLibrary::defaultDirectory(), pf::ArtLibrary::Reading::WhenUsed);
}
BENCHMARK(BM_LoadGameManifestWhenUsed)->Unit(benchmark::kMillisecond);
void BM_LoadFullSizeManifestWhenUsed(benchmark::State& state) {
  loadOnce(state, generatedManifest(), pf::ArtLibrary::Reading::WhenUsed);
}
BENCHMARK(BM_LoadFullSizeManifestWhenUsed)->Unit(benchmark::kMillisecond);

}  // namespace
