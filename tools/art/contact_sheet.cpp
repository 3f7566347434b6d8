// contact_sheet <out.png> [art directory]
//
// Renders every symbol of the art manifest into one PNG: a grid of cells, each with the
// symbol on a checkerboard (so transparent parts show), scaled to fit, with its name and kind
// beneath. Clips show frame 1 with their own visibility and position set aside, so a clip that
// parks itself off-screen on frame 1 still shows. Uses the headless back end: no window.
// Exits with 1 when the manifest has errors (the sheet is still written), 2 on bad usage.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "platform/ArtLibrary.h"
#include "platform/Runtime.h"
#include "platform/Shape.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/sdl/Headless.h"

namespace {

constexpr int kMaxSide = 8192;
constexpr double kCaption = 40;  // below each picture
constexpr double kPad = 8;

std::shared_ptr<pf::Shape> checkerboard(double x, double y, double size) {
  auto s = pf::make<pf::Shape>();
  s->addRect({x, y, size, size}, 0xFFFFFFFF);
  const double tile = 10;
  for (int ty = 0; ty * tile < size; ++ty) {
    for (int tx = 0; tx * tile < size; ++tx) {
      if ((tx + ty) % 2) {
        s->addRect({x + tx * tile, y + ty * tile, std::min(tile, size - tx * tile), std::min(tile, size - ty * tile)},
                   0xFFE0E0E0);
      }
    }
  }
  return s;
}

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

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: contact_sheet <out.png> [art directory]\n";
    return 2;
  }
  const std::string out = argv[1];
  const std::string dir = argc > 2 ? argv[2] : pf::ArtLibrary::defaultDirectory();

  pf::ArtLibrary library;
  const bool clean = library.load(dir);
  const auto& names = library.symbols();
  if (names.empty()) {
    std::cerr << "contact_sheet: the manifest in " << dir << " holds no symbol\n";
    return 1;
  }

  // Cells as large as the sheet allows, up to 220 px of picture.
  const int n = static_cast<int>(names.size());
  const int columns = std::clamp(static_cast<int>(std::ceil(std::sqrt(n * 1.5))), 1, std::min(n, 24));
  const int rows = (n + columns - 1) / columns;
  const double cellW = std::clamp(std::floor(kMaxSide / double(columns)), 64.0, 220.0 + 2 * kPad);
  const double picture = cellW - 2 * kPad;
  const double cellH = std::min(picture + kCaption + 2 * kPad, std::floor(kMaxSide / double(rows)));
  const int width = static_cast<int>(cellW * columns), height = static_cast<int>(cellH * rows);

  auto stage = std::make_shared<pf::Stage>(width, height);
  for (int i = 0; i < n; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    const double x = (i % columns) * cellW + kPad, y = (i / columns) * cellH + kPad;
    stage->addChild(checkerboard(x, y, picture));

    std::string kind;
    if (auto obj = library.createObject(name)) {
      if (auto clip = std::dynamic_pointer_cast<pf::MovieClip>(obj)) {
        clip->stop();
        clip->setVisible(true);
        clip->setPosition(0, 0);
        kind = "clip · " + std::to_string(clip->totalFrames()) + (clip->totalFrames() == 1 ? " frame" : " frames");
      } else if (auto bmp = library.bitmap(name)) {
        kind = "bitmap · " + std::to_string(bmp->width()) + "×" + std::to_string(bmp->height());
      }
      // Fit the symbol's bounds (hidden parts included) into the picture area, centred.
      auto holder = pf::make<pf::Sprite>();
      holder->addChild(obj);
      const pf::Rect b = obj->getBounds(holder.get());
      if (!b.isEmpty()) {
        const double scale = std::min({2.0, picture / b.width, picture / b.height});
        holder->setScale(scale);
        holder->setPosition(x + (picture - b.width * scale) / 2 - b.x * scale,
                            y + (picture - b.height * scale) / 2 - b.y * scale);
      }
      stage->addChild(holder);
    }
    stage->addChild(caption(name, x - kPad + 2, y + picture + 2, cellW - 4, 15, 0x202020));
    stage->addChild(caption(kind, x - kPad + 2, y + picture + 21, cellW - 4, 12, 0x606060));
  }

  pf::sdl::HeadlessBackend backend(width, height, 0xFFF4F4F4);
  backend.render(*stage);
  if (!backend.savePng(out)) return 1;
  std::cout << "contact_sheet: " << n << " symbols in " << columns << " x " << rows << " cells, " << width << " x "
            << height << " px: " << out << "\n";
  return clean ? 0 : 1;
}
