#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Bitmap.h"
#include "platform/sdl/SdlDraw.h"

struct SDL_Surface;

namespace pf {
class Stage;
}

namespace pf::sdl {

// Draws the stage with SDL's software renderer into a surface in memory: no window and no
// video device. The stage is scaled whole into the surface like into a window. The output is
// the same for the same tree, byte for byte, on every run.
class HeadlessBackend {
 public:
  explicit HeadlessBackend(int width = 640, int height = 960, uint32_t clearArgb = 0xFF000000);
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const Letterbox& letterbox() const { return box_; }
  SdlDrawContext& context() { return *context_; }

  // Draws one frame of the stage.
  void render(Stage& stage);
  // Draws every frame the runtime steps: installs the runtime's draw hook (until `false` or
  // destruction removes it).
  void drawEachFrame(bool on = true);

  // The last frame: one pixel as 0xAARRGGBB (0 outside), a copy of it, or a PNG file.
  uint32_t pixel(int x, int y) const;
  BitmapDataPtr snapshot() const;
  bool savePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  uint32_t clear_;
  bool hooked_ = false;
  Letterbox box_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawContext> context_;
};

}  // namespace pf::sdl
