// The personality tree screen: a tab switch (the tapped man's tree frame built with its chart
// loaded from the save, and the slide started), and one frame during the slide, with both
// charts on the screen, stepped and drawn by the headless back end.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "core/Main.h"
#include "platform/sdl/Headless.h"
#include "progress/TreeScene.h"

namespace {

// Man 2 at stage 11 on the right branch, every man's first episode seen, a few looks,
// monologues and happy endings collected, so every part of a chart has something to show.
class Program : public BenchProgram {
 public:
  Program() {
    pf::Value& data = main->so->data;
    programrun::pastTheOpening(data, 2, 11);
    const int route[] = {1, 3, 10, 11, 0};
    for (int level = 1; level <= 5; ++level) data["evoMemory"][level] = route[level - 1];
    for (int t = 1; t <= 4; ++t) {
      data["endComp"][(t - 1) * 15 + 1] = 1;
      for (int s : {1, 3, 10, 11}) data["sugataArray"][t][s] = 1;
      data["newHitorigoto"][t][3][0] = 2;
      data["happyEndComp"][(t - 1) * 4 + 3] = 1;
    }
    // The screen alone on the stage, so a drawn frame is the screen's own.
    pf::runtime().stage().removeChild(main.get());
    tree = std::make_shared<TreeScene>();
    pf::runtime().stage().addChild(tree);
    tree->_open();
    tree->_start();
  }
  ~Program() { tree->removeFromParent(); }

  // Back to one tree of man 2, as the screen stands after opening.
  void reset() {
    tree->_remove_tree();
    tree->_remove_event();
    tree->_start();
  }
  // The tab of man 1, pressed and released.
  void tapTab() {
    const pf::Rect b = tree->tabs[1]->getBounds(nullptr);
    pf::runtime().stage().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    pf::runtime().stage().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
  }
  // One display frame: clips, frame listeners and tweens, then the hub's step of the screen.
  void frame() {
    pf::runtime().step();
    tree->_loop();
  }

  std::shared_ptr<TreeScene> tree;
};

void BM_TabSwitch(benchmark::State& state) {
  Program program;
  for (auto _ : state) {
    state.PauseTiming();
    program.reset();
    state.ResumeTiming();
    program.tapTab();
  }
  if (program.tree->treeArray.size() != 2) state.SkipWithError("the tab started no slide");
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond);

// The slide lasts 24 frames; each round measures them all.
constexpr int kSlideFrames = 24;

void BM_FrameDuringTheSlide(benchmark::State& state) {
  Program program;
  pf::sdl::HeadlessBackend out;
  int measured = kSlideFrames;
  for (auto _ : state) {
    if (measured == kSlideFrames) {
      state.PauseTiming();
      program.reset();
      program.tapTab();
      out.render(pf::runtime().stage());
      measured = 0;
      state.ResumeTiming();
    }
    program.frame();
    out.render(pf::runtime().stage());
    ++measured;
  }
}
BENCHMARK(BM_FrameDuringTheSlide)->Unit(benchmark::kMillisecond);

}  // namespace
