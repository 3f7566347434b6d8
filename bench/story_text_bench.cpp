// The story text on the real application object, headless: an entry added to a backlog that
// already holds 150 lines, and one frame of the opening while a row types (the typewriter's
// step and the backlog's step; drawing is measured by the render benchmarks).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "story/OpScene.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"

namespace {

// The program with the first-run names in Pro.
class Program : public BenchProgram {
 public:
  Program() {
    main->pro->hinan_name_m = "ニシノ";
    main->pro->hinan_name_n = "ハルカ";
  }
};

// Forty characters of speech with a break, as a heroine's line of two lines stands in the log.
const std::string kEntry = "「ここが今日から私の住む家……ひだまり荘の二階」\r「今日からここで暮らすんだ、私の部屋」";

void BM_BackLogAddTextAfter150Lines(benchmark::State& state) {
  Program program;
  auto log = std::make_shared<backLogPop>();
  program.main->addChild(log);
  log->scroll_init();
  auto fill = [&] {
    log->clearText();
    for (int i = 0; i < 150; ++i) log->addText(0, i % 3 ? "はーい！ あなたがニシノさんね？" : "　　　", 0);
  };
  fill();
  for (auto _ : state) {
    log->addText(0, kEntry, 1);
    if (log->textWrite->_lineNum() > 170) {
      state.PauseTiming();
      fill();
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = log->textWrite->_lineNum();
}
BENCHMARK(BM_BackLogAddTextAfter150Lines)->Unit(benchmark::kMicrosecond);

void BM_OpeningFrameWhileTyping(benchmark::State& state) {
  Program program;
  program.main->sceneController->toScene("OpScene");
  for (int i = 0; i < 200 && !program.main->sceneController->getStartScene(); ++i) program.frames(1);
  auto op = std::dynamic_pointer_cast<OpScene>(program.main->sceneController->getStartScene());
  if (!op) {
    state.SkipWithError("the opening did not start");
    return;
  }
  program.frames(OpScene::kCoverFrames);
  op->firstTap();
  for (auto _ : state) {
    if (!op->textWrite->isStart()) {
      state.PauseTiming();
      // The next row; after the last spoken one, the first again.
      if (op->_idx >= static_cast<int>(op->kaiwaArray.size()) - 1) op->_idx = 0;
      op->advance();
      state.ResumeTiming();
    }
    op->play_loop();
  }
}
BENCHMARK(BM_OpeningFrameWhileTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
