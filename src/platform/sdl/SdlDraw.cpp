/*
 * Draws bitmaps through an SDL renderer onto a stage that is scaled and centred inside the output.
 * A frame runs from beginFrame, which stores the letterbox and output size the draws depend on,
 * through the drawBitmap calls to endFrame, which ages the caches. drawBitmap drops what cannot
 * show, then picks a path: a plain fill for an upright one-texel bitmap, a texture copy for
 * upright quads, clipped triangles on accelerated renderers, or a per-pixel sampler on software
 * ones. Textures and premultiplied pixels are cached by bitmap id and rebuilt when the bitmap's
 * version differs. The fill, copy and sampler paths share one rule for edges: a pixel belongs to a
 * quad when its centre does.
 */
#include "platform/sdl/SdlDraw.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "platform/Bitmap.h"

namespace pf::sdl {

namespace {

// A quad is axis-aligned when its sides lean less than this (device pixels over its length).
constexpr double kAxisTolerance = 1e-3;

// The first pixel whose centre lies at or after x: a span [a, b) covers the pixels
// snap(a) .. snap(b) - 1, the ones whose centres it contains.
double snap(double x) { return std::ceil(x - 0.5); }

// Maps 0..1 to 0..255 with rounding, so 0.5 gives 128. The negated test also sends NaN to 0, which
// keeps it away from lround.
uint8_t to8(double unit) {
  if (!(unit > 0)) return 0;
  if (unit >= 1) return 255;
  return static_cast<uint8_t>(std::lround(unit * 255));
}

// A NaN or infinite entry would reach casts to int further on, where the result is undefined, so
// drawBitmap refuses such a matrix first.
bool finite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The alpha multiplier is left out on purpose of this test: callers fold it into the separate
// alpha value.
bool plainColour(const ColorTransform& c) {
  return c.redMultiplier == 1 && c.greenMultiplier == 1 && c.blueMultiplier == 1 && !c.hasOffset();
}

// The colour transform and alpha in integers, applied to straight colour.
struct Shade {
  int mr, mg, mb;  // multipliers * 256
  // Offsets in whole colour steps, -255..255, added after the multiplication.
  int orr, og, ob;
  uint32_t alpha;  // 0..255
  bool colourless;

  // Converts the transform once per draw, so that the per-pixel call works in integers alone. The
  // caller passes an alpha that already includes the alpha multiplier.
  Shade(const ColorTransform& c, uint8_t a)
      : mr(mul(c.redMultiplier)), mg(mul(c.greenMultiplier)), mb(mul(c.blueMultiplier)), orr(off(c.redOffset)),
        og(off(c.greenOffset)), ob(off(c.blueOffset)), alpha(a), colourless(plainColour(c)) {}
  // Negative and NaN multipliers become 0. The cap of 255 keeps the later product in range of int:
  // 255 * 65280 is about 16.6 million.
  static int mul(double m) { return m > 0 ? static_cast<int>(std::lround(std::min(m, 255.0) * 256)) : 0; }
  static int off(double o) { return std::isfinite(o) ? static_cast<int>(std::lround(std::clamp(o, -255.0, 255.0))) : 0; }
  // Clamps only after the offset is added, so an overshoot can be pulled back. With c = 200, m =
  // 384 (1.5 times) and o = -60: 76800 >> 8 is 300, and the result is 240.
  static uint32_t channel(uint32_t c, int m, int o) {
    return static_cast<uint32_t>(std::clamp((static_cast<int>(c) * m >> 8) + o, 0, 255));
  }
  // Takes straight colour and returns straight ARGB. Offsets leave alpha alone.
  uint32_t operator()(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
    if (alpha != 255) a = (a * alpha + 127) / 255;
    // A pixel with no alpha left returns as zero before the offsets, which would otherwise give
    // colour to something invisible.
    if (a == 0) return 0;
    if (!colourless) {
      r = channel(r, mr, orr);
      g = channel(g, mg, og);
      b = channel(b, mb, ob);
    }
    return (a << 24) | (r << 16) | (g << 8) | b;
  }
};

// 255 * 65536 / a, to take premultiplied colour back to straight.
const std::array<uint32_t, 256>& unpremultiplyTable() {
  // Built on first use and shared afterwards. Entry 0 stays 0, as there is no colour to recover at
  // zero alpha. Entry 128 is 130560, which takes a premultiplied 64 back to 128.
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t a = 1; a < 256; ++a) t[a] = (255u * 65536u + a / 2) / a;
    return t;
  }();
  return table;
}

// Linear mix of two premultiplied ARGB pixels, f in 0..255 of the way to q.
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t f) {
  // Two channels are weighted in one multiplication, each with eight spare bits above it. The
  // weights add up to 256, so a product reaches at most 255 * 256 and cannot carry into its
  // neighbour, and two equal pixels mix to themselves.
  const uint32_t rb = (((p & 0xFF00FFu) * (256 - f) + (q & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  const uint32_t ag = ((((p >> 8) & 0xFF00FFu) * (256 - f) + ((q >> 8) & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
  return rb | (ag << 8);
}

// Narrows [lo, hi) to the pixels x whose value r + k x lies in [a, b).
void within(double k, double r, double a, double b, double& lo, double& hi) {
  // Rising values: the first pixel at or above a bound is the ceiling of its position, which
  // includes a and leaves out b.
  if (k > 0) {
    lo = std::max(lo, std::ceil((a - r) / k));
    hi = std::min(hi, std::ceil((b - r) / k));
  } else if (k < 0) {
    // Falling values swap the roles of the bounds, and floor + 1 keeps b excluded and a included.
    // For k = -1, r = 5 and [0, 3) the pixels are 3 to 5, with values 2, 1 and 0.
    lo = std::max(lo, std::floor((b - r) / k) + 1);
    hi = std::min(hi, std::floor((a - r) / k) + 1);
  } else if (r < a || r >= b) {
    // The value is the same at every pixel here, so one outside [a, b) empties the whole range.
    hi = lo;
  }
}

// Texels [t0, t1) of one axis drawn over device pixels [p0, p1).
struct Span {
  int t0, t1, p0, p1;
};

// One axis of an axis-aligned copy: texels [s0, s1) of a texture `texels` wide lie over device
// [d0, d1) (ascending); [c0, c1) is the clip. The quad's edges are snapped to pixels first, so a
// quad draws the same pixels whether or not it is cut. Minified or 1:1, a cut texel range is
// rounded (under half a pixel off). Returns 0 when nothing shows, -1 when whole texels cannot
// express the cut (magnified and cut inside a texel).
int axisCopy(double s0, double s1, double d0, double d1, int c0, int c1, int texels, Span& out) {
  // Snapping the full quad before clipping fixes the scale k from its uncut edges. Ten texels over
  // pixels 0..20 give k = 2; a clip starting at 4 begins at texel 2, while one starting at 5
  // begins at texel 2.5 and returns -1.
  const double q0 = snap(d0), q1 = snap(d1);
  // Written as negations so that a NaN edge also counts as nothing to draw.
  if (!(q1 > q0) || !(s1 > s0)) return 0;
  const double v0 = std::max(q0, double(c0)), v1 = std::min(q1, double(c1));
  if (!(v1 > v0)) return 0;
  const double k = (q1 - q0) / (s1 - s0);  // pixels per texel
  const double a = s0 + (v0 - q0) / k, b = s0 + (v1 - q0) / k;
  double t0 = std::round(a), t1 = std::round(b);
  // When magnified, one texel spans several pixels, so rounding the cut would visibly shift the
  // picture. The small tolerances let 1:1 copies and cuts that differ from a whole texel only by
  // rounding error through.
  if (k > 1 + 1e-9 && (std::abs(a - t0) > 1e-6 || std::abs(b - t1) > 1e-6)) return -1;
  // A strongly minified sliver can round to an empty texel range although it covers pixels; it
  // then shows one texel.
  if (t1 <= t0) t1 = t0 + 1;
  // Keeps at least one texel and stays inside the texture even when rounding lands on its far
  // edge.
  const int i0 = std::clamp(static_cast<int>(t0), 0, texels - 1);
  const int i1 = std::clamp(static_cast<int>(t1), i0 + 1, texels);
  out = {i0, i1, static_cast<int>(v0), static_cast<int>(v1)};
  return 1;
}

// Sutherland–Hodgman: clips a convex polygon to one side of an axis-aligned line.
// keep(p) tells the inside; cross(a, b) is where the edge a-b meets the line.
template <class Keep, class Cross>
int clipSide(const Point* in, int n, Point* out, Keep keep, Cross cross) {
  // Walks the edges in order and emits each kept corner plus a crossing wherever an edge changes
  // sides. A convex polygon gains at most one corner per call. The output must be a different
  // array from the input, which is still being read.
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

// Clips in place to a rectangle and returns the new corner count; under 3 means nothing is left.
// The caller's array needs room for growth: a quad can reach 8 corners after four sides. The
// passes alternate between the two arrays, and their even number leaves the result in poly.
int clipPolygon(Point* poly, int n, double x0, double y0, double x1, double y1) {
  Point tmp[16];
  const auto atX = [](double x) {
    return [x](const Point& a, const Point& b) {
      // The division is by a nonzero length, because clipSide asks for a crossing only when the
      // two ends lie on different sides of the line.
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

// Fits the stage into the output at one scale for both axes and centres it. With any size zero or
// negative the box keeps its default values, which also avoids dividing by zero.
Letterbox Letterbox::fit(int stageWidth, int stageHeight, int outputWidth, int outputHeight) {
  Letterbox box;
  if (stageWidth <= 0 || stageHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return box;
  // The smaller ratio makes both sides fit. An 800 x 600 stage in 1920 x 1080 has ratios 2.4 and
  // 1.8, so it becomes 1440 x 1080 with offsetX 240 and offsetY 0.
  box.scale = std::min(double(outputWidth) / stageWidth, double(outputHeight) / stageHeight);
  // Whole pixels, so the stage's edges stay sharp (the tolerance absorbs the scale's rounding).
  box.offsetX = std::max(0.0, std::floor((outputWidth - stageWidth * box.scale) / 2 + 1e-6));
  box.offsetY = std::max(0.0, std::floor((outputHeight - stageHeight * box.scale) / 2 + 1e-6));
  return box;
}

// Keeps the renderer without owning it; it must outlive this object, whose destructor still
// destroys textures made from it. If the query fails, the members keep their initial values, and
// upload reads a maximum of 0 as no limit.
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
  if (scratch_) SDL_DestroyTexture(scratch_);
}

// Has to run before the frame's draws: they clip to the output size read here and place everything
// through this box.
void SdlDrawContext::beginFrame(const Letterbox& box, uint32_t clearArgb) {
  box_ = box;
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Records what the renderer was just told, since setClip skips calls that match this value. If
  // the two drifted apart, later draws would use a stale clip.
  sdlClip_ = {0, 0, outputWidth_, outputHeight_};
  // The clear colour is packed as alpha, red, green, blue from the top byte down.
  SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(clearArgb >> 16), static_cast<uint8_t>(clearArgb >> 8),
                         static_cast<uint8_t>(clearArgb), static_cast<uint8_t>(clearArgb >> 24));
  SDL_RenderClear(renderer_);
}

// Advances the clock that lastUsed is measured against, and sweeps the caches on every 32nd frame
// only. An unused entry can therefore stay somewhat longer than kKeepFrames.
void SdlDrawContext::endFrame() {
  ++frame_;
  if (frame_ % 32 != 0) return;
  std::erase_if(cache_, [&](auto& item) {
    if (frame_ - item.second.lastUsed <= kKeepFrames) return false;
    // The texture is released by hand before its entry goes; the map holds just a raw pointer to
    // it.
    SDL_DestroyTexture(item.second.texture);
    return true;
  });
  std::erase_if(pixels_, [&](const auto& item) { return frame_ - item.second.lastUsed > kKeepFrames; });
}

// Textures ----------------------------------------------------------------------------------------

SdlDrawContext::Entry* SdlDrawContext::texture(const BitmapData& bitmap, bool silhouette) {
  // The low bit separates a bitmap's two textures: id 5 uses key 10 for its colours and key 11 for
  // its white silhouette.
  const uint64_t key = (bitmap.id() << 1) | (silhouette ? 1 : 0);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, Entry{}).first;
  Entry& e = it->second;
  // Marked before the early return, so that cache hits also keep the entry from being swept by
  // endFrame.
  e.lastUsed = frame_;
  if (e.texture && e.version == bitmap.version()) return &e;
  if (!upload(e, bitmap, silhouette)) {
    // A failed upload leaves no half-filled entry behind, and the next draw of this bitmap tries
    // again from the start. The texture may still exist here, for example when only the pixel
    // transfer failed.
    if (e.texture) SDL_DestroyTexture(e.texture);
    cache_.erase(it);
    return nullptr;
  }
  return &e;
}

// Fills the entry's texture from the bitmap, reusing it while the size is unchanged. On false the
// entry may hold a texture with outdated contents, which texture() then discards.
bool SdlDrawContext::upload(Entry& e, const BitmapData& bitmap, bool silhouette) {
  const int w = bitmap.width(), h = bitmap.height();
  if ((maxTextureWidth_ > 0 && w > maxTextureWidth_) || (maxTextureHeight_ > 0 && h > maxTextureHeight_)) {
    // One flag serves all bitmaps, so the message appears once per context rather than in every
    // frame.
    if (!warnedTooLarge_) {
      std::cerr << "render: a " << w << " x " << h << " bitmap is larger than the renderer's textures ("
                << maxTextureWidth_ << " x " << maxTextureHeight_ << "); not drawn\n";
      warnedTooLarge_ = true;
    }
    return false;
  }
  if (!e.texture || e.width != w || e.height != h) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!e.texture) {
      std::cerr << "render: cannot create a " << w << " x " << h << " texture: " << SDL_GetError() << "\n";
      return false;
    }
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.width = w;
    e.height = h;
  }
  // Straight alpha: a fully transparent texel takes the colour of a drawn neighbour, so that
  // linear filtering fades edges to their own colour instead of to black.
  const uint8_t* px = bitmap.rgba();
  const auto at = [&](int x, int y) {
    return px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  };
  // Returns the colour of the first neighbour with any alpha, searching from the top left, or
  // black if there is none. The top byte stays 0, so the texel itself remains transparent.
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
  // The staging buffer is a member, so its memory is reused from one upload to the next.
  upload_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = upload_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = at(x, y);
      const uint32_t a = p[3];
      // A single texel below 255 clears this for good. The draw paths turn blending off only for
      // opaque textures.
      opaque = opaque && a == 255;
      uint32_t rgb;
      if (silhouette) {
        // White with the bitmap's own alpha: tinted with the colour offset and drawn additively,
        // it adds that offset only where the bitmap has coverage.
        rgb = 0xFFFFFF;
      } else if (a == 0) {
        rgb = bled(x, y);
      } else {
        rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      }
      row[x] = (a << 24) | rgb;
    }
  }
  if (SDL_UpdateTexture(e.texture, nullptr, upload_.data(), w * 4) != 0) {
    std::cerr << "render: cannot upload a texture: " << SDL_GetError() << "\n";
    return false;
  }
  // Version and opacity are recorded only after the transfer succeeded, so a failure can never
  // pass for current content.
  e.opaque = opaque;
  e.version = bitmap.version();
  return true;
}

// Cached data for the software sampler. A caller that does not ask for premultiplied pixels gets
// just the opacity flag for certain, and argb may be empty; the sampler then reads the bitmap
// itself.
SdlDrawContext::Pixels& SdlDrawContext::pixels(const BitmapData& bitmap, bool premultiplied) {
  Pixels& p = pixels_[bitmap.id()];
  p.lastUsed = frame_;
  // A premultiplied entry also serves a request without that need, but not the other way round.
  if (p.version == bitmap.version() && (p.premultiplied || !premultiplied)) return p;
  const std::size_t n = static_cast<std::size_t>(bitmap.width()) * static_cast<std::size_t>(bitmap.height());
  const uint8_t* px = bitmap.rgba();
  bool opaque = true;
  // Stops at the first texel that is not opaque, as the answer is then settled.
  for (std::size_t i = 0; i < n && opaque; ++i) opaque = px[i * 4 + 3] == 255;
  p.opaque = opaque;
  p.premultiplied = premultiplied;
  p.argb.clear();
  if (premultiplied) {
    p.argb.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const uint32_t a = px[i * 4 + 3];
      // Rounds to the nearest step: colour 200 at alpha 128 becomes 25727 / 255 = 100.
      const auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      p.argb[i] = (a << 24) | (pm(px[i * 4]) << 16) | (pm(px[i * 4 + 1]) << 8) | pm(px[i * 4 + 2]);
    }
  }
  p.version = bitmap.version();
  return p;
}

// Sets the renderer's clip only when it differs from the last one. Any other code that changes the
// renderer's clip must update sdlClip_ as beginFrame does. The rectangle is half-open, so its size
// is a plain difference.
void SdlDrawContext::setClip(const IntRect& clip) {
  if (clip == sdlClip_) return;
  const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
  SDL_RenderSetClipRect(renderer_, &r);
  sdlClip_ = clip;
}

// Drawing -----------------------------------------------------------------------------------------

Rect SdlDrawContext::visibleArea() const {
  if (outputWidth_ <= 0 || outputHeight_ <= 0) return kUnclipped;  // no frame begun yet
  return box_.visibleStage(outputWidth_, outputHeight_);
}

void SdlDrawContext::drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                                const ColorTransform& color, const Rect& clip) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0 || src.isEmpty()) return;
  // Tests the rounded alpha, so a draw too faint to reach one step in 255 costs nothing. Colour
  // offsets are scaled by alpha too and would not show either.
  if (to8(alpha * color.alphaMultiplier) == 0) return;
  // Goes from bitmap to stage to device pixels; every path below works in device pixels. The
  // determinant must be nonzero because the triangle and sampler paths invert this matrix.
  Matrix m = toStage.then(box_.matrix());
  if (!finite(m) || !std::isfinite(m.determinant()) || m.determinant() == 0) return;

  // The clip in device pixels, inside the output.
  const Rect dc = box_.matrix().applyRect(clip).intersection(
      {0, 0, static_cast<double>(outputWidth_), static_cast<double>(outputHeight_)});
  if (dc.isEmpty()) return;
  // The clip is snapped by the same centre rule as the quads, giving whole pixels that all paths
  // and SDL's own clip agree on.
  const IntRect ic{static_cast<int>(snap(dc.x)), static_cast<int>(snap(dc.y)), static_cast<int>(snap(dc.right())),
                   static_cast<int>(snap(dc.bottom()))};
  if (ic.x1 <= ic.x0 || ic.y1 <= ic.y0) return;

  // Wholly outside: nothing to do.
  const Rect bounds = m.applyRect(src);
  // Phrased as a negated overlap, so bounds that are not numbers are rejected too.
  if (!(bounds.right() > ic.x0 && bounds.x < ic.x1 && bounds.bottom() > ic.y0 && bounds.y < ic.y1)) return;

  // Each product is how far a side drifts across the whole quad. A b of 0.00001 over 50 texels
  // drifts 0.0005 pixels and counts as upright; over 200 texels it drifts 0.002 and does not.
  const bool axis = std::abs(m.c) * src.height <= kAxisTolerance && std::abs(m.b) * src.width <= kAxisTolerance;
  bool unit = false;
  if (axis) {
    // The leftover lean is removed exactly, since drawSampled compares the inverse's terms with
    // zero to choose its faster loop.
    m.b = m.c = 0;
    if (std::abs(std::abs(m.a) - 1) <= 1e-9 && std::abs(std::abs(m.d) - 1) <= 1e-9) {
      // 1:1: moved onto whole pixels, so every texel covers one pixel.
      unit = true;
      // The smaller of both ends is the left edge even when the quad is mirrored. An edge at 10.3
      // snaps to 10, so tx moves by -0.3.
      const double left = std::min(m.a * src.x, m.a * src.right()) + m.tx;
      const double top = std::min(m.d * src.y, m.d * src.bottom()) + m.ty;
      m.tx += snap(left) - left;
      m.ty += snap(top) - top;
    }
    // A single texel has one colour everywhere, so a rectangle fill does the job without any
    // texture. A turned one falls through to the general paths.
    if (bitmap.width() == 1 && bitmap.height() == 1) {
      fillSolid(bitmap, src, m, alpha, color, ic);
      return;
    }
  }
  const bool forwards = axis && m.a > 0 && m.d > 0;
  // Multipliers above 1 are kept from the copy here because texture modulation stops at 255,
  // whereas Shade can brighten.
  if (software_) {
    // SDL's blitters copy, scale and modulate as fast as the sampler; they cannot mirror,
    // turn, add offsets in the same pass or cut a magnified texel.
    if (forwards && !color.hasOffset() && color.redMultiplier <= 1 && color.greenMultiplier <= 1 &&
        color.blueMultiplier <= 1 && drawCopy(bitmap, src, m, alpha, color, ic)) {
      return;
    }
    drawSampled(bitmap, src, m, unit, alpha, color, ic);
    return;
  }
  // drawCopy returns false only when whole texels cannot express the cut; the triangles can, as
  // they take fractional texture coordinates.
  if (forwards && drawCopy(bitmap, src, m, alpha, color, ic)) return;
  drawGeometry(bitmap, src, m, alpha, color, ic);
}

void SdlDrawContext::fillSolid(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha,
                               const ColorTransform& color, const IntRect& clip) {
  const Rect r = m.applyRect(src);
  // Clamping comes before the cast because a hugely scaled quad can have edges beyond the range of
  // int. The lower bound of -1 lies left of any clip, which starts at 0 or later.
  const int x0 = std::max(clip.x0, static_cast<int>(std::clamp(snap(r.x), -1.0, double(clip.x1))));
  const int x1 = std::min(clip.x1, static_cast<int>(std::clamp(snap(r.right()), -1.0, double(clip.x1))));
  const int y0 = std::max(clip.y0, static_cast<int>(std::clamp(snap(r.y), -1.0, double(clip.y1))));
  const int y1 = std::min(clip.y1, static_cast<int>(std::clamp(snap(r.bottom()), -1.0, double(clip.y1))));
  if (x1 <= x0 || y1 <= y0) return;
  const uint32_t p = bitmap.getPixel32(0, 0);
  // The whole colour transform is applied once here, so the fill itself needs no modulation and no
  // second pass for offsets.
  const uint32_t c = Shade(color, to8(alpha * color.alphaMultiplier))((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, p >> 24);
  const uint8_t a = static_cast<uint8_t>(c >> 24);
  if (a == 0) return;
  setClip(clip);
  SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), a);
  const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(renderer_, &rect);
}

// True means the draw is dealt with, even if nothing showed; false asks the caller to take another
// path and is returned before anything is drawn. The matrix must be upright and unmirrored, as
// axisCopy expects ascending edges.
bool SdlDrawContext::drawCopy(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha,
                              const ColorTransform& color, const IntRect& clip) {
  Span xs{}, ys{};
  const int rx = axisCopy(src.x, src.right(), m.a * src.x + m.tx, m.a * src.right() + m.tx, clip.x0, clip.x1,
                          bitmap.width(), xs);
  if (rx < 0) return false;
  const int ry = rx == 0 ? 0
                         : axisCopy(src.y, src.bottom(), m.d * src.y + m.ty, m.d * src.bottom() + m.ty, clip.y0,
                                    clip.y1, bitmap.height(), ys);
  if (ry < 0) return false;
  if (rx == 0 || ry == 0) return true;
  const SDL_Rect s{xs.t0, ys.t0, xs.t1 - xs.t0, ys.t1 - ys.t0};
  const SDL_FRect d{float(xs.p0), float(ys.p0), float(xs.p1 - xs.p0), float(ys.p1 - ys.p0)};
  const uint8_t a = to8(alpha * color.alphaMultiplier);
  Entry* e = texture(bitmap, false);
  // Without a texture the draw is given up and still counts as handled, so no other path is tried.
  if (!e) return true;
  setClip(clip);
  // The cached texture keeps its modulation and blend mode between draws, so all of them are set
  // each time.
  SDL_SetTextureColorMod(e->texture, to8(color.redMultiplier), to8(color.greenMultiplier), to8(color.blueMultiplier));
  SDL_SetTextureAlphaMod(e->texture, a);
  SDL_SetTextureBlendMode(e->texture, e->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(renderer_, e->texture, &s, &d);
  // Offsets need a second pass because modulation can only multiply. The additive blend puts
  // offset times alpha on top of the first pass; an offset of 51 tints the silhouette with 51.
  if (color.hasOffset()) {
    if (Entry* white = texture(bitmap, true)) {
      SDL_SetTextureColorMod(white->texture, to8(color.redOffset / 255), to8(color.greenOffset / 255),
                             to8(color.blueOffset / 255));
      SDL_SetTextureAlphaMod(white->texture, a);
      SDL_SetTextureBlendMode(white->texture, SDL_BLENDMODE_ADD);
      SDL_RenderCopyF(renderer_, white->texture, &s, &d);
    }
  }
  return true;
}

// Draws a quad of any orientation as triangles, cut to the clip beforehand, with the colour
// carried by the vertices.
void SdlDrawContext::drawGeometry(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha,
                                  const ColorTransform& color, const IntRect& clip) {
  Point poly[16] = {m.apply({src.x, src.y}), m.apply({src.right(), src.y}), m.apply({src.right(), src.bottom()}),
                    m.apply({src.x, src.bottom()})};
  const int n = clipPolygon(poly, 4, clip.x0, clip.y0, clip.x1, clip.y1);
  if (n < 3) return;
  const Matrix inv = m.inverted();
  const double w = bitmap.width(), h = bitmap.height();
  vertices_.clear();
  indices_.clear();
  for (int i = 0; i < n; ++i) {
    // The map is affine, so running corners made by the clipping back through the inverse gives
    // their exact place in the bitmap; nothing has to be interpolated along the edges.
    const Point t = inv.apply(poly[i]);
    SDL_Vertex vx{};
    vx.position = {float(poly[i].x), float(poly[i].y)};
    // Texture coordinates run from 0 to 1, and the clamp removes the tiny overshoot the inverse
    // can leave at the borders.
    vx.tex_coord = {float(std::clamp(t.x / w, 0.0, 1.0)), float(std::clamp(t.y / h, 0.0, 1.0))};
    vertices_.push_back(vx);
  }
  // A fan from corner 0 covers a convex polygon: five corners give (0,1,2), (0,2,3) and (0,3,4).
  for (int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {0, i, i + 1});
  const uint8_t a = to8(alpha * color.alphaMultiplier);
  // Both passes share the geometry and differ in texture, colour and blend. Texture modulation is
  // reset to neutral because drawCopy may have left its own values on the same texture, and they
  // would multiply with the vertex colours.
  const auto pass = [&](Entry& e, SDL_Color c, SDL_BlendMode blend) {
    for (auto& vx : vertices_) vx.color = c;
    SDL_SetTextureColorMod(e.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e.texture, 255);
    SDL_SetTextureBlendMode(e.texture, blend);
    SDL_RenderGeometry(renderer_, e.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  };
  Entry* e = texture(bitmap, false);
  if (!e) return;
  setClip(clip);
  pass(*e, {to8(color.redMultiplier), to8(color.greenMultiplier), to8(color.blueMultiplier), a},
       e->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (color.hasOffset()) {
    if (Entry* white = texture(bitmap, true)) {
      pass(*white, {to8(color.redOffset / 255), to8(color.greenOffset / 255), to8(color.blueOffset / 255), a},
           SDL_BLENDMODE_ADD);
    }
  }
}

// The pixels whose centres lie in the quad, each sampled at its centre by the inverse map: the
// nearest texel at 1:1, else bilinear between the four around it (premultiplied, the quad's
// texels repeated at its edges). Rows step in 16.16 fixed point.
void SdlDrawContext::drawSampled(const BitmapData& bitmap, const Rect& src, const Matrix& m, bool exactTexels,
                                 double alpha, const ColorTransform& color, const IntRect& clip) {
  const Rect bounds = m.applyRect(src);
  const int x0 = std::max(clip.x0, static_cast<int>(std::clamp(snap(bounds.x), -1.0, double(clip.x1))));
  const int x1 = std::min(clip.x1, static_cast<int>(std::clamp(snap(bounds.right()), -1.0, double(clip.x1))));
  const int y0 = std::max(clip.y0, static_cast<int>(std::clamp(snap(bounds.y), -1.0, double(clip.y1))));
  const int y1 = std::min(clip.y1, static_cast<int>(std::clamp(snap(bounds.bottom()), -1.0, double(clip.y1))));
  if (x1 <= x0 || y1 <= y0) return;
  const int w = x1 - x0, h = y1 - y0;
  // The scratch texture only grows, and starts at least as large as the output, so that most draws
  // find it big enough.
  if (!scratch_ || w > scratchWidth_ || h > scratchHeight_) {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratchWidth_ = std::max({w, scratchWidth_, outputWidth_});
    scratchHeight_ = std::max({h, scratchHeight_, outputHeight_});
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, scratchWidth_,
                                 scratchHeight_);
    if (!scratch_) {
      std::cerr << "render: cannot create the sampling texture: " << SDL_GetError() << "\n";
      // Forgets the failed size, so the next attempt is not forced to ask for it again.
      scratchWidth_ = scratchHeight_ = 0;
      return;
    }
  }
  // Exact draws take straight texels from the bitmap and need only the opacity flag; blending
  // between texels needs premultiplied ones, or transparent texels would bleed their colour.
  const Pixels& px = pixels(bitmap, !exactTexels);
  const SDL_Rect area{0, 0, w, h};
  void* out = nullptr;
  int pitch = 0;
  // Locked memory does not promise to hold the earlier contents, so every pixel that is later
  // copied out must be written below.
  if (SDL_LockTexture(scratch_, &area, &out, &pitch) != 0) return;

  const Shade shade(color, to8(alpha * color.alphaMultiplier));
  const Matrix inv = m.inverted();
  const int bw = bitmap.width();
  // The texels that src touches, as inclusive limits: 2.5 to 7.2 gives 2 to 7. Clamping to them
  // keeps neighbouring pictures in a shared bitmap out of the edges.
  const int tx0 = std::clamp(static_cast<int>(std::floor(src.x)), 0, bw - 1);
  const int tx1 = std::clamp(static_cast<int>(std::ceil(src.right())) - 1, tx0, bw - 1);
  const int ty0 = std::clamp(static_cast<int>(std::floor(src.y)), 0, bitmap.height() - 1);
  const int ty1 = std::clamp(static_cast<int>(std::ceil(src.bottom())) - 1, ty0, bitmap.height() - 1);
  const uint8_t* straight = bitmap.rgba();
  const auto& unpremultiply = unpremultiplyTable();
  // A bilinear sample (premultiplied) to straight colour under the colour transform.
  const auto finish = [&](uint32_t c) -> uint32_t {
    const uint32_t a = c >> 24;
    // An opaque sample with nothing to apply is already in its final form, since premultiplied and
    // straight colour are equal at full alpha.
    if (a == 255 && shade.colourless && shade.alpha == 255) return c;
    if (a == 0) return 0;
    if (a == 255) return shade((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, a);
    const uint32_t k = unpremultiply[a];
    // Multiplies by the table's 16.16 factor and rounds; the cap holds the channel to its eight
    // bits so that it cannot spill into the next one when packed.
    const auto straightChannel = [k](uint32_t pm) { return std::min(255u, (pm * k + 32768) >> 16); };
    return shade(straightChannel((c >> 16) & 0xFF), straightChannel((c >> 8) & 0xFF), straightChannel(c & 0xFF), a);
  };
  // Axis-aligned and scaled: each column's pair of texels and their mix, once for all rows.
  const bool axisAligned = !exactTexels && inv.b == 0 && inv.c == 0;
  if (axisAligned) {
    columns_.resize(static_cast<std::size_t>(w));
    for (int x = x0; x < x1; ++x) {
      // Half a texel is subtracted because texel centres lie at .5. At double size, pixel 3 maps
      // to 0.5 * 3.5 - 0.5 = 1.25, or 81920: texels 1 and 2, mixed by 64/256.
      const int64_t u = std::llround((inv.a * (x + 0.5) + inv.tx - 0.5) * 65536);
      columns_[static_cast<std::size_t>(x - x0)] = {static_cast<uint32_t>(std::clamp<int64_t>(u >> 16, tx0, tx1)),
                                                     static_cast<uint32_t>(std::clamp<int64_t>((u >> 16) + 1, tx0, tx1)),
                                                     static_cast<uint32_t>((u >> 8) & 0xFF)};
    }
  }
  const Column* columns = columns_.data();
  // The pixels of each row whose centres lie in the quad.
  spans_.resize(static_cast<std::size_t>(h));
  // Both texture coordinates change linearly along a row, so the pixels inside the quad form one
  // run, found by narrowing the row once for u and once for v.
  for (int y = y0; y < y1; ++y) {
    const double yc = y + 0.5;
    double lo = x0, hi = x1;
    within(inv.a, inv.a * 0.5 + inv.c * yc + inv.tx, src.x, src.right(), lo, hi);
    within(inv.b, inv.b * 0.5 + inv.d * yc + inv.ty, src.y, src.bottom(), lo, hi);
    const int xl = static_cast<int>(std::clamp(lo, double(x0), double(x1)));
    // The end is never before the start, so an empty row has equal ends, which the loops below
    // rely on.
    spans_[static_cast<std::size_t>(y - y0)] = {xl, std::max(xl, static_cast<int>(std::clamp(hi, double(x0), double(x1))))};
  }
  // Bands of rows, each copied over the union of its rows' spans: a turned quad leaves little
  // of its bounding box for SDL to blend.
  constexpr int kBandRows = 16;
  bands_.clear();
  for (int b0 = y0; b0 < y1; b0 += kBandRows) {
    // The range starts inside out, with x1 as its left and x0 as its right, so the first row that
    // has pixels sets both ends.
    Band band{b0, std::min(y1, b0 + kBandRows), x1, x0, true};
    for (int y = band.y0; y < band.y1; ++y) {
      const auto [xl, xr] = spans_[static_cast<std::size_t>(y - y0)];
      if (xr > xl) {
        band.x0 = std::min(band.x0, xl);
        band.x1 = std::max(band.x1, xr);
      }
    }
    // A second loop is needed because the union is known only after all rows were seen. One row
    // that falls short of it, or is empty, marks the band as not covered.
    for (int y = band.y0; y < band.y1; ++y) {
      const auto [xl, xr] = spans_[static_cast<std::size_t>(y - y0)];
      band.covered = band.covered && xl == band.x0 && xr == band.x1;
    }
    if (band.x1 > band.x0) bands_.push_back({band.y0, band.y1, band.x0, band.x1, band.covered});
  }

  for (const auto& band : bands_) {
    for (int y = band.y0; y < band.y1; ++y) {
      // The pitch is SDL's row length in bytes and may exceed the width, so rows are reached
      // through it.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(y - y0) * pitch);
      const auto at = [&](int x) { return row + (x - x0); };
      const auto [xl, xr] = spans_[static_cast<std::size_t>(y - y0)];
      // Pixels of the band beside the row's run are set to transparent, because the band is copied
      // as a full rectangle. For an empty row these two fills together clear it all.
      std::fill(at(band.x0), at(std::max(band.x0, xl)), 0u);
      std::fill(at(std::min(std::max(xr, band.x0), band.x1)), at(band.x1), 0u);
      if (xr <= xl) continue;
      // u and v at the centre of pixel x are ur + inv.a x and vr + inv.b x.
      const double yc = y + 0.5;
      const double ur = inv.a * 0.5 + inv.c * yc + inv.tx, vr = inv.b * 0.5 + inv.d * yc + inv.ty;
      uint32_t* dst = at(xl);
      if (exactTexels) {
        // At 1:1 the inverse scale is 1 or -1, so a mirrored quad simply walks its texels
        // backwards.
        const int step = inv.a > 0 ? 1 : -1;
        int tx = static_cast<int>(std::floor(ur + inv.a * xl));
        const int ty = std::clamp(static_cast<int>(std::floor(vr)), ty0, ty1);
        const uint8_t* line = straight + static_cast<std::size_t>(ty) * static_cast<std::size_t>(bw) * 4;
        for (int x = xl; x < xr; ++x, tx += step) {
          // The clamp catches a coordinate that rounding pushed just past the quad's first or last
          // texel.
          const uint8_t* p = line + static_cast<std::size_t>(std::clamp(tx, tx0, tx1)) * 4;
          *dst++ = shade(p[0], p[1], p[2], p[3]);
        }
        continue;
      }
      const uint32_t* texels = px.argb.data();
      if (axisAligned) {
        // Columns were worked out once for the quad; the row is one pair of texel rows.
        const int64_t v = std::llround((vr - 0.5) * 65536);
        // The vertical mix is the same for the entire row, as v does not depend on x when the quad
        // is upright.
        const uint32_t fy = static_cast<uint32_t>((v >> 8) & 0xFF);
        const uint32_t* row0 = texels + static_cast<std::size_t>(std::clamp<int64_t>(v >> 16, ty0, ty1)) * static_cast<std::size_t>(bw);
        const uint32_t* row1 = texels + static_cast<std::size_t>(std::clamp<int64_t>((v >> 16) + 1, ty0, ty1)) * static_cast<std::size_t>(bw);
        for (int x = xl; x < xr; ++x) {
          const Column& col = columns[x - x0];
          *dst++ = finish(mix(mix(row0[col.c0], row0[col.c1], col.f), mix(row1[col.c0], row1[col.c1], col.f), fy));
        }
        continue;
      }
      // On a turned quad both coordinates move with each pixel, so u and v are stepped together by
      // fixed amounts.
      const int64_t du = std::llround(inv.a * 65536), dv = std::llround(inv.b * 65536);
      int64_t u = std::llround((ur + inv.a * xl - 0.5) * 65536), v = std::llround((vr + inv.b * xl - 0.5) * 65536);
      // Handles pixels near the quad's border, where some of the four texels fall outside and the
      // nearest edge texel stands in. It advances u, v and dst by reference, so successive calls
      // carry on where the last loop stopped.
      const auto clamped = [&](int from, int to) {
        for (int x = from; x < to; ++x, u += du, v += dv) {
          const int64_t iu = u >> 16, iv = v >> 16;
          const auto fx = static_cast<uint32_t>((u >> 8) & 0xFF), fy = static_cast<uint32_t>((v >> 8) & 0xFF);
          const auto c0 = static_cast<std::size_t>(std::clamp<int64_t>(iu, tx0, tx1));
          const auto c1 = static_cast<std::size_t>(std::clamp<int64_t>(iu + 1, tx0, tx1));
          const std::size_t r0 = static_cast<std::size_t>(std::clamp<int64_t>(iv, ty0, ty1)) * static_cast<std::size_t>(bw);
          const std::size_t r1 = static_cast<std::size_t>(std::clamp<int64_t>(iv + 1, ty0, ty1)) * static_cast<std::size_t>(bw);
          *dst++ = finish(mix(mix(texels[r0 + c0], texels[r0 + c1], fx), mix(texels[r1 + c0], texels[r1 + c1], fx), fy));
        }
      };
      // Where all four texels lie inside (with a margin for the fixed-point steps), no clamping.
      double il = xl, ir = xr;
      // The upper limit is the last texel itself, not one past it, because each sample also reads
      // the texel to the right and the one below.
      within(inv.a, ur - 0.5, tx0 + 0.01, tx1 - 0.01, il, ir);
      within(inv.b, vr - 0.5, ty0 + 0.01, ty1 - 0.01, il, ir);
      const int inner0 = static_cast<int>(std::clamp(il, double(xl), double(xr)));
      const int inner1 = std::max(inner0, static_cast<int>(std::clamp(ir, double(xl), double(xr))));
      // The three stretches must run left to right without gaps, as they share the running u, v
      // and dst.
      clamped(xl, inner0);
      for (int x = inner0; x < inner1; ++x, u += du, v += dv) {
        const uint32_t* r0 = texels + static_cast<std::size_t>(v >> 16) * static_cast<std::size_t>(bw);
        const uint32_t* r1 = r0 + bw;
        const auto c = static_cast<std::size_t>(u >> 16);
        const auto fx = static_cast<uint32_t>((u >> 8) & 0xFF), fy = static_cast<uint32_t>((v >> 8) & 0xFF);
        *dst++ = finish(mix(mix(r0[c], r0[c + 1], fx), mix(r1[c], r1[c + 1], fx), fy));
      }
      clamped(inner1, xr);
    }
  }
  // Unlocking hands the written pixels to the texture, so it has to happen before the copies.
  SDL_UnlockTexture(scratch_);
  setClip(clip);
  for (const auto& band : bands_) {
    // Blending is skipped only if every pixel of the band is certain to be opaque. Otherwise the
    // cleared pixels beside a run would overwrite what is already on screen.
    const bool solid = band.covered && px.opaque && shade.alpha == 255;
    SDL_SetTextureBlendMode(scratch_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The scratch texture's corner stands for device pixel (x0, y0), so the source is shifted by
    // that much and keeps the same size: a 1:1 copy.
    const SDL_Rect from{band.x0 - x0, band.y0 - y0, band.x1 - band.x0, band.y1 - band.y0};
    const SDL_Rect to{band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0};
    SDL_RenderCopy(renderer_, scratch_, &from, &to);
  }
}

}  // namespace pf::sdl
