// The live conversation in the program as wired, headless: the player's frame step in its
// busiest moment (a line typing, twenty light hearts in flight and the result meter counting),
// the same frame stepped and drawn whole by the software back end, and the start of a second
// conversation (the recap of the first in a new backlog, and row 0).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "game/GameScene.h"
#include "platform/sdl/Headless.h"
#include "story/ConversationView.h"
#include "story/meterEffect.h"
#include "story/miniKaiwa.h"

namespace {

// Man type 1 at stage 4 with 100 points, in the hub.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& d = main->so->data;
    programrun::pastTheOpening(d, 1, 4);
    programrun::promptsSeen(d);
    d["saw_henkaMeter"] = 1;
    d["ikeName"] = pf::Value::list({pf::Value(), "ヤマダ", "ミナミ"});
    d["meterMatome"] = pf::Value::list({100, 0, 0});
    d["imaSelect"][10] = 3;
    hub = enterHub();
  }
  miniKaiwa& player() { return static_cast<miniKaiwa&>(*hub->mini_kaiwa); }

  // Conversation 1 answered with a great answer, its branch read, the meter counting; then a
  // burst of twenty light hearts and the last row typing again.
  void busiest() {
    hub->kaiwa_start(1, 4, 1);
    miniKaiwa& p = player();
    frames(ConversationView::kCoverFrames);
    p._startMovie();
    for (int i = 0; i < 40 && !p._select_tyu; ++i) p._touch();
    p.selectButton(3);
    frames(main->fps + 1);
    for (int i = 0; i < 40 && p._meterMC && p._meterMC->step == meterEffect::kIdle; ++i) p._touch();
    for (int i = 0; i < 200 && p._meterMC && p._meterMC->step != meterEffect::kCounting; ++i) frames(1);
    p.effectFlg = false;
    p.selectTouchEff(2);
    p.view().presentRow(*p.view().rowAt(p._idx - 1), 3);
  }

  std::shared_ptr<GameScene> hub;
};

// Frames measured from a prepared busiest moment: the count runs 20 frames, the hearts 24.
constexpr int kMeasured = 10;

void BM_LoopOfTheBusiestFrame(benchmark::State& state) {
  Program program;
  if (!program.hub) {
    state.SkipWithError("no hub");
    return;
  }
  int measured = kMeasured;
  for (auto _ : state) {
    state.PauseTiming();
    if (measured == kMeasured) {
      program.busiest();
      // From here the benchmark steps the player itself between display frames (the hub on
      // standby steps nothing).
      program.hub->_taiki();
      measured = 0;
    }
    program.frames(1);
    state.ResumeTiming();
    program.player()._loop();
    ++measured;
    if (measured == kMeasured) {
      state.PauseTiming();
      program.hub->_fukki();
      state.ResumeTiming();
    }
  }
  state.counters["hearts"] = static_cast<double>(program.player().hikariArray.size());
}
BENCHMARK(BM_LoopOfTheBusiestFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawnFrameOfTheBusiestMoment(benchmark::State& state) {
  Program program;
  if (!program.hub) {
    state.SkipWithError("no hub");
    return;
  }
  pf::sdl::HeadlessBackend out;
  int measured = kMeasured;
  for (auto _ : state) {
    if (measured == kMeasured) {
      state.PauseTiming();
      program.busiest();
      out.render(pf::runtime().stage());
      measured = 0;
      state.ResumeTiming();
    }
    program.frames(1);
    out.render(pf::runtime().stage());
    ++measured;
  }
}
BENCHMARK(BM_DrawnFrameOfTheBusiestMoment)->Unit(benchmark::kMillisecond);


// The second conversation of the stage after the first was answered with answer 3.
void BM_StartOfASecondConversation(benchmark::State& state) {
  Program program;
  if (!program.hub) {
    state.SkipWithError("no hub");
    return;
  }
  program.hub->kaiwa_start(1, 4, 2);
  for (auto _ : state) program.hub->kaiwa_start(1, 4, 2);
  state.counters["rows"] = static_cast<double>(program.player().view().kaiwaArray.size());
}
BENCHMARK(BM_StartOfASecondConversation)->Unit(benchmark::kMillisecond);

}  // namespace
