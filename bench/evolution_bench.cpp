// The evolution effect: one frame of the busiest moment of a showing (just after the reveal's
// cue of a step from stage 1, with the nodes and edges playing over the backdrop), stepped and
// drawn by the headless back end; and `_set_map`, which rebuilds the first half's edges.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "platform/sdl/Headless.h"
#include "progress/EvolutionPlayer.h"
#include "progress/sinkaEffect.h"

namespace {

// A man of type 2 who has just reached stage 2 for the first time.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& data = main->so->data;
    data["humanType"] = 2;
    data["sugataArray"][2][1] = 1;
    data["sugataArray"][2][2] = 1;
  }
};

// One display frame with the conversation player alone on the stage (so that a drawn frame is
// the effect's own): the clips advance, then the player steps the effect.
void frame(Conversation& conversation) {
  pf::runtime().step();
  conversation.effect->_loop();
}

// 20 frames of fade-in, the frame that starts the view, and 72 frames to the reveal's cue.
constexpr int kToCue2 = 20 + 1 + 72;
// Frames measured from the cue on: the reveal, the vanishing nodes and the emerging edges.
constexpr int kMeasured = 24;

void BM_FrameAtTheRevealOfAStepFromStageOne(benchmark::State& state) {
  Program program;
  pf::runtime().stage().removeChild(program.main.get());
  auto conversation = std::make_shared<Conversation>(nullptr);
  pf::runtime().stage().addChild(conversation);
  pf::sdl::HeadlessBackend out;
  int measured = kMeasured;
  for (auto _ : state) {
    if (measured == kMeasured) {
      state.PauseTiming();
      conversation->open(1, 2);
      for (int i = 0; i < kToCue2 - 1; ++i) frame(*conversation);
      measured = 0;
      state.ResumeTiming();
    }
    frame(*conversation);
    out.render(pf::runtime().stage());
    ++measured;
  }
  conversation->removeFromParent();
}
BENCHMARK(BM_FrameAtTheRevealOfAStepFromStageOne)->Unit(benchmark::kMillisecond);

// Alternating steps, so clips also exchange places.
void BM_SetMapRebuildingTheEdges(benchmark::State& state) {
  Program program;
  auto conversation = std::make_shared<Conversation>(nullptr);
  conversation->open(1, 2);
  bool left = false;
  for (auto _ : state) {
    conversation->open(left ? 1 : 2, left ? 2 : 7);
    left = !left;
  }
}
BENCHMARK(BM_SetMapRebuildingTheEdges)->Unit(benchmark::kMicrosecond);

}  // namespace
