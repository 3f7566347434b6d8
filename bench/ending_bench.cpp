// The story players over the tree and the room: the start of a story in the ending player
// (`_setEndingNo`: the story's rows read, row 0 shown, the heading set) up to its first frame
// stepped and drawn by the headless back end, each start another of the shipped stories; and
// the conversation replay's frame step while a line types (typewriter, portrait and backlog).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/GameScene.h"
#include "game/IFEndingHost.h"
#include "platform/sdl/Headless.h"
#include "story/ConversationView.h"
#include "story/TextWrite.h"
#include "story/endingMovie.h"
#include "story/replayKaiwa.h"

namespace {

// A host that only holds the player, alone on the stage so that a drawn frame is the story's.
class Host : public pf::MovieClip, public IFEndingHost {
 public:
  void _end_set(int, int, bool, bool, bool) override {}
  void _end_kaisi() override {}
  void _end_tukuru() override {}
  void _result_open() override {}
};

class Program : public BenchProgram {
 public:
  Program() {
    main->pro->hinan_name_m = "ニシノ";
    main->pro->hinan_name_n = "ハルカ";
    main->pro->hinan_human = 1;
    main->so->data["ikeName"][1] = "ニシノ";
    main->so->data["ikeName"][2] = "ハルカ";
  }
};

// The 60 episodes, 48 bad and 16 happy endings in turn: number, bad, happy.
struct Story {
  int no;
  bool bad, happy;
};
Story storyOf(int i) {
  i %= 60 + 48 + 16;
  if (i < 60) return {i + 1, false, false};
  if (i < 108) return {i - 59, true, false};
  return {i - 107, false, true};
}

void BM_SetEndingNoToTheFirstDrawnFrame(benchmark::State& state) {
  Program program;
  pf::runtime().stage().removeChild(program.main.get());
  auto host = std::make_shared<Host>();
  pf::runtime().stage().addChild(host);
  auto movie = std::make_shared<endingMovie>();
  host->addChild(movie);
  movie->_init(*host);
  pf::sdl::HeadlessBackend out;
  int i = 0;
  for (auto _ : state) {
    const Story s = storyOf(i++);
    movie->_setEndingNo(s.no, s.bad, s.happy, false, false);
    pf::runtime().step();
    movie->_loop();
    out.render(pf::runtime().stage());
  }
  host->removeFromParent();
}
BENCHMARK(BM_SetEndingNoToTheFirstDrawnFrame)->Unit(benchmark::kMillisecond);

// Stage 5's first conversation of man 1, from the start again whenever its rows before the
// choice are typed.
void BM_ReplayLoopWhileTyping(benchmark::State& state) {
  Program program;
  auto hub = std::make_shared<GameScene>();
  program.main->addChild(hub);
  hub->_open_replayKaiwa(1, 5, 1);
  auto& replay = static_cast<replayKaiwa&>(*hub->replay_kaiwa);
  auto begin = [&] {
    replay._start(1, 5, 1);
    for (int i = 0; i < ConversationView::kCoverFrames; ++i) replay._loop();
    replay._startMovie();
  };
  begin();
  for (auto _ : state) {
    if (!replay.view().textWrite->isStart()) {
      state.PauseTiming();
      replay._touch();
      if (replay._select_tyu || replay.stat == 0) begin();
      state.ResumeTiming();
    }
    replay._loop();
  }
  hub->removeFromParent();
}
BENCHMARK(BM_ReplayLoopWhileTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
