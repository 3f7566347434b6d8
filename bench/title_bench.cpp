// The title and the kana keyboard over the real application object, headless: building the
// keyboard, switching its keys between hiragana and katakana, and software-rendered title
// frames at rest and deep in the closing zoom.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/Main.h"
#include "core/MyFileObject.h"
#include "game/Input_Pop.h"
#include "game/TitleScene.h"
#include "platform/PrivateFiles.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/Headless.h"

namespace {

class Shell : public SceneClip {};

// The application object over a fresh save folder, every scene an empty shell.
class App {
 public:
  App() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "roommate-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    pf::runtime().resetForTest();
    Main::resetForTest();
    MyFileObject::resetForTest(std::make_shared<pf::PrivateFiles>(dir_, pf::postToRuntime()));
    Main::Services s;
    for (const char* n : {"StartScene", "GameScene", "TitleScene", "OpScene", "NameScene", "TudukeruScene",
                          "BadResetScene", "KaigyoScene"}) {
      s.scenes.push_back(sceneClassOf<Shell>(n));
    }
    main_ = std::make_shared<Main>(std::move(s));
    pf::runtime().stage().addChild(main_);
    pf::runtime().steps(12);
  }
  ~App() {
    main_->removeFromParent();
    main_.reset();
    Main::resetForTest();
    MyFileObject::resetForTest(nullptr);
    pf::runtime().resetForTest();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Main& main() { return *main_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<Main> main_;
};

void BM_InputPopConstruction(benchmark::State& state) {
  App app;
  for (auto _ : state) {
    auto pop = std::make_shared<Input_Pop>();
    benchmark::DoNotOptimize(pop.get());
    state.PauseTiming();
    pop.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InputPopConstruction)->Unit(benchmark::kMillisecond);

// The switch itself (its new labels are laid out and drawn by the next frame).
void BM_KanaSwitch(benchmark::State& state) {
  App app;
  auto pop = std::make_shared<Input_Pop>();
  app.main().addChild(pop);
  pop->_start();
  pop->arakazime();
  for (auto _ : state) pop->_kanaChange();
}
BENCHMARK(BM_KanaSwitch)->Unit(benchmark::kMillisecond);

// A frame of the open keyboard as its owner runs it (the list's step, then the stage drawn),
// without a switch and right after one: the difference is what the switch costs the frame.
void BM_KeyboardFrame(benchmark::State& state) {
  App app;
  auto pop = std::make_shared<Input_Pop>();
  app.main().addChild(pop);
  pop->_start();
  pop->arakazime();
  pf::sdl::HeadlessBackend out;
  const auto frame = [&] {
    pop->_loop();
    out.render(pf::runtime().stage());
  };
  frame();
  pop->_kanaChange();
  frame();
  const bool switching = state.range(0) != 0;
  for (auto _ : state) {
    if (switching) pop->_kanaChange();
    frame();
  }
}
BENCHMARK(BM_KeyboardFrame)->ArgName("switch")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A title frame: at rest at the buttons (step 0), or after `step` steps of the closing zoom,
// every step drawn as in play so that what earlier frames made is at hand.
void BM_TitleFrame(benchmark::State& state) {
  App app;
  auto title = std::make_shared<TitleScene>();
  app.main().addChild(title);
  pf::sdl::HeadlessBackend out;
  const int steps = static_cast<int>(state.range(0));
  if (steps == 0) {
    title->op_movie->gotoAndStop(TitleScene::kWaitFrame);
  } else {
    title->op_movie->gotoAndStop(TitleScene::kLastFrame);
    title->fadeMC->setVisible(true);
    title->fadeMC->setAlpha(0);
    double k = 1;
    for (int i = 1; i <= steps; ++i) {
      title->fadeMC->setAlpha(title->fadeMC->alpha() + 0.05);
      k += 0.05;
      TitleScene::zoomAboutCentre(*title->op_movie, k);
      out.render(pf::runtime().stage());
    }
  }
  out.render(pf::runtime().stage());
  state.counters["scale"] = title->op_movie->scaleX();
  for (auto _ : state) out.render(pf::runtime().stage());
}
BENCHMARK(BM_TitleFrame)->ArgName("step")->Arg(0)->Arg(19)->Arg(20)->Unit(benchmark::kMillisecond);

// Every frame of the closing zoom from its first step to its twentieth, each drawn once; the
// counter is the slowest of the twenty frames.
void BM_TitleZoomSequence(benchmark::State& state) {
  App app;
  pf::sdl::HeadlessBackend out;
  double slowest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto title = std::make_shared<TitleScene>();
    app.main().addChild(title);
    title->op_movie->gotoAndStop(TitleScene::kLastFrame);
    title->fadeMC->setVisible(true);
    title->fadeMC->setAlpha(0);
    out.render(pf::runtime().stage());
    state.ResumeTiming();
    double k = 1;
    for (int i = 1; i <= 20; ++i) {
      title->fadeMC->setAlpha(title->fadeMC->alpha() + 0.05);
      k += 0.05;
      TitleScene::zoomAboutCentre(*title->op_movie, k);
      const auto start = std::chrono::steady_clock::now();
      out.render(pf::runtime().stage());
      slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    title->removeFromParent();
    state.ResumeTiming();
  }
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_TitleZoomSequence)->Unit(benchmark::kMillisecond);

}  // namespace
