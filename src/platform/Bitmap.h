#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DisplayObject.h"

namespace pf {

// Pixels in straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
// `version` rises on every change so back ends know when to upload the pixels again.
//
// A deferred picture knows its size at once and paints its pixels the first time anything
// reads or writes them (drawing, a hit test, a PNG), so a picture that is made but never
// shown costs neither the painting nor the memory.
class BitmapData {
 public:
  using Painter = std::function<void(BitmapData&)>;
  BitmapData(int width, int height, uint32_t fillArgb = 0x00000000);
  // Transparent until `paint` runs on the first access to the pixels.
  BitmapData(int width, int height, Painter paint);
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the pixels exist yet (false only for a deferred picture not yet used).
  bool painted() const { return !paint_; }
  // 0xAARRGGBB; out-of-range coordinates read 0.
  uint32_t getPixel32(int x, int y) const;
  void setPixel32(int x, int y, uint32_t argb);
  void fillRect(int x, int y, int w, int h, uint32_t argb);
  uint8_t alphaAt(int x, int y) const;
  const uint8_t* rgba() const {
    paint();
    return pixels_.data();
  }
  uint8_t* rgbaMutable() {
    paint();
    ++version_;
    return pixels_.data();
  }
  uint64_t version() const { return version_; }
  void touch() { ++version_; }
  // Identity of this bitmap for texture caches (never reused during a run).
  uint64_t id() const { return id_; }

  // PNG files (read through SDL_image, written with zlib). Load gives nothing and writes the
  // reason to stderr on failure.
  static std::shared_ptr<BitmapData> loadPng(const std::string& path);
  // A PNG, JPEG or GIF (its first frame) from memory; null when the bytes are none of them.
  static std::shared_ptr<BitmapData> decodeImage(const void* bytes, std::size_t size);
  // Width and height from a PNG file's header alone; nothing when it is no PNG.
  static std::optional<std::pair<int, int>> pngSize(const std::string& path);
  bool savePng(const std::string& path) const;

 private:
  void paint() const {
    if (paint_) paintNow();
  }
  void paintNow() const;

  int width_;
  int height_;
  mutable std::vector<uint8_t> pixels_;
  mutable Painter paint_;
  uint64_t version_ = 1;
  uint64_t id_;
};
using BitmapDataPtr = std::shared_ptr<BitmapData>;

// The bytes of a PNG file of the picture; empty (reason on stderr) when encoding fails.
std::vector<uint8_t> encodePng(const BitmapData& picture);

// Shows a shared bitmap at its own pixel size, top-left at the origin.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(BitmapDataPtr data = nullptr);
  const BitmapDataPtr& bitmapData() const { return data_; }
  void setBitmapData(BitmapDataPtr d) { data_ = std::move(d); }
  // Drawn with smoothing when scaled (the back end's linear filter).
  bool smoothing = true;

  Rect contentBounds() const override;
  bool hitContent(Point local) const override;  // pixel alpha above 0
  void drawContent(DrawContext& ctx, const DrawState& state) override;

 private:
  BitmapDataPtr data_;
};

// Shows `picture` with its centre on the bitmap's parent's origin (its top-left at minus half
// its size); null shows nothing. Later calls swap the picture and centre the new one.
void showCentred(Bitmap& bitmap, BitmapDataPtr picture);
// Empties `holder` and shows `picture` centred on its origin in a bitmap of its own, which is
// returned for later swaps.
std::shared_ptr<Bitmap> showCentredIn(DisplayObjectContainer& holder, BitmapDataPtr picture);

}  // namespace pf
