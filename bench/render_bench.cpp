// One 640 x 960 frame of 300 textured sprites drawn by the headless software back end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ArtLibrary.h"
#include "platform/Bitmap.h"
#include "platform/LocalVideoNetwork.h"
#include "platform/RewardedVideo.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/WebView.h"
#include "platform/sdl/Headless.h"

namespace {

// A round sprite with a soft transparent edge, like most placeholder art.
pf::BitmapDataPtr ball(int size, uint32_t rgb) {
  auto b = std::make_shared<pf::BitmapData>(size, size);
  const double c = size / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      const double a = std::clamp(c - d, 0.0, 1.0);
      b->setPixel32(x, y, (static_cast<uint32_t>(std::lround(a * 255)) << 24) | rgb);
    }
  }
  return b;
}

// 300 sprites: a full-stage opaque backdrop and 299 round pictures in 8 sizes from `smallest`
// rising by `step` pixels; every fifth scaled, every tenth turned, every seventh half
// transparent.
void build(int smallest, int step) {
  using namespace pf;
  runtime().resetForTest();
  Stage& stage = runtime().stage();
  stage.addChild(make<Bitmap>(std::make_shared<BitmapData>(640, 960, 0xFF203040)));
  std::vector<BitmapDataPtr> pictures;
  for (int i = 0; i < 8; ++i) pictures.push_back(ball(smallest + i * step, 0x100000u * static_cast<uint32_t>(i + 1) + 0x3080C0));
  for (int i = 1; i < 300; ++i) {
    auto b = make<Bitmap>(pictures[static_cast<std::size_t>(i % 8)]);
    b->setPosition((i * 97) % 600 - 20, (i * 61) % 920 - 20);
    if (i % 5 == 0) b->setScale(0.6 + (i % 9) * 0.1);
    if (i % 10 == 0) b->setRotation(i * 7.0);
    if (i % 7 == 0) b->setAlpha(0.5);
    stage.addChild(b);
  }
}

// Sprites of 32 to 88 pixels, about two stages' worth of pixels in all; and of 48 to 160
// pixels, over five stages' worth.
void BM_Frame300SpritesHeadless(benchmark::State& state) {
  build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());  // uploads the textures
  for (auto _ : state) {
    out.render(pf::runtime().stage());
  }
  pf::runtime().resetForTest();
}
BENCHMARK(BM_Frame300SpritesHeadless)->Args({32, 8})->Args({48, 16})->Unit(benchmark::kMillisecond);

// The same stage under the footer page and the house full-screen page, both shown and
// unchanged: their cached pictures are drawn again as they are.
void BM_Frame300SpritesUnderTwoPages(benchmark::State& state) {
  if (state.range(0) > 0) {
    build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  } else {
    pf::runtime().resetForTest();  // the pages alone, over an empty stage
  }
  const std::string page = "<html><head><title>AD</title><style>body{margin:0;background:#fff0f5}"
                           "h1{color:#c2185b;font-size:24px}</style></head><body><h1>広告</h1>"
                           "<p>おすすめのアプリ <a href='/next'>次へ</a></p></body></html>";
  auto footer = pf::WebView::create();
  auto house = pf::WebView::create();
  for (auto& [view, rect] : {std::pair{footer, pf::Rect{0, 860, 640, 100}}, std::pair{house, pf::Rect{80, 283, 480, 400}}}) {
    view->attach(pf::runtime().stage());
    view->setViewPort(rect);
    view->loadString(page, "http://127.0.0.1/ad");
  }
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());  // uploads the textures, lays out and draws the pages
  for (auto _ : state) {
    out.render(pf::runtime().stage());
  }
  footer.reset();
  house.reset();
  pf::runtime().resetForTest();
}
BENCHMARK(BM_Frame300SpritesUnderTwoPages)->Args({32, 8})->Args({48, 16})->Args({0, 0})->Unit(benchmark::kMillisecond);

// The same stage under the interstitial: its clip (dim layer, frame, face, close button) on
// top and its 600 x 500 page shown and unchanged. Compare with BM_Frame300SpritesHeadless.
void BM_Frame300SpritesUnderInterstitial(benchmark::State& state) {
  build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto clip = pf::ArtLibrary::shared().createClip("InterAdMC");
  if (!clip) {
    state.SkipWithError("no InterAdMC clip in the art");
    return;
  }
  pf::runtime().stage().addChild(clip);
  auto page = pf::WebView::create();
  page->attach(pf::runtime().stage());
  page->setViewPort({20, 250, 600, 500});
  page->loadString("<html><head><title>AD</title><style>body{margin:0;background:#fff0f5}"
                   "h1{color:#c2185b;font-size:32px}p{font-size:24px}</style></head><body><h1>広告</h1>"
                   "<p>おすすめのアプリ</p><p><a href='/next'>次の広告</a> <a href='/app'>アプリ</a></p></body></html>",
                   "http://127.0.0.1/ad");
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());
  for (auto _ : state) {
    out.render(pf::runtime().stage());
  }
  page.reset();
  clip.reset();
  pf::runtime().resetForTest();
}
BENCHMARK(BM_Frame300SpritesUnderInterstitial)->Args({32, 8})->Args({48, 16})->Unit(benchmark::kMillisecond);

// The same stage under the desktop's video stand-in playing: each frame steps the player (the
// sample's next frame, the countdown) and draws everything.
void BM_Frame300SpritesUnderLocalVideo(benchmark::State& state) {
  build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto network = pf::LocalVideoNetwork::create({"000000000000000000000001", "000000000000000000000002"});
  pf::sdl::HeadlessBackend out;
  out.render(pf::runtime().stage());
  for (auto _ : state) {
    if (!network->playing()) {
      state.PauseTiming();
      network->play(pf::VideoPlayConfig{});
      state.ResumeTiming();
    }
    pf::runtime().step();
    out.render(pf::runtime().stage());
  }
  network.reset();
  pf::runtime().resetForTest();
}
BENCHMARK(BM_Frame300SpritesUnderLocalVideo)->Args({32, 8})->Args({48, 16})->Unit(benchmark::kMillisecond);

// An empty stage, the base of the pages alone.
void BM_FrameEmptyStage(benchmark::State& state) {
  pf::runtime().resetForTest();
  pf::sdl::HeadlessBackend out;
  for (auto _ : state) out.render(pf::runtime().stage());
}
BENCHMARK(BM_FrameEmptyStage)->Unit(benchmark::kMillisecond);

}  // namespace
