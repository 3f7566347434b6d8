// The hub as ending host: recording an ending with its flush (the whole save encoded and its
// write started), and the pre-ending clip of an episode started and played through its 80
// frames over the live hub, headless without drawing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "BenchProgram.h"
#include "game/GameScene.h"
#include "game/HubParts.h"

namespace {

// An ending player that waits for its first tap, as a story does after it starts.
class WaitingPlayer : public IFEndingMovie {
 public:
  void _init(IFEndingHost&) override {}
  void _setEndingNo(int, bool, bool, bool, bool replay) override {
    stat = 1;
    replay_ = replay;
  }
  void _loop() override {}
  void _remove() override {}
  bool _is_replay() const override { return replay_; }
  bool replay_ = false;
};

// The program with a man chosen and the opening done, its hub live.
class Program : public BenchProgram {
 public:
  Program() {
    hubParts().endingMovie = [] { return std::make_shared<WaitingPlayer>(); };
    programrun::pastTheOpening(main->so->data, 2, 1);
    programrun::promptsSeen(main->so->data);
    hub = enterHub();
  }
  // Until the save's last write has landed and the store is idle again (as a frame leaves
  // it), so the next flush starts a write of its own.
  void settleSave() {
    while (main->so->isBusy()) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      pf::runtime().dispatchPending();
      main->so->play_loop();
    }
    main->so->play_loop();
  }

  std::shared_ptr<GameScene> hub;
};

void BM_EndSetWithItsFlush(benchmark::State& state) {
  Program program;
  if (!program.hub) {
    state.SkipWithError("no hub");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    program.settleSave();
    state.ResumeTiming();
    program.hub->_end_set(2, 5);
  }
  program.settleSave();
}
BENCHMARK(BM_EndSetWithItsFlush)->Unit(benchmark::kMicrosecond);

void BM_EndKaisiAndTheEpisodeClipsEightyFrames(benchmark::State& state) {
  Program program;
  if (!program.hub) {
    state.SkipWithError("no hub");
    return;
  }
  GameScene& hub = *program.hub;
  for (auto _ : state) {
    state.PauseTiming();
    hub.endKaisi = false;
    hub._end_set(2, 5);
    program.settleSave();
    state.ResumeTiming();
    hub._end_kaisi();
    for (int f = 0; f < 80; ++f) pf::runtime().step();
    state.PauseTiming();
    if (hub.end_effect->visible() || hub.ending_movie->stat != 1) state.SkipWithError("the clip did not run its course");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EndKaisiAndTheEpisodeClipsEightyFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
