/*
 * Stores RGBA pixels and shows them as elements of the display tree. A deferred picture keeps a
 * painter in place of its pixels; the reads and writes here call paint() first, which runs that
 * painter through paintNow() once. Bitmap holds the picture by shared pointer, takes its bounds
 * from the picture's size, its hits from the picture's alpha, and passes it to the draw context.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <atomic>

namespace pf {

namespace {
std::atomic<uint64_t> nextBitmapId{1};
}

BitmapData::BitmapData(int width, int height, uint32_t fillArgb)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4),
      id_(nextBitmapId.fetch_add(1)) {
  // The vector starts out zeroed, so a fill of 0 needs no pass and leaves the version at 1.
  if (fillArgb != 0) fillRect(0, 0, width_, height_, fillArgb);
}

BitmapData::BitmapData(int width, int height, Painter paint)
    : width_(std::max(0, width)), height_(std::max(0, height)), paint_(std::move(paint)),
      id_(nextBitmapId.fetch_add(1)) {}

void BitmapData::paintNow() const {
  Painter paint = std::move(paint_);
  paint_ = nullptr;  // painted once, also when the painter reads its own pixels
  // The buffer must have its full size before the painter runs, because the painter's own writes
  // index straight into it.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
  paint(const_cast<BitmapData&>(*this));
}

uint32_t BitmapData::getPixel32(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  paint();
  const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  // Bytes 11 22 33 FF in memory (hex, R G B A) read back as 0xFF112233.
  return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  paint();
  uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
  p[0] = static_cast<uint8_t>(argb >> 16);
  p[1] = static_cast<uint8_t>(argb >> 8);
  p[2] = static_cast<uint8_t>(argb);
  p[3] = static_cast<uint8_t>(argb >> 24);
  ++version_;
}

void BitmapData::fillRect(int x, int y, int w, int h, uint32_t argb) {
  paint();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // On a bitmap 10 wide, x = -2 with w = 5 gives x0 = 0 and x1 = 3, so columns 0 to 2 are filled.
  // An empty or fully outside rectangle runs no loop, yet the version still rises.
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  const uint8_t c[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
                        static_cast<uint8_t>(argb >> 24)};
  for (int yy = y0; yy < y1; ++yy) {
    for (int xx = x0; xx < x1; ++xx) {
      std::copy(c, c + 4, &pixels_[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(xx)) * 4]);
    }
  }
  ++version_;
}

uint8_t BitmapData::alphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  paint();
  return pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4 + 3];
}

Bitmap::Bitmap(BitmapDataPtr data) : data_(std::move(data)) {}

void showCentred(Bitmap& bitmap, BitmapDataPtr picture) {
  // Must come before the move below, which empties `picture`. A 5 by 4 picture lands at (-2.5,
  // -2); null leaves the old position.
  if (picture) bitmap.setPosition(-picture->width() / 2.0, -picture->height() / 2.0);
  bitmap.setBitmapData(std::move(picture));
}

std::shared_ptr<Bitmap> showCentredIn(DisplayObjectContainer& holder, BitmapDataPtr picture) {
  holder.removeChildren();
  auto bitmap = std::make_shared<Bitmap>();
  showCentred(*bitmap, std::move(picture));
  holder.addChild(bitmap);
  return bitmap;
}

Rect Bitmap::contentBounds() const {
  if (!data_) return {};
  return {0, 0, static_cast<double>(data_->width()), static_cast<double>(data_->height())};
}

bool Bitmap::hitContent(Point local) const {
  // Negative values are refused before the casts, which cut towards zero and would turn -0.5 into
  // column 0. Points past the right or bottom edge get alpha 0 from alphaAt().
  if (!data_ || local.x < 0 || local.y < 0) return false;
  return data_->alphaAt(static_cast<int>(local.x), static_cast<int>(local.y)) > 0;
}

void Bitmap::drawContent(DrawContext& ctx, const DrawState& state) {
  if (!data_ || data_->width() == 0 || data_->height() == 0) return;
  ctx.drawBitmap(*data_, contentBounds(), state.toStage, state.alpha, state.color, state.clip);
}

}  // namespace pf
