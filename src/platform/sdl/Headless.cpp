/*
 * Renders the stage into a surface in memory and reads the result back. The constructor builds a
 * chain of surface, software renderer and draw context, through which render draws one letterboxed
 * frame. The pixel, snapshot and PNG readers take their data from that same surface, so they give
 * whatever the last render left there.
 */
#include "platform/sdl/Headless.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/DisplayWalk.h"
#include "platform/Runtime.h"
#include "platform/Stage.h"
#include "platform/sdl/PngWrite.h"

namespace pf::sdl {

HeadlessBackend::HeadlessBackend(int width, int height, uint32_t clearArgb)
    : width_(std::max(1, width)), height_(std::max(1, height)), clear_(clearArgb) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw std::runtime_error(std::string("headless: cannot create the surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // The destructor does not run when a constructor throws, so the surface is freed here.
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("headless: cannot create the software renderer: ") + SDL_GetError());
  }
  context_ = std::make_unique<SdlDrawContext>(renderer_);
}

HeadlessBackend::~HeadlessBackend() {
  // The hook captures this object and must not outlive it. The rest goes in reverse order of
  // creation, because the context was made on the renderer and the renderer draws into the
  // surface.
  if (hooked_) runtime().setDrawHook(nullptr);
  context_.reset();
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void HeadlessBackend::render(Stage& stage) {
  box_ = Letterbox::fit(stage.stageWidth(), stage.stageHeight(), width_, height_);
  context_->beginFrame(box_, clear_);
  drawStage(stage, *context_);
  context_->endFrame();
  // SDL may hold draw commands in a queue; the flush carries them out before the surface is read.
  SDL_RenderFlush(renderer_);
}

uint32_t HeadlessBackend::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Rows lie pitch bytes apart, which can be more than width times 4.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_->pitch);
  uint32_t v;
  std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 4);
  return v;  // ARGB8888 is 0xAARRGGBB in a native word
}

void HeadlessBackend::drawEachFrame(bool on) {
  hooked_ = on;
  if (on) {
    runtime().setDrawHook([this](Stage& stage) { render(stage); });
  } else {
    runtime().setDrawHook(nullptr);
  }
}

BitmapDataPtr HeadlessBackend::snapshot() const {
  auto bmp = std::make_shared<BitmapData>(width_, height_);
  uint8_t* dst = bmp->rgbaMutable();
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t v = pixel(x, y);
      uint8_t* p = dst + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
      // The word 0xFF102030 becomes the bytes 10, 20, 30, FF, as each cast keeps the low eight
      // bits.
      p[0] = static_cast<uint8_t>(v >> 16);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v);
      p[3] = static_cast<uint8_t>(v >> 24);
    }
  }
  return bmp;
}

// Straight from the surface's rows: ARGB8888 words lie in memory as B, G, R, A.
bool HeadlessBackend::savePng(const std::string& path) const {
  static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "ARGB8888 words are read as B, G, R, A bytes");
  return writePng(path, static_cast<const uint8_t*>(surface_->pixels), width_, height_,
                  static_cast<std::size_t>(surface_->pitch), PixelOrder::Bgra);
}

}  // namespace pf::sdl
