#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <iostream>

#include "platform/Bitmap.h"

namespace pf {

BitmapDataPtr BitmapData::loadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    std::cerr << "image: cannot read " << path << ": " << IMG_GetError() << "\n";
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    std::cerr << "image: cannot convert " << path << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  auto bmp = std::make_shared<BitmapData>(rgba->w, rgba->h);
  uint8_t* dst = bmp->rgbaMutable();
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return bmp;
}

bool BitmapData::savePng(const std::string& path) const {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    std::cerr << "image: cannot wrap pixels for " << path << ": " << SDL_GetError() << "\n";
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    std::cerr << "image: cannot write " << path << ": " << IMG_GetError() << "\n";
    return false;
  }
  return true;
}

}  // namespace pf
