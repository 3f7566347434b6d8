// The game hub: a fresh hub with its keyboard and the stand-in parts, built and started (play
// rebuilds it after every conversation and episode), and its frame step with nothing playing.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/GameScene.h"

namespace {

// The program with a man chosen and the opening done.
class Program : public BenchProgram {
 public:
  Program() {
    programrun::pastTheOpening(main->so->data, 2, 1);
    main->pro->_start();
  }
};

// `first`: the first start after the opening, which opens how-to-play; else a later start,
// which opens no prompt.
void BM_FreshHubBuiltAndStarted(benchmark::State& state) {
  const bool first = state.range(0) == 1;
  Program program;
  pf::Value& data = program.main->so->data;
  for (auto _ : state) {
    state.PauseTiming();
    data["saw_asobikata"] = first ? 0 : 1;
    data["reviewPop"] = 1;
    state.ResumeTiming();
    auto hub = std::make_shared<GameScene>();
    program.main->addChild(hub);
    hub->_start();
    state.PauseTiming();
    hub->_remove();
    hub->_delete();
    hub->removeFromParent();
    hub.reset();
    pf::runtime().dispatchPending();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FreshHubBuiltAndStarted)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_HubFrameStepNothingPlaying(benchmark::State& state) {
  Program program;
  programrun::promptsSeen(program.main->so->data);
  auto hub = std::make_shared<GameScene>();
  program.main->addChild(hub);
  hub->_start();
  for (auto _ : state) {
    hub->play_loop();
    benchmark::DoNotOptimize(hub->_gsNowTime);
  }
  hub->_remove();
}
BENCHMARK(BM_HubFrameStepNothingPlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
