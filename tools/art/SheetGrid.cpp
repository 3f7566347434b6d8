/*
 * Lays pictures and their captions out in a grid and renders the result offscreen to a PNG. The
 * grid is sized first, from the cell count and the layout, so that the pixel size is known before
 * the stage exists. Each cell then adds its backdrop, picture and two captions to that stage,
 * later children drawing over earlier ones. Rendering happens once, after the last cell.
 */
#include "SheetGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/sdl/Headless.h"

namespace sheet {

namespace {

constexpr int kMaxSide = 8192;
constexpr double kCaption = 40;  // below each picture
constexpr double kPad = 8;

std::shared_ptr<pf::Shape> checkerboard(double x, double y, double w, double h) {
  auto s = pf::make<pf::Shape>();
  s->addRect({x, y, w, h}, 0xFFFFFFFF);
  const double tile = 10;
  for (int ty = 0; ty * tile < h; ++ty) {
    for (int tx = 0; tx * tile < w; ++tx) {
      if ((tx + ty) % 2) {
        s->addRect({x + tx * tile, y + ty * tile, std::min(tile, w - tx * tile), std::min(tile, h - ty * tile)},
                   0xFFE0E0E0);
      }
    }
  }
  return s;
}

// The text is set before the loop because the loop measures it. The size drops by 1 until the text
// fits in w - 4 or reaches 8, so a very long caption can still be too wide.
std::shared_ptr<pf::TextField> caption(const std::string& text, double x, double y, double w, double size,
                                       uint32_t color) {
  auto f = pf::make<pf::TextField>(w, size * 1.4 + 4);
  f->setDefaultFormat({.size = size, .color = color, .align = pf::TextAlign::Center});
  f->setText(text);
  while (f->textWidth() > w - 4 && size > 8) {
    size -= 1;
    f->setDefaultFormat({.size = size});
  }
  f->setPosition(x, y);
  return f;
}

}  // namespace

bool write(const std::vector<Cell>& cells, const Layout& layout, const std::string& out, std::string& summary) {
  // Cells as large as the sheet allows, up to the layout's picture area.
  const int n = std::max(1, static_cast<int>(cells.size()));
  // 30 cells at shape 1.5 give ceil(sqrt(45)) = 7 columns and, rounding up, 5 rows. maxColumns
  // must be at least 1, or the clamp's bounds cross.
  const int columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(n * layout.shape))), 1, std::min(n, layout.maxColumns));
  const int rows = (n + columns - 1) / columns;
  // The same holds here: pictureWidth must be at least 48, so that the upper bound is not below
  // 64.
  const double cellW = std::clamp(std::floor(kMaxSide / double(columns)), 64.0, layout.pictureWidth + 2 * kPad);
  const double pictureW = cellW - 2 * kPad;
  const double pictureH = std::min(layout.pictureHeight * pictureW / layout.pictureWidth,
                                   std::floor(kMaxSide / double(rows)) - kCaption - 2 * kPad);
  const double cellH = pictureH + kCaption + 2 * kPad;
  const int width = static_cast<int>(cellW * columns), height = static_cast<int>(cellH * rows);

  auto stage = std::make_shared<pf::Stage>(width, height);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const int k = static_cast<int>(i);
    const double x = (k % columns) * cellW + kPad, y = (k / columns) * cellH + kPad;
    if (layout.checkerboard) stage->addChild(checkerboard(x, y, pictureW, pictureH));
    if (c.picture) {
      // Fit the picture's bounds (hidden parts included) into the picture area, centred.
      auto holder = pf::make<pf::Sprite>();
      holder->addChild(c.picture);
      const pf::Rect b = c.picture->getBounds(holder.get());
      // Empty bounds would make the scale divide by zero.
      if (!b.isEmpty()) {
        const double scale = std::min({2.0, pictureW / b.width, pictureH / b.height});
        holder->setScale(scale);
        // Subtracting b.x * scale cancels the picture's own offset: with b.x = -50, width 100,
        // scale 2 and pictureW 220, the holder sits at x + 110 and the left edge at x + 10.
        holder->setPosition(x + (pictureW - b.width * scale) / 2 - b.x * scale,
                            y + (pictureH - b.height * scale) / 2 - b.y * scale);
      }
      stage->addChild(holder);
    }
    stage->addChild(caption(c.title, x - kPad + 2, y + pictureH + 2, cellW - 4, 15, 0x202020));
    stage->addChild(caption(c.detail, x - kPad + 2, y + pictureH + 21, cellW - 4, 12, 0x606060));
  }

  pf::sdl::HeadlessBackend backend(width, height, 0xFFF4F4F4);
  backend.render(*stage);
  if (!backend.savePng(out)) return false;
  summary = std::to_string(cells.size()) + " cells in " + std::to_string(columns) + " x " + std::to_string(rows) + ", " +
            std::to_string(width) + " x " + std::to_string(height) + " px";
  return true;
}

}  // namespace sheet
