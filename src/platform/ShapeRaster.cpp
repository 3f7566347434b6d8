#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/Shape.h"

namespace pf {

namespace {

// Scale steps keep the cache small: 1/4, 1/2, 1, 2, 4 ... device pixels per unit.
int scaleStep(double scale) {
  if (!(scale > 0)) return 0;
  return std::clamp(static_cast<int>(std::ceil(std::log2(scale))), -2, 3);
}

// The longest side of a raster, in pixels.
constexpr int kMaxRasterSide = 4096;
// A raster of more pixels than this is made only for the part that shows, when less than half
// of the figure shows.
constexpr double kPartPixels = 1 << 20;

// Cache keys of the 1 x 1 pictures a lone rectangle is drawn with, its fill and its outline
// (scale steps stay small).
constexpr int kSolidKey = 1000;

void blendOver(uint8_t* px, uint32_t argb, double coverage) {
  const double a = ((argb >> 24) & 0xFF) / 255.0 * coverage;
  if (a <= 0) return;
  if (a >= 1) {
    px[0] = static_cast<uint8_t>(argb >> 16);
    px[1] = static_cast<uint8_t>(argb >> 8);
    px[2] = static_cast<uint8_t>(argb);
    px[3] = 255;
    return;
  }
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

struct Interval {
  double x0, x1;
};
using Intervals = std::array<Interval, 3>;

// The parts of the horizontal line at local y that lie inside the figure (merged, in order).
int rowIntervals(const Shape::Figure& f, double y, Intervals& out) {
  const Rect& b = f.box;
  if (b.isEmpty() || y < b.y || y >= b.bottom()) return 0;
  switch (f.kind) {
    case Shape::Kind::Rect:
      out[0] = {b.x, b.right()};
      return 1;
    case Shape::Kind::RoundRect: {
      const double r = std::clamp(f.radius, 0.0, std::min(b.width, b.height) / 2);
      const double dy = y - std::clamp(y, b.y + r, b.bottom() - r);
      if (std::abs(dy) > r) return 0;
      const double dx = std::sqrt(std::max(0.0, r * r - dy * dy));
      out[0] = {b.x + r - dx, b.right() - r + dx};
      return 1;
    }
    case Shape::Kind::Ellipse: {
      const double u = (y - (b.y + b.height / 2)) / (b.height / 2);
      if (std::abs(u) > 1) return 0;
      const double half = b.width / 2 * std::sqrt(std::max(0.0, 1 - u * u));
      out[0] = {b.x + b.width / 2 - half, b.x + b.width / 2 + half};
      return 1;
    }
    case Shape::Kind::Heart: {
      // Two circles of radius 0.25 centred at (0.25, 0.3) and (0.75, 0.3) of the unit box, and
      // below their centres the sides running straight to the point at (0.5, 1).
      const double v = (y - b.y) / b.height;
      Intervals unit;
      int n = 0;
      const double dy = v - 0.3;
      if (std::abs(dy) <= 0.25) {
        const double dx = std::sqrt(0.0625 - dy * dy);
        unit[n++] = {0.25 - dx, 0.25 + dx};
        unit[n++] = {0.75 - dx, 0.75 + dx};
      }
      if (v >= 0.3) {
        const double half = 0.5 * (1 - (v - 0.3) / 0.7);
        unit[n++] = {0.5 - half, 0.5 + half};
      }
      std::sort(unit.begin(), unit.begin() + n, [](const Interval& p, const Interval& q) { return p.x0 < q.x0; });
      int m = 0;
      for (int i = 0; i < n; ++i) {
        if (m > 0 && unit[i].x0 <= unit[m - 1].x1) {
          unit[m - 1].x1 = std::max(unit[m - 1].x1, unit[i].x1);
        } else {
          unit[m++] = unit[i];
        }
      }
      for (int i = 0; i < m; ++i) out[i] = {b.x + unit[i].x0 * b.width, b.x + unit[i].x1 * b.width};
      return m;
    }
  }
  return 0;
}

// Adds `weight` times the covered length of [x0, x1) (pixel units) to each pixel of the row.
void accumulate(std::vector<float>& cov, double x0, double x1, float weight) {
  const double w = static_cast<double>(cov.size());
  x0 = std::clamp(x0, 0.0, w);
  x1 = std::clamp(x1, 0.0, w);
  if (!(x1 > x0)) return;
  const auto i0 = static_cast<std::size_t>(x0), i1 = static_cast<std::size_t>(x1);
  if (i0 == i1) {
    cov[i0] += static_cast<float>(x1 - x0) * weight;
    return;
  }
  cov[i0] += static_cast<float>(static_cast<double>(i0 + 1) - x0) * weight;
  for (std::size_t i = i0 + 1; i < i1; ++i) cov[i] += weight;
  if (i1 < cov.size()) cov[i1] += static_cast<float>(x1 - static_cast<double>(i1)) * weight;
}

// The spans of one pixel row: for each sample line the parts inside the figure's fill and
// inside its outline's outer edge. Two rows with the same spans are covered alike.
struct RowSpans {
  static constexpr int kSub = 4;
  std::array<Intervals, kSub> inner{}, outer{};
  std::array<int, kSub> innerCount{}, outerCount{};
  bool operator==(const RowSpans& o) const {
    for (int i = 0; i < kSub; ++i) {
      if (innerCount[i] != o.innerCount[i] || outerCount[i] != o.outerCount[i]) return false;
      for (int k = 0; k < innerCount[i]; ++k) {
        if (inner[i][k].x0 != o.inner[i][k].x0 || inner[i][k].x1 != o.inner[i][k].x1) return false;
      }
      for (int k = 0; k < outerCount[i]; ++k) {
        if (outer[i][k].x0 != o.outer[i][k].x0 || outer[i][k].x1 != o.outer[i][k].x1) return false;
      }
    }
    return true;
  }
};

// Rasters already made, by figures and scale step, shared by every shape that draws the same
// figures (two panels of one look are painted once); held only while a shape holds them.
struct RasterKey {
  std::vector<Shape::Figure> figures;
  int step;
  bool operator==(const RasterKey& o) const {
    if (step != o.step || figures.size() != o.figures.size()) return false;
    for (std::size_t i = 0; i < figures.size(); ++i) {
      const Shape::Figure &a = figures[i], &b = o.figures[i];
      if (a.kind != b.kind || a.box.x != b.box.x || a.box.y != b.box.y || a.box.width != b.box.width ||
          a.box.height != b.box.height || a.radius != b.radius || a.fill != b.fill || a.line != b.line ||
          a.lineWidth != b.lineWidth) {
        return false;
      }
    }
    return true;
  }
};
struct RasterKeyHash {
  std::size_t operator()(const RasterKey& k) const {
    std::size_t h = std::hash<int>{}(k.step);
    auto mix = [&](auto v) { h ^= std::hash<decltype(v)>{}(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    for (const auto& f : k.figures) {
      mix(static_cast<int>(f.kind));
      mix(f.box.x);
      mix(f.box.y);
      mix(f.box.width);
      mix(f.box.height);
      mix(f.radius);
      mix(f.fill);
      mix(f.line);
      mix(f.lineWidth);
    }
    return h;
  }
};
std::unordered_map<RasterKey, std::weak_ptr<BitmapData>, RasterKeyHash>& sharedRasters() {
  static auto* rasters = new std::unordered_map<RasterKey, std::weak_ptr<BitmapData>, RasterKeyHash>();  // lives for the process
  return *rasters;
}

void clampTo(Interval& span, const Rect& area) {
  span.x0 = std::clamp(span.x0, area.x, area.right());
  span.x1 = std::clamp(span.x1, area.x, area.right());
}

bool isLoneRect(const std::vector<Shape::Figure>& figures) {
  return figures.size() == 1 && figures[0].kind == Shape::Kind::Rect;
}

}  // namespace

// Each figure in turn is covered row by row: four sample lines a pixel row, each cut
// exactly across the pixels, so edges are smooth both ways at the cost of the area. A row
// whose spans match the row above is that row again: a lone figure copies it.
BitmapDataPtr Shape::raster(double scale) const {
  const int step = scaleStep(scale);
  if (auto it = rasterCache_.find(step); it != rasterCache_.end()) return it->second;
  RasterKey key{figures_, step};
  auto& shared = sharedRasters();
  if (auto it = shared.find(key); it != shared.end()) {
    if (BitmapDataPtr made = it->second.lock()) return rasterCache_[step] = made;
  }
  const double s = std::ldexp(1.0, step);
  const Rect b = contentBounds();
  if (b.isEmpty()) return nullptr;
  const int w = std::clamp(static_cast<int>(std::ceil(b.width * s)), 1, kMaxRasterSide);
  const int h = std::clamp(static_cast<int>(std::ceil(b.height * s)), 1, kMaxRasterSide);
  BitmapDataPtr bmp = rasterPart(b, w, h);
  // Forget rasters no shape holds any more before the table grows.
  if (shared.size() >= 64 && shared.size() % 64 == 0) std::erase_if(shared, [](const auto& e) { return e.second.expired(); });
  shared[std::move(key)] = bmp;
  rasterCache_[step] = bmp;
  return bmp;
}

BitmapDataPtr Shape::rasterPart(const Rect& b, int w, int h) const {
  // Pixels per local unit.
  const double kx = w / b.width, ky = h / b.height;
  auto bmp = std::make_shared<BitmapData>(w, h);
  uint8_t* px = bmp->rgbaMutable();
  constexpr int kSub = RowSpans::kSub;
  constexpr float kWeight = 1.0f / kSub;
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
  std::vector<float> fill(static_cast<std::size_t>(w)), line(static_cast<std::size_t>(w));
  const bool lone = figures_.size() == 1;
  for (const Figure& f : figures_) {
    const bool outlined = (f.line >> 24) != 0 && f.lineWidth > 0;
    if ((f.fill >> 24) == 0 && !outlined) continue;
    const Figure outer = outlined ? inset(f, -f.lineWidth / 2) : f;
    const Figure inner = outlined ? inset(f, f.lineWidth / 2) : f;
    const int y0 = std::clamp(static_cast<int>(std::floor((outer.box.y - b.y) * ky)), 0, h);
    const int y1 = std::clamp(static_cast<int>(std::ceil((outer.box.bottom() - b.y) * ky)), 0, h);
    RowSpans spans, above;
    for (int y = y0; y < y1; ++y) {
      for (int sy = 0; sy < kSub; ++sy) {
        const double ly = b.y + (y + (sy + 0.5) / kSub) / ky;
        spans.innerCount[sy] = rowIntervals(inner, ly, spans.inner[sy]);
        spans.outerCount[sy] = outlined ? rowIntervals(outer, ly, spans.outer[sy]) : 0;
        // Cut to the picture, so rows of a magnified part that run across it all are alike.
        for (int i = 0; i < spans.innerCount[sy]; ++i) clampTo(spans.inner[sy][static_cast<std::size_t>(i)], b);
        for (int i = 0; i < spans.outerCount[sy]; ++i) clampTo(spans.outer[sy][static_cast<std::size_t>(i)], b);
      }
      uint8_t* row = px + static_cast<std::size_t>(y) * rowBytes;
      if (lone && y > y0 && spans == above) {
        std::memcpy(row, row - rowBytes, rowBytes);
        continue;
      }
      above = spans;
      std::fill(fill.begin(), fill.end(), 0.0f);
      if (outlined) std::fill(line.begin(), line.end(), 0.0f);
      for (int sy = 0; sy < kSub; ++sy) {
        for (int i = 0; i < spans.innerCount[sy]; ++i) {
          const Interval& span = spans.inner[sy][static_cast<std::size_t>(i)];
          accumulate(fill, (span.x0 - b.x) * kx, (span.x1 - b.x) * kx, kWeight);
        }
        for (int i = 0; i < spans.outerCount[sy]; ++i) {
          const Interval& span = spans.outer[sy][static_cast<std::size_t>(i)];
          accumulate(line, (span.x0 - b.x) * kx, (span.x1 - b.x) * kx, kWeight);
        }
      }
      for (std::size_t x = 0; x < fill.size(); ++x) {
        const double inFill = std::min(1.0f, fill[x]);
        const double inLine = outlined ? std::clamp(line[x] - fill[x], 0.0f, 1.0f) : 0.0;
        if (inFill > 1.0 / 512) blendOver(row + x * 4, f.fill, inFill);
        if (inLine > 1.0 / 512) blendOver(row + x * 4, f.line, inLine);
      }
    }
  }
  return bmp;
}

void Shape::drawContent(DrawContext& ctx, const DrawState& state) {
  const Rect b = contentBounds();
  if (b.isEmpty()) return;
  const Matrix& m = state.toStage;
  if (isLoneRect(figures_)) {
    // A rectangle needs no raster: a pixel of its colour stretched over its fill, and four
    // more over the band of its outline (the two never overlap, so alpha and colour
    // transforms come out as on a raster), sharp at any zoom and of no size in memory.
    auto quad = [&](int key, uint32_t argb, const Rect& r) {
      if ((argb >> 24) == 0 || r.isEmpty()) return;
      BitmapDataPtr& solid = rasterCache_[key];
      if (!solid) solid = std::make_shared<BitmapData>(1, 1, argb);
      ctx.drawBitmap(*solid, {0, 0, 1, 1}, Matrix{r.width, 0, 0, r.height, r.x, r.y}.then(m), state.alpha, state.color,
                     state.clip);
    };
    const Figure& f = figures_[0];
    if (!((f.line >> 24) != 0 && f.lineWidth > 0)) {
      quad(kSolidKey, f.fill, f.box);
      return;
    }
    const Rect in = inset(f, f.lineWidth / 2).box, out = inset(f, -f.lineWidth / 2).box;
    quad(kSolidKey, f.fill, in);
    if (in.isEmpty()) {
      quad(kSolidKey + 1, f.line, out);
      return;
    }
    quad(kSolidKey + 1, f.line, {out.x, out.y, out.width, in.y - out.y});
    quad(kSolidKey + 1, f.line, {out.x, in.bottom(), out.width, out.bottom() - in.bottom()});
    quad(kSolidKey + 1, f.line, {out.x, in.y, in.x - out.x, in.height});
    quad(kSolidKey + 1, f.line, {in.right(), in.y, out.right() - in.right(), in.height});
    return;
  }
  const double onScreen = std::sqrt(std::abs(m.determinant())) * ctx.deviceScale();
  const Rect shown = m.applyRect(b).intersection(state.clip);
  if (shown.isEmpty()) return;
  // Only the part that shows is rasterised, at the scale it shows at, when less than half of
  // the figure shows and a whole raster would be large, or magnified past the largest scale
  // step (and so blurred).
  const int step = scaleStep(onScreen);
  const double s = std::ldexp(1.0, step);
  const double whole = std::min(std::ceil(b.width * s), double(kMaxRasterSide)) *
                       std::min(std::ceil(b.height * s), double(kMaxRasterSide));
  const double shownArea = shown.width * shown.height * ctx.deviceScale() * ctx.deviceScale();
  const double onScreenArea = b.width * b.height * onScreen * onScreen;
  if (shownArea * 2 < onScreenArea && (whole > kPartPixels || onScreen > s)) {
    const double margin = 1 / onScreen;  // a pixel more on each side, for smooth sampling at the edges
    const Rect seen = m.inverted().applyRect(shown);
    const Rect area = Rect{seen.x - margin, seen.y - margin, seen.width + 2 * margin, seen.height + 2 * margin}.intersection(b);
    if (area.isEmpty()) return;
    const int w = std::clamp(static_cast<int>(std::ceil(area.width * onScreen)), 1, kMaxRasterSide);
    const int h = std::clamp(static_cast<int>(std::ceil(area.height * onScreen)), 1, kMaxRasterSide);
    if (!part_ || !(partArea_ == area) || part_->width() != w || part_->height() != h) {
      part_ = rasterPart(area, w, h);
      partArea_ = area;
    }
    const Matrix pixelToLocal{area.width / w, 0, 0, area.height / h, area.x, area.y};
    ctx.drawBitmap(*part_, {0, 0, double(w), double(h)}, pixelToLocal.then(m), state.alpha, state.color, state.clip);
    return;
  }
  part_.reset();
  // Pick the raster for the on-screen scale, then map its pixels back onto the figure box.
  BitmapDataPtr bmp = raster(onScreen);
  if (!bmp) return;
  const double sx = b.width / bmp->width(), sy = b.height / bmp->height();
  const Matrix pixelToLocal{sx, 0, 0, sy, b.x, b.y};
  ctx.drawBitmap(*bmp, {0, 0, double(bmp->width()), double(bmp->height())}, pixelToLocal.then(m), state.alpha,
                 state.color, state.clip);
}

bool Shape::coversOpaquely(const DrawState& state, const Rect& area) const {
  if (!isLoneRect(figures_)) return false;
  const Figure& f = figures_[0];
  const bool outlined = (f.line >> 24) != 0 && f.lineWidth > 0;
  if ((f.fill >> 24) != 0xFF || (outlined && (f.line >> 24) != 0xFF)) return false;
  const Matrix& m = state.toStage;
  const ColorTransform& c = state.color;
  if (m.b != 0 || m.c != 0 || state.alpha < 1 || c.alphaMultiplier < 1 || c.alphaOffset < 0) return false;
  const Rect r = m.applyRect(outlined ? inset(f, -f.lineWidth / 2).box : f.box);
  return r.x <= area.x && r.y <= area.y && r.right() >= area.right() && r.bottom() >= area.bottom();
}

}  // namespace pf
