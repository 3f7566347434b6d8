// Laying out and drawing a 24 px text field of four lines of Japanese text: once with a new
// text every time, once with the same text set again (the cached layout and picture stay).
// The draw goes to a context that only takes the picture, so the figures are the field's own
// work: layout (ICU line breaking, glyph advances) and rasterising the glyphs into its bitmap.

#include <benchmark/benchmark.h>

#include "platform/DisplayWalk.h"
#include "platform/TextField.h"

namespace {

class TakeContext final : public pf::DrawContext {
 public:
  explicit TakeContext(double scale) : scale_(scale) {}
  void drawBitmap(const pf::BitmapData& bitmap, const pf::Rect&, const pf::Matrix&, double, const pf::ColorTransform&,
                  const pf::Rect&) override {
    benchmark::DoNotOptimize(bitmap.version());
  }
  double deviceScale() const override { return scale_; }

 private:
  double scale_;
};

// Four lines each in a 560 px field at 24 px (22 characters a line).
const char* const kTexts[] = {
    "今日は朝から雨が降っていて、窓の外はずっと灰色のまま。「傘、持っていった方がいいよ」と彼が言った。"
    "私はうなずいて、玄関に置いてあった青い傘を手に取った。冷たい風が頬をなでる。",
    "夕方になると雨はやんで、空には薄い虹がかかっていた。「ほら、見て」と指さす彼の横顔が少し誇らしげで、"
    "思わず笑ってしまう。帰り道、二人で同じ歌を口ずさんだ。",
};

std::shared_ptr<pf::TextField> makeField() {
  auto f = pf::make<pf::TextField>(560 + 2 * pf::TextField::kGutter, 110);
  f->setDefaultFormat({.size = 24, .color = 0xffffff});
  f->setWordWrap(true);
  return f;
}

void draw(pf::TextField& f, pf::DrawContext& ctx) {
  pf::DrawState s;
  s.clip = pf::kUnclipped;
  f.drawContent(ctx, s);
}

void BM_TextFieldNewText(benchmark::State& state) {
  TakeContext ctx(static_cast<double>(state.range(0)) / 100.0);
  auto f = makeField();
  for (const char* t : kTexts) {  // glyphs are cached for the run, as in play
    f->setText(t);
    draw(*f, ctx);
  }
  if (f->numLines() != 4) state.SkipWithError("the text should fill four lines");
  std::size_t i = 0;
  for (auto _ : state) {
    f->setText(kTexts[i++ & 1]);
    draw(*f, ctx);
  }
}
BENCHMARK(BM_TextFieldNewText)->Arg(100)->Arg(200)->ArgName("scale%")->Unit(benchmark::kMicrosecond);

void BM_TextFieldSameText(benchmark::State& state) {
  TakeContext ctx(static_cast<double>(state.range(0)) / 100.0);
  auto f = makeField();
  f->setText(kTexts[0]);
  draw(*f, ctx);
  for (auto _ : state) {
    f->setText(kTexts[0]);
    draw(*f, ctx);
  }
}
BENCHMARK(BM_TextFieldSameText)->Arg(100)->Arg(200)->ArgName("scale%")->Unit(benchmark::kMicrosecond);

}  // namespace
