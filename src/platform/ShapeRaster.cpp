#include <algorithm>
#include <cmath>

#include "platform/Shape.h"

namespace pf {

namespace {

// Scale steps keep the cache small: 1/4, 1/2, 1, 2, 4 ... device pixels per unit.
int scaleStep(double scale) {
  if (!(scale > 0)) return 0;
  return std::clamp(static_cast<int>(std::ceil(std::log2(scale))), -2, 3);
}

void blendOver(uint8_t* px, uint32_t argb, double coverage) {
  const double a = ((argb >> 24) & 0xFF) / 255.0 * coverage;
  if (a <= 0) return;
  const double da = px[3] / 255.0;
  const double oa = a + da * (1 - a);
  const double src[3] = {double((argb >> 16) & 0xFF), double((argb >> 8) & 0xFF), double(argb & 0xFF)};
  for (int i = 0; i < 3; ++i) {
    const double c = (src[i] * a + px[i] * da * (1 - a)) / oa;
    px[i] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.0, 255.0)));
  }
  px[3] = static_cast<uint8_t>(std::lround(oa * 255));
}

Shape::Figure inset(const Shape::Figure& f, double by) {
  Shape::Figure g = f;
  g.box = {f.box.x + by, f.box.y + by, f.box.width - 2 * by, f.box.height - 2 * by};
  g.radius = std::max(0.0, f.radius - by);
  return g;
}

}  // namespace

BitmapDataPtr Shape::raster(double scale) const {
  const int step = scaleStep(scale);
  if (auto it = rasterCache_.find(step); it != rasterCache_.end()) return it->second;
  const double s = std::ldexp(1.0, step);
  const Rect b = contentBounds();
  if (b.isEmpty()) return nullptr;
  const int w = std::clamp(static_cast<int>(std::ceil(b.width * s)), 1, 4096);
  const int h = std::clamp(static_cast<int>(std::ceil(b.height * s)), 1, 4096);
  auto bmp = std::make_shared<BitmapData>(w, h);
  uint8_t* px = bmp->rgbaMutable();
  constexpr int kSub = 4;  // 4 x 4 samples a pixel
  for (const Figure& f : figures_) {
    const bool outlined = (f.line >> 24) != 0 && f.lineWidth > 0;
    const Figure outer = outlined ? inset(f, -f.lineWidth / 2) : f;
    const Figure inner = outlined ? inset(f, f.lineWidth / 2) : f;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int inFill = 0, inLine = 0;
        for (int sy = 0; sy < kSub; ++sy) {
          for (int sx = 0; sx < kSub; ++sx) {
            const Point p{b.x + (x + (sx + 0.5) / kSub) / s, b.y + (y + (sy + 0.5) / kSub) / s};
            if (outlined) {
              if (figureContains(inner, p)) {
                ++inFill;
              } else if (figureContains(outer, p)) {
                ++inLine;
              }
            } else if (figureContains(f, p)) {
              ++inFill;
            }
          }
        }
        uint8_t* dst = px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        if (inFill) blendOver(dst, f.fill, inFill / double(kSub * kSub));
        if (inLine) blendOver(dst, f.line, inLine / double(kSub * kSub));
      }
    }
  }
  rasterCache_[step] = bmp;
  return bmp;
}

void Shape::drawContent(DrawContext& ctx, const DrawState& state) {
  const Rect b = contentBounds();
  if (b.isEmpty()) return;
  // Pick the raster for the on-screen scale, then map its pixels back onto the figure box.
  const Matrix& m = state.toStage;
  const double onScreen = std::sqrt(std::abs(m.determinant())) * ctx.deviceScale();
  BitmapDataPtr bmp = raster(onScreen);
  if (!bmp) return;
  const double sx = b.width / bmp->width(), sy = b.height / bmp->height();
  const Matrix pixelToLocal{sx, 0, 0, sy, b.x, b.y};
  ctx.drawBitmap(*bmp, {0, 0, double(bmp->width()), double(bmp->height())}, pixelToLocal.then(m), state.alpha,
                 state.color, state.clip);
}

}  // namespace pf
