#pragma once

#include <cstdint>
#include <unordered_map>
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
};

// Draws the tree's textured quads through an SDL renderer (software or accelerated).
//
// Every quad is clipped to the walk's clip and to the output in device space before SDL sees
// a coordinate, so coordinates stay small and exact at any zoom, and quads wholly outside
// cost nothing. Axis-aligned quads (mirrored or not) are texture copies; where a magnified
// quad is cut inside a texel, it is drawn in up to three pieces per axis so that the cut
// texel lands where the matrix puts it. Rotated and skewed quads are triangle geometry.
// Colour multipliers and alpha modulate the texture; positive colour offsets add a second
// pass of the bitmap's white silhouette tinted by the offset (negative offsets and
// multipliers above 1 are clamped).
//
// Textures are cached per bitmap (and per mirrored or silhouette variant), uploaded again
// when the bitmap's version changes, and dropped when unused for kKeepFrames frames.
class SdlDrawContext final : public DrawContext {
 public:
  static constexpr uint64_t kKeepFrames = 120;

  explicit SdlDrawContext(SDL_Renderer* renderer);
  ~SdlDrawContext() override;
  SdlDrawContext(const SdlDrawContext&) = delete;
  SdlDrawContext& operator=(const SdlDrawContext&) = delete;

  // Starts a frame: clears the whole output to `clearArgb` and maps the stage by `box`.
  void beginFrame(const Letterbox& box, uint32_t clearArgb);
  // Ends a frame: drops textures unused for a while.
  void endFrame();

  void drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                  const ColorTransform& color, const Rect& clip) override;
  double deviceScale() const override { return box_.scale; }

  std::size_t cachedTextures() const { return cache_.size(); }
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
  struct Modulation {
    uint8_t r, g, b, a;
    uint8_t offR, offG, offB;
    bool hasOffset() const { return offR || offG || offB; }
  };
  struct IntRect {
    int x0, y0, x1, y1;
    bool operator==(const IntRect&) const = default;
  };

  Entry* texture(const BitmapData& bitmap, int variant);
  bool upload(Entry& e, const BitmapData& bitmap, int variant);
  void setClip(const IntRect& clip);
  void drawAxisAligned(const BitmapData& bitmap, const Rect& src, const Matrix& m, const Modulation& mod,
                       const IntRect& clip);
  void drawGeometry(const BitmapData& bitmap, const Rect& src, const Matrix& m, const Modulation& mod,
                    const IntRect& clip);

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
  std::vector<uint32_t> scratch_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  bool warnedTooLarge_ = false;
};

}  // namespace pf::sdl
