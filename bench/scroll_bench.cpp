// The scroll list's frame step over 60 entries while the list moves (the visibility pass runs
// every frame).
#include <benchmark/benchmark.h>

#include "core/MyScroll.h"
#include "platform/MovieClip.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/TextField.h"

namespace {

// A row like the kana keyboard's: five keys, each a figure with a label.
std::shared_ptr<pf::Sprite> row(int n) {
  auto r = std::make_shared<pf::Sprite>();
  for (int k = 0; k < 5; ++k) {
    auto key = std::make_shared<pf::Sprite>();
    auto face = std::make_shared<pf::Shape>();
    face->addRoundRect({-50, -40, 100, 80}, 12, 0xFFFFFFFF, 0xFF888888, 2);
    key->addChild(face);
    auto label = std::make_shared<pf::TextField>(80, 40);
    label->setText(std::to_string(n) + "-" + std::to_string(k));
    label->setPosition(-40, -20);
    key->addChild(label);
    key->setX(60 + k * 120);
    r->addChild(key);
  }
  return r;
}

void BM_ScrollStepSixtyEntries(benchmark::State& state) {
  pf::runtime().resetForTest();
  auto parent = std::make_shared<pf::Sprite>();
  pf::runtime().stage().addChild(parent);
  auto container = std::make_shared<pf::MovieClip>();
  auto mask = std::make_shared<pf::Shape>();
  mask->addRect({0, 100, 640, 600}, 0xFFFFFFFF);
  parent->addChild(container);
  parent->addChild(mask);
  container->setMask(mask);
  MyScroll scroll(container);
  scroll._start();
  for (int i = 0; i < 60; ++i) scroll._entry(row(i), 90);
  scroll.OrderDepth(0.5);
  scroll.play_loop();
  bool down = false;
  for (auto _ : state) {
    // A glide of 5 pixels a frame, back and forth: every frame moves the list.
    scroll.loopMovementY = down ? 5 : -5;
    down = !down;
    scroll.play_loop();
  }
  pf::runtime().resetForTest();
}
BENCHMARK(BM_ScrollStepSixtyEntries)->Unit(benchmark::kMicrosecond);

}  // namespace
