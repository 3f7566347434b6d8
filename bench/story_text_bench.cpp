// The story text on the real application object, headless: an entry added to a backlog that
// already holds 150 lines, and one frame of the opening while a row types (the typewriter's
// step and the backlog's step; drawing is measured by the render benchmarks).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "core/Pro.h"
#include "core/SceneController.h"
#include "game/GameScene.h"
#include "game/TitleScene.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "story/OpScene.h"
#include "story/TextWrite.h"
#include "story/backLogPop.h"

namespace {

// A run of the program's core with the title, the opening and the hub, a fresh save folder
// and an injected clock; the data files loaded and the first-run names in Pro.
class Program {
 public:
  Program() {
    pf::runtime().resetForTest();
    clock_ = std::make_shared<pf::ManualClock>();
    pf::runtime().setClock(clock_);
    Main::resetForTest();
    std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    files_ = std::make_shared<pf::PrivateFiles>(dir_.string(), pf::postToRuntime());
    MyFileObject::resetForTest(files_);
    Main::Services s;
    s.scenes = {sceneClassOf<TitleScene>("TitleScene"), sceneClassOf<OpScene>("OpScene"),
                sceneClassOf<GameScene>("GameScene")};
    main = std::make_shared<Main>(std::move(s));
    pf::runtime().stage().addChild(main);
    frames(20);
    main->pro->hinan_name_m = "ニシノ";
    main->pro->hinan_name_n = "ハルカ";
  }
  ~Program() {
    main.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    files_.reset();
    pf::runtime().resetForTest();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock_->advance(41);
      pf::runtime().dispatchPending();
      pf::runtime().step();
    }
  }

  std::shared_ptr<Main> main;

 private:
  std::shared_ptr<pf::ManualClock> clock_;
  std::filesystem::path dir_;
  std::shared_ptr<pf::PrivateFiles> files_;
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
