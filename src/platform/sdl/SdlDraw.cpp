#include "platform/sdl/SdlDraw.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/Bitmap.h"

namespace pf::sdl {

namespace {

// Texture variants of one bitmap.
constexpr int kMirrorX = 1;     // columns reversed
constexpr int kMirrorY = 2;     // rows reversed
constexpr int kSilhouette = 4;  // white, alpha kept: the additive pass of colour offsets
constexpr int kPadded = 8;      // two more columns and rows (the edge repeated), see drawGeometry

// A quad is axis-aligned when its sides lean less than this (device pixels over its length).
constexpr double kAxisTolerance = 1e-3;

// Rotated quads on the software renderer: texels drawn one by one when each covers at least
// this many device pixels and no more than kMaxTexelPolygons of them are in view.
constexpr double kBigTexelArea = 16;
constexpr double kMaxTexelPolygons = 1024;

// The first pixel whose centre lies at or after x: a span [a, b) covers the pixels
// snap(a) .. snap(b) - 1, the ones whose centres it contains.
double snap(double x) { return std::ceil(x - 0.5); }

uint8_t to8(double unit) {
  if (!(unit > 0)) return 0;
  if (unit >= 1) return 255;
  return static_cast<uint8_t>(std::lround(unit * 255));
}

bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Texels [t0, t1) of one axis drawn over device pixels [p0, p1).
struct Span {
  int t0, t1, p0, p1;
};

// Splits one axis of an axis-aligned quad into spans that SDL draws exactly with whole texels.
// Texels [s0, s1) of a texture `texels` wide lie over device [d0, d1) (both ascending); [c0, c1)
// is the clip. The quad's edges are snapped to pixels first, so a quad draws the same pixels
// whether or not it is cut. Minified or 1:1, the cut texel range is rounded (under half a pixel
// off). Magnified, a texel cut by the clip is drawn on its own over its visible pixels, so every
// texel boundary stays where the matrix puts it, however large the zoom.
int axisSpans(double s0, double s1, double d0, double d1, int c0, int c1, int texels, Span out[3]) {
  const double q0 = snap(d0), q1 = snap(d1);
  if (!(q1 > q0) || !(s1 > s0)) return 0;
  const double v0 = std::max(q0, double(c0)), v1 = std::min(q1, double(c1));
  if (!(v1 > v0)) return 0;
  const double k = (q1 - q0) / (s1 - s0);  // pixels per texel
  const auto texelAt = [&](double p) { return s0 + (p - q0) / k; };
  const auto pixelAt = [&](double t) { return std::clamp(snap(q0 + (t - s0) * k), v0, v1); };
  const double a = texelAt(v0), b = texelAt(v1);
  int n = 0;
  const auto add = [&](double t0, double t1, double p0, double p1) {
    if (!(p1 > p0)) return;
    const int i0 = std::clamp(static_cast<int>(t0), 0, texels - 1);
    const int i1 = std::clamp(static_cast<int>(t1), i0 + 1, texels);
    out[n++] = {i0, i1, static_cast<int>(p0), static_cast<int>(p1)};
  };
  if (k <= 1) {
    double t0 = std::round(a), t1 = std::round(b);
    if (t1 <= t0) t1 = t0 + 1;
    add(t0, t1, v0, v1);
    return n;
  }
  const double fa = std::floor(a), ca = std::ceil(a), fb = std::floor(b), cb = std::ceil(b);
  if (cb - fa <= 1) {  // one texel, cut on both sides or not
    add(fa, fa + 1, v0, v1);
    return n;
  }
  double p = v0;
  if (ca > a) {  // the texel cut on the left
    const double e = pixelAt(ca);
    add(fa, ca, p, e);
    p = std::max(p, e);
  }
  if (fb > ca) {  // whole texels
    const double e = fb < b ? pixelAt(fb) : v1;
    add(ca, fb, p, e);
    p = std::max(p, e);
  }
  if (b > fb) add(fb, fb + 1, p, v1);  // the texel cut on the right
  return n;
}

// Sutherland–Hodgman: clips a convex polygon to one side of an axis-aligned line.
// keep(p) tells the inside; cross(a, b) is where the edge a-b meets the line.
template <class Keep, class Cross>
int clipSide(const Point* in, int n, Point* out, Keep keep, Cross cross) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % n];
    const bool ka = keep(a), kb = keep(b);
    if (ka) out[m++] = a;
    if (ka != kb) out[m++] = cross(a, b);
  }
  return m;
}

int clipPolygon(Point* poly, int n, double x0, double y0, double x1, double y1) {
  Point tmp[16];
  const auto atX = [](double x) {
    return [x](const Point& a, const Point& b) {
      const double t = (x - a.x) / (b.x - a.x);
      return Point{x, a.y + t * (b.y - a.y)};
    };
  };
  const auto atY = [](double y) {
    return [y](const Point& a, const Point& b) {
      const double t = (y - a.y) / (b.y - a.y);
      return Point{a.x + t * (b.x - a.x), y};
    };
  };
  n = clipSide(poly, n, tmp, [&](const Point& p) { return p.x >= x0; }, atX(x0));
  n = clipSide(tmp, n, poly, [&](const Point& p) { return p.x <= x1; }, atX(x1));
  n = clipSide(poly, n, tmp, [&](const Point& p) { return p.y >= y0; }, atY(y0));
  n = clipSide(tmp, n, poly, [&](const Point& p) { return p.y <= y1; }, atY(y1));
  return n;
}

}  // namespace

Letterbox Letterbox::fit(int stageWidth, int stageHeight, int outputWidth, int outputHeight) {
  Letterbox box;
  if (stageWidth <= 0 || stageHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
  box.scale = std::min(double(outputWidth) / stageWidth, double(outputHeight) / stageHeight);
  // Whole pixels, so the stage's edges stay sharp (the tolerance absorbs the scale's rounding).
  box.offsetX = std::max(0.0, std::floor((outputWidth - stageWidth * box.scale) / 2 + 1e-6));
  box.offsetY = std::max(0.0, std::floor((outputHeight - stageHeight * box.scale) / 2 + 1e-6));
  return box;
}

SdlDrawContext::SdlDrawContext(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    maxTextureWidth_ = info.max_texture_width;
    maxTextureHeight_ = info.max_texture_height;
  }
}

SdlDrawContext::~SdlDrawContext() {
  for (auto& [key, e] : cache_) SDL_DestroyTexture(e.texture);
}

void SdlDrawContext::beginFrame(const Letterbox& box, uint32_t clearArgb) {
  box_ = box;
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  sdlClip_ = {0, 0, outputWidth_, outputHeight_};
  SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(clearArgb >> 16), static_cast<uint8_t>(clearArgb >> 8),
                         static_cast<uint8_t>(clearArgb), static_cast<uint8_t>(clearArgb >> 24));
  SDL_RenderClear(renderer_);
}

void SdlDrawContext::endFrame() {
  ++frame_;
  if (frame_ % 32 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

SdlDrawContext::Entry* SdlDrawContext::texture(const BitmapData& bitmap, int variant) {
  const uint64_t key = (bitmap.id() << 4) | static_cast<uint64_t>(variant);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, Entry{}).first;
  Entry& e = it->second;
  e.lastUsed = frame_;
  if (e.texture && e.version == bitmap.version()) return &e;
  if (!upload(e, bitmap, variant)) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    cache_.erase(it);
    return nullptr;
  }
  return &e;
}

bool SdlDrawContext::upload(Entry& e, const BitmapData& bitmap, int variant) {
  const int w = bitmap.width(), h = bitmap.height();
  const int pad = (variant & kPadded) ? 2 : 0;
  const int tw = w + pad, th = h + pad;
  if ((maxTextureWidth_ > 0 && tw > maxTextureWidth_) || (maxTextureHeight_ > 0 && th > maxTextureHeight_)) {
    if (!warnedTooLarge_) {
      std::cerr << "render: a " << w << " x " << h << " bitmap is larger than the renderer's textures ("
                << maxTextureWidth_ << " x " << maxTextureHeight_ << "); not drawn\n";
      warnedTooLarge_ = true;
    }
    return false;
  }
  if (!e.texture || e.width != tw || e.height != th) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!e.texture) {
      std::cerr << "render: cannot create a " << tw << " x " << th << " texture: " << SDL_GetError() << "\n";
      return false;
    }
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.width = tw;
    e.height = th;
  }

  // Straight alpha: a fully transparent texel takes the colour of a drawn neighbour, so that
  // linear filtering fades edges to their own colour instead of to black.
  const uint8_t* px = bitmap.rgba();
  const auto at = [&](int x, int y) { return px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4; };
  const auto bled = [&](int x, int y) -> uint32_t {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) {
          const uint8_t* q = at(nx, ny);
          if (q[3]) return (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | q[2];
        }
      }
    }
    return 0;
  };
  const bool mirrorX = variant & kMirrorX, mirrorY = variant & kMirrorY, white = variant & kSilhouette;
  scratch_.resize(static_cast<std::size_t>(tw) * static_cast<std::size_t>(th));
  bool opaque = true;
  for (int y = 0; y < th; ++y) {
    int sy = std::min(y, h - 1);
    if (mirrorY) sy = h - 1 - sy;
    uint32_t* row = scratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(tw);
    for (int x = 0; x < tw; ++x) {
      int sx = std::min(x, w - 1);
      if (mirrorX) sx = w - 1 - sx;
      const uint8_t* p = at(sx, sy);
      const uint32_t a = p[3];
      opaque = opaque && a == 255;
      uint32_t rgb;
      if (white) {
        rgb = 0xFFFFFF;
      } else if (a == 0) {
        rgb = bled(sx, sy);
      } else {
        rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      }
      row[x] = (a << 24) | rgb;
    }
  }
  if (SDL_UpdateTexture(e.texture, nullptr, scratch_.data(), tw * 4) != 0) {
    std::cerr << "render: cannot upload a texture: " << SDL_GetError() << "\n";
    return false;
  }
  e.opaque = opaque;
  e.version = bitmap.version();
  return true;
}

void SdlDrawContext::setClip(const IntRect& clip) {
  if (clip == sdlClip_) return;
  const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
  SDL_RenderSetClipRect(renderer_, &r);
  sdlClip_ = clip;
}

void SdlDrawContext::drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                                const ColorTransform& color, const Rect& clip) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0 || src.isEmpty()) return;
  Modulation mod{to8(color.redMultiplier),         to8(color.greenMultiplier),
                 to8(color.blueMultiplier),        to8(alpha * color.alphaMultiplier),
                 to8(color.redOffset / 255),       to8(color.greenOffset / 255),
                 to8(color.blueOffset / 255)};
  if (mod.a == 0) return;
  Matrix m = toStage.then(box_.matrix());
  if (!finite(m) || !std::isfinite(m.determinant()) || m.determinant() == 0) return;

  // The clip in device pixels, inside the output.
  const Rect dc = box_.matrix().applyRect(clip).intersection(
      {0, 0, static_cast<double>(outputWidth_), static_cast<double>(outputHeight_)});
  if (dc.isEmpty()) return;
  const IntRect ic{static_cast<int>(snap(dc.x)), static_cast<int>(snap(dc.y)), static_cast<int>(snap(dc.right())),
                   static_cast<int>(snap(dc.bottom()))};
  if (ic.x1 <= ic.x0 || ic.y1 <= ic.y0) return;

  // Wholly outside: nothing to do.
  const Rect bounds = m.applyRect(src);
  if (!(bounds.right() > ic.x0 && bounds.x < ic.x1 && bounds.bottom() > ic.y0 && bounds.y < ic.y1)) return;

  if (std::abs(m.c) * src.height <= kAxisTolerance && std::abs(m.b) * src.width <= kAxisTolerance) {
    m.b = m.c = 0;
    drawAxisAligned(bitmap, src, m, mod, ic);
  } else {
    drawGeometry(bitmap, src, m, mod, ic);
  }
}

void SdlDrawContext::drawAxisAligned(const BitmapData& bitmap, const Rect& src, const Matrix& m,
                                     const Modulation& mod, const IntRect& clip) {
  const int w = bitmap.width(), h = bitmap.height();
  double sx0 = src.x, sx1 = src.right(), sy0 = src.y, sy1 = src.bottom();
  double dx0 = m.a * sx0 + m.tx, dx1 = m.a * sx1 + m.tx;
  double dy0 = m.d * sy0 + m.ty, dy1 = m.d * sy1 + m.ty;
  int variant = 0;
  // Mirrored axes read a mirrored texture, so every copy runs forwards.
  if (dx1 < dx0) {
    variant |= kMirrorX;
    std::swap(dx0, dx1);
    sx0 = w - src.right();
    sx1 = w - src.x;
  }
  if (dy1 < dy0) {
    variant |= kMirrorY;
    std::swap(dy0, dy1);
    sy0 = h - src.bottom();
    sy1 = h - src.y;
  }
  Span xs[3], ys[3];
  const int nx = axisSpans(sx0, sx1, dx0, dx1, clip.x0, clip.x1, w, xs);
  const int ny = nx ? axisSpans(sy0, sy1, dy0, dy1, clip.y0, clip.y1, h, ys) : 0;
  if (!ny) return;

  const auto pass = [&](Entry& e, uint8_t r, uint8_t g, uint8_t b, SDL_BlendMode blend) {
    SDL_SetTextureColorMod(e.texture, r, g, b);
    SDL_SetTextureAlphaMod(e.texture, mod.a);
    SDL_SetTextureBlendMode(e.texture, blend);
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        const SDL_Rect s{xs[i].t0, ys[j].t0, xs[i].t1 - xs[i].t0, ys[j].t1 - ys[j].t0};
        const SDL_FRect d{float(xs[i].p0), float(ys[j].p0), float(xs[i].p1 - xs[i].p0), float(ys[j].p1 - ys[j].p0)};
        SDL_RenderCopyF(renderer_, e.texture, &s, &d);
      }
    }
  };
  Entry* e = texture(bitmap, variant);
  if (!e) return;
  setClip(clip);
  pass(*e, mod.r, mod.g, mod.b, e->opaque && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (mod.hasOffset()) {
    if (Entry* white = texture(bitmap, variant | kSilhouette)) pass(*white, mod.offR, mod.offG, mod.offB, SDL_BLENDMODE_ADD);
  }
}

void SdlDrawContext::drawGeometry(const BitmapData& bitmap, const Rect& src, const Matrix& m, const Modulation& mod,
                                  const IntRect& clip) {
  Point poly[16] = {m.apply({src.x, src.y}), m.apply({src.right(), src.y}), m.apply({src.right(), src.bottom()}),
                    m.apply({src.x, src.bottom()})};
  const int n = clipPolygon(poly, 4, clip.x0, clip.y0, clip.x1, clip.y1);
  if (n < 3) return;
  const Matrix inv = m.inverted();
  const double w = bitmap.width(), h = bitmap.height();
  vertices_.clear();
  indices_.clear();

  if (!software_) {
    // Exact: float positions and texture coordinates by the inverse map.
    for (int i = 0; i < n; ++i) {
      const Point t = inv.apply(poly[i]);
      SDL_Vertex vx{};
      vx.position = {float(poly[i].x), float(poly[i].y)};
      vx.tex_coord = {float(std::clamp(t.x / w, 0.0, 1.0)), float(std::clamp(t.y / h, 0.0, 1.0))};
      vertices_.push_back(vx);
    }
    for (int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {0, i, i + 1});
  } else {
    // SDL's software renderer draws each triangle at whole pixels, cuts the texture coordinates
    // of its corners to whole texels, takes one off the largest of them, and samples the
    // nearest texel. So corners go in rounded to pixels, with their texel coordinates rounded
    // and the largest raised by one (on a texture two texels wider and taller, the edge
    // repeated), which puts texel t at t. Where texels are large on screen and few are in view,
    // each one is drawn as its own polygon of one colour, so that no rounding shifts them.
    const double tw = w + 2, th = h + 2;
    const auto addTriangle = [&](const Point* p, const Point* texel) {
      double tx[3], ty[3];
      for (int k = 0; k < 3; ++k) {
        const Point t = inv.apply(p[k]);
        tx[k] = texel ? texel->x : std::clamp(std::round(t.x), 0.0, w);
        ty[k] = texel ? texel->y : std::clamp(std::round(t.y), 0.0, h);
      }
      const auto raiseLargest = [](double* v) {
        const double hi = std::max({v[0], v[1], v[2]}), lo = std::min({v[0], v[1], v[2]});
        if (hi > lo) {
          for (int k = 0; k < 3; ++k) v[k] += v[k] == hi ? 1 : 0;
        }
      };
      if (!texel) {
        raiseLargest(tx);
        raiseLargest(ty);
      }
      for (int k = 0; k < 3; ++k) {
        SDL_Vertex vx{};
        vx.position = {float(std::floor(p[k].x + 0.5)), float(std::floor(p[k].y + 0.5))};
        vx.tex_coord = {float((tx[k] + 0.5) / tw), float((ty[k] + 0.5) / th)};
        indices_.push_back(static_cast<int>(vertices_.size()));
        vertices_.push_back(vx);
      }
    };
    const auto addPolygon = [&](const Point* p, int count, const Point* texel) {
      for (int i = 1; i + 1 < count; ++i) {
        const Point tri[3] = {p[0], p[i], p[i + 1]};
        addTriangle(tri, texel);
      }
    };
    bool perTexel = false;
    if (std::abs(m.determinant()) >= kBigTexelArea) {
      double tx0 = src.right(), ty0 = src.bottom(), tx1 = src.x, ty1 = src.y;
      for (int i = 0; i < n; ++i) {
        const Point t = inv.apply(poly[i]);
        tx0 = std::min(tx0, t.x);
        tx1 = std::max(tx1, t.x);
        ty0 = std::min(ty0, t.y);
        ty1 = std::max(ty1, t.y);
      }
      const double i0 = std::max(std::floor(tx0), std::floor(src.x)), i1 = std::min(std::ceil(tx1), std::ceil(src.right()));
      const double j0 = std::max(std::floor(ty0), std::floor(src.y)), j1 = std::min(std::ceil(ty1), std::ceil(src.bottom()));
      if ((i1 - i0) * (j1 - j0) <= kMaxTexelPolygons) {
        perTexel = true;
        for (double j = j0; j < j1; ++j) {
          for (double i = i0; i < i1; ++i) {
            const Rect cell = Rect{i, j, 1, 1}.intersection(src);
            if (cell.isEmpty()) continue;
            Point q[16] = {m.apply({cell.x, cell.y}), m.apply({cell.right(), cell.y}),
                           m.apply({cell.right(), cell.bottom()}), m.apply({cell.x, cell.bottom()})};
            const int k = clipPolygon(q, 4, clip.x0, clip.y0, clip.x1, clip.y1);
            const Point texel{std::clamp(i, 0.0, w - 1), std::clamp(j, 0.0, h - 1)};
            if (k >= 3) addPolygon(q, k, &texel);
          }
        }
      }
    }
    if (!perTexel) addPolygon(poly, n, nullptr);
  }
  if (indices_.empty()) return;

  const auto pass = [&](Entry& e, SDL_Color c, SDL_BlendMode blend) {
    for (auto& vx : vertices_) vx.color = c;
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_SetTextureBlendMode(e.texture, blend);
    SDL_RenderGeometry(renderer_, e.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  };
  const int extra = software_ ? kPadded : 0;
  Entry* e = texture(bitmap, extra);
  if (!e) return;
  setClip(clip);
  pass(*e, {mod.r, mod.g, mod.b, mod.a}, e->opaque && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (mod.hasOffset()) {
    if (Entry* white = texture(bitmap, extra | kSilhouette)) pass(*white, {mod.offR, mod.offG, mod.offB, mod.a}, SDL_BLENDMODE_ADD);
  }
}

}  // namespace pf::sdl
