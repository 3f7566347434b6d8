// The story players over the tree and the room: the start of a story in the ending player
// (`_setEndingNo`: the story's rows read, row 0 shown, the heading set) up to its first frame
// stepped and drawn by the headless back end, each start another of the shipped stories.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "game/IFEndingHost.h"
#include "platform/sdl/Headless.h"
#include "story/endingMovie.h"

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

}  // namespace
