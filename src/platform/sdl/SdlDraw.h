#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace pf::sdl {

// How the stage sits in an output: scaled whole and centred, margins left and right or above
// and below. Device pixels = stage units * scale + offset.
struct Letterbox {
  double scale = 1;
  double offsetX = 0;
  double offsetY = 0;

  static Letterbox fit(int stageWidth, int stageHeight, int outputWidth, int outputHeight);
  Point toStage(Point device) const { return {(device.x - offsetX) / scale, (device.y - offsetY) / scale}; }
  Point toDevice(Point stage) const { return {stage.x * scale + offsetX, stage.y * scale + offsetY}; }
  Matrix matrix() const { return {scale, 0, 0, scale, offsetX, offsetY}; }
  // The stage plane an output of this size shows, margins included (stage coordinates).
  Rect visibleStage(int outputWidth, int outputHeight) const {
    const Point a = toStage({0, 0});
    const Point b = toStage({static_cast<double>(outputWidth), static_cast<double>(outputHeight)});
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
};

// Draws the tree's textured quads through an SDL renderer (software or accelerated).
//
// Every quad is cut to the walk's clip and to the output in device space before SDL sees a
// coordinate, so coordinates stay small and exact at any zoom, and quads wholly outside cost
// nothing. A pixel is drawn when its centre lies in the quad. Quads at 1:1 scale are snapped to
// whole pixels; one-pixel bitmaps (plain rectangles) are filled.
//
// Accelerated renderers: axis-aligned quads that whole texels can express are texture copies,
// the rest (rotated, skewed, mirrored, magnified and cut inside a texel) triangle geometry with
// texture coordinates by the inverse map. Colour multipliers and alpha modulate the texture;
// positive colour offsets add a second pass of the bitmap's white silhouette tinted by the
// offset (negative offsets and multipliers above 1 are clamped there).
//
// SDL's software renderer: plain 1:1 copies go straight to SDL's blitters; every other quad is
// sampled here (bilinear when scaled, exact at any matrix, the whole colour transform applied)
// into a scratch texture the size of its visible part, which SDL then blends in one copy.
//
// Textures and sampling copies are cached per bitmap, made again when the bitmap's version
// changes, and dropped when unused for kKeepFrames frames.
class SdlDrawContext final : public DrawContext {
 public:
  static constexpr uint64_t kKeepFrames = 120;

  explicit SdlDrawContext(SDL_Renderer* renderer);
  ~SdlDrawContext() override;
  SdlDrawContext(const SdlDrawContext&) = delete;
  SdlDrawContext& operator=(const SdlDrawContext&) = delete;

  // Starts a frame: clears the whole output to `clearArgb` and maps the stage by `box`.
  void beginFrame(const Letterbox& box, uint32_t clearArgb);
  // Ends a frame: drops textures and copies unused for a while.
  void endFrame();

  void drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                  const ColorTransform& color, const Rect& clip) override;
  double deviceScale() const override { return box_.scale; }
  // The whole output, margins included, in stage coordinates.
  Rect visibleArea() const override;

  // Textures and sampling copies held.
  std::size_t cachedTextures() const { return cache_.size() + pixels_.size(); }
  bool software() const { return software_; }

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;
  };
  // A bitmap as the sampler reads it: premultiplied ARGB (made only for smooth sampling).
  struct Pixels {
    uint64_t version = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;
    bool premultiplied = false;
    std::vector<uint32_t> argb;
  };
  struct IntRect {
    int x0, y0, x1, y1;
    bool operator==(const IntRect&) const = default;
  };

  Entry* texture(const BitmapData& bitmap, bool silhouette);
  bool upload(Entry& e, const BitmapData& bitmap, bool silhouette);
  Pixels& pixels(const BitmapData& bitmap, bool premultiplied);
  void setClip(const IntRect& clip);
  void fillSolid(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha, const ColorTransform& color,
                 const IntRect& clip);
  bool drawCopy(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha, const ColorTransform& color,
                const IntRect& clip);
  void drawGeometry(const BitmapData& bitmap, const Rect& src, const Matrix& m, double alpha,
                    const ColorTransform& color, const IntRect& clip);
  void drawSampled(const BitmapData& bitmap, const Rect& src, const Matrix& m, bool exactTexels, double alpha,
                   const ColorTransform& color, const IntRect& clip);

  SDL_Renderer* renderer_;
  bool software_ = false;
  int maxTextureWidth_ = 0;
  int maxTextureHeight_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  Letterbox box_;
  IntRect sdlClip_{0, 0, 0, 0};
  uint64_t frame_ = 0;
  std::unordered_map<uint64_t, Entry> cache_;
  std::unordered_map<uint64_t, Pixels> pixels_;
  SDL_Texture* scratch_ = nullptr;
  int scratchWidth_ = 0;
  int scratchHeight_ = 0;
  std::vector<uint32_t> upload_;
  struct Column {  // a column of a scaled quad: its two texels and the mix between them
    uint32_t c0, c1, f;
  };
  std::vector<Column> columns_;
  struct Band {  // rows of a sampled quad copied together
    int y0, y1, x0, x1;
    bool covered;
  };
  std::vector<Band> bands_;
  std::vector<std::pair<int, int>> spans_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  bool warnedTooLarge_ = false;
};

}  // namespace pf::sdl
