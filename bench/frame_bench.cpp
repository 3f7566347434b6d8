// One frame of the runtime without drawing: 2,000 display nodes, 200 playing clips with frame
// scripts and timeline actions, and frame listeners.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/MovieClip.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"

namespace {

struct Scene {
  std::vector<std::shared_ptr<pf::MovieClip>> clips;
  pf::ListenerGroup listeners;
  int nodes = 0;
  double sink = 0;
};

void build(Scene& s) {
  using namespace pf;
  runtime().resetForTest();
  Stage& stage = runtime().stage();
  auto square = [] {
    auto sh = make<Shape>();
    sh->addRect({0, 0, 20, 20}, 0xFF8080FF);
    return sh;
  };
  // 20 screens of 10 clips; each clip holds 6 leaves and a sprite with a leaf: 9 nodes a clip.
  for (int screenIndex = 0; screenIndex < 20; ++screenIndex) {
    auto screen = make<Sprite>();
    stage.addChild(screen);
    ++s.nodes;
    for (int c = 0; c < 10; ++c) {
      auto clip = make<MovieClip>(24);
      screen->addChild(clip);
      ++s.nodes;
      for (int k = 0; k < 6; ++k) {
        auto leaf = square();
        leaf->setPosition(k * 22, 0);
        clip->addChild(leaf);
        ++s.nodes;
      }
      auto holder = make<Sprite>();
      holder->addChild(square());
      clip->addChild(holder);
      s.nodes += 2;
      // Timeline states on a few frames, frame scripts on two.
      MovieClip* raw = clip.get();
      for (int f : {1, 7, 13, 19}) {
        raw->addTimelineAction(f, [raw, f] { raw->getChildAt(f % 7)->setVisible(f != 13); });
      }
      raw->addFrameScript(12, [raw] { raw->setAlpha(0.5); });
      raw->addFrameScript(24, [raw] { raw->setAlpha(1); });
      raw->gotoAndPlay(1 + (screenIndex * 10 + c) % 24);
      s.clips.push_back(clip);
    }
  }
  // Plain leaves on the screens make up the 2,000 nodes.
  while (s.nodes < 2000) {
    stage.getChildAt(s.nodes % 20)->asContainer()->addChild(square());
    ++s.nodes;
  }
  // 60 frame listeners: a third move elements, the rest only read.
  for (int i = 0; i < 60; ++i) {
    auto* target = s.clips[static_cast<std::size_t>(i * 3)].get();
    if (i % 3 == 0) {
      s.listeners += target->addEventListener(pf::Event::ENTER_FRAME, [target](pf::Event&) { target->setX(target->x() + 1); });
    } else {
      s.listeners += target->addEventListener(pf::Event::ENTER_FRAME, [target, &s](pf::Event&) { s.sink += target->currentFrame(); });
    }
  }
}

void BM_FrameOf2000NodesAnd200Clips(benchmark::State& state) {
  Scene s;
  build(s);
  for (auto _ : state) {
    pf::runtime().step();
  }
  benchmark::DoNotOptimize(s.sink);
  state.counters["nodes"] = s.nodes;
  state.counters["clips"] = static_cast<double>(s.clips.size());
  s.listeners.clear();
  s.clips.clear();
  pf::runtime().resetForTest();
}
BENCHMARK(BM_FrameOf2000NodesAnd200Clips)->Unit(benchmark::kMillisecond);

}  // namespace
