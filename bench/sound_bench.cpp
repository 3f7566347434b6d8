// Synthesising the whole placeholder catalogue, and the sound service's frame step.
#include <benchmark/benchmark.h>

#include "core/MySoundManager.h"
#include "core/SoundMaster.h"
#include "platform/Audio.h"
#include "platform/Runtime.h"
#include "platform/SoundLibrary.h"

namespace {

// The whole catalogue read and every recipe synthesised (over a run, each once when first needed).
void BM_SynthesiseCatalogue(benchmark::State& state) {
  std::size_t frames = 0;
  for (auto _ : state) {
    pf::SoundLibrary lib;
    lib.load(pf::SoundLibrary::defaultDirectory());
    frames = 0;
    for (const auto& s : lib.symbols()) frames += lib.data(s)->frames();
    benchmark::DoNotOptimize(frames);
  }
  state.counters["seconds_of_sound"] = static_cast<double>(frames) / pf::SoundData::kRate;
}
BENCHMARK(BM_SynthesiseCatalogue)->Unit(benchmark::kMillisecond);

// The 76 entries of the catalogue in one manager on the test output.
struct Catalogue {
  std::shared_ptr<pf::ManualAudio> out = std::make_shared<pf::ManualAudio>();
  MySoundManager sounds;
  Catalogue() {
    pf::setAudio(out);
    for (const auto& e : SoundMaster::effectCatalogue()) sounds.addSE(e.name, e.symbol, e.startTime, 1, e.volume, true);
    for (const auto& e : SoundMaster::tuneCatalogue()) {
      sounds.addBGM(e.name, e.symbol, e.startTime, SoundMaster::kTunePasses, e.volume);
    }
  }
  ~Catalogue() { pf::setAudio(nullptr); }
};

// As in play: a tune fading in and a few effects sounding; a frame is 1/24 s of playback.
void BM_SoundStepTypical(benchmark::State& state) {
  Catalogue c;
  for (auto _ : state) {
    state.PauseTiming();
    pf::runtime().dispatchPending();
    c.sounds.stopBGM();
    c.sounds.playFadeBGM("heya_bgm", 2000);
    for (const char* se : {"button", "poko", "kieru"}) c.sounds.playSE(se);
    state.ResumeTiming();
    for (int f = 0; f < 48; ++f) {
      c.out->advance(41.7);
      c.sounds.loop();
    }
  }
  state.SetItemsProcessed(state.iterations() * 48);  // frames
}
BENCHMARK(BM_SoundStepTypical)->Unit(benchmark::kMicrosecond);

// The worst case: every one of the 76 entries sounding and following a varying envelope,
// so each takes a real step every frame.
void BM_SoundStepAllEntriesBusy(benchmark::State& state) {
  Catalogue c;
  for (const auto& e : SoundMaster::effectCatalogue()) {
    c.sounds.startVolSE(e.name, 0);
    c.sounds.endVolSE(e.name, 1);
  }
  for (const auto& e : SoundMaster::tuneCatalogue()) {
    c.sounds.startVolBGM(e.name, 0);
    c.sounds.endVolBGM(e.name, 1);
  }
  auto restart = [&] {
    for (const auto& e : SoundMaster::effectCatalogue()) c.sounds.se(e.name)->_play();
    for (const auto& e : SoundMaster::tuneCatalogue()) c.sounds.bgm(e.name)->_play();
  };
  for (auto _ : state) {
    state.PauseTiming();
    pf::runtime().dispatchPending();
    restart();
    state.ResumeTiming();
    for (int f = 0; f < 4; ++f) {  // a new 100 ms interval every frame
      c.out->advance(100);
      c.sounds.loop();
    }
  }
  state.SetItemsProcessed(state.iterations() * 4);  // frames
}
BENCHMARK(BM_SoundStepAllEntriesBusy)->Unit(benchmark::kMicrosecond);

}  // namespace
