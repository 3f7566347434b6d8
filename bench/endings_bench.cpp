// The ends of a run: one frame of the bad-end rewind at its busiest (a run failed at level 5,
// so three rows, with the confirmation open over them), stepped and drawn by the headless back
// end; and the start of the result screen after a bad ending (its clip, texts and portrait
// made, its cover's fade started, the ending cleared in the save).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/GameScene.h"
#include "platform/sdl/Headless.h"
#include "progress/BadResetScene.h"
#include "progress/resultPop.h"

namespace {

// Man 1 after a bad ending at stage 6, the final stage of his first branch.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& data = main->so->data;
    programrun::pastTheOpening(data, 1, 6);
    programrun::promptsSeen(data);
    data["coffeeStat"] = 1;
    for (int level = 1; level <= 5; ++level) data["totyuper"][level] = 40 * level;
    main->pro->_start();
  }
};

void BM_RewindFrameWithTheConfirmationOpen(benchmark::State& state) {
  Program program;
  pf::runtime().stage().removeChild(program.main.get());
  auto scene = std::make_shared<BadResetScene>();
  pf::runtime().stage().addChild(scene);
  scene->_start();
  scene->_openkakuninPop(3, 3);
  pf::sdl::HeadlessBackend out;
  for (int i = 0; i < 13; ++i) {
    pf::runtime().step();
    out.render(pf::runtime().stage());
  }
  for (auto _ : state) {
    pf::runtime().step();
    out.render(pf::runtime().stage());
  }
  scene->_remove();
  scene->removeFromParent();
}
BENCHMARK(BM_RewindFrameWithTheConfirmationOpen)->Unit(benchmark::kMillisecond);

void BM_ResultStartAfterABadEnding(benchmark::State& state) {
  Program program;
  auto hub = std::make_shared<GameScene>();
  program.main->addChild(hub);
  hub->_start();
  auto result = std::make_shared<resultPop>();
  hub->addChild(result);
  result->_init(*hub);
  for (auto _ : state) {
    result->_start(12, true, false);
    state.PauseTiming();
    result->_remove();
    pf::runtime().dispatchPending();
    state.ResumeTiming();
  }
  hub->_remove();
}
BENCHMARK(BM_ResultStartAfterABadEnding)->Unit(benchmark::kMicrosecond);

}  // namespace
