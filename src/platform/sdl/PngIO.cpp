#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/LoadedLibrary.h"
#include "platform/sdl/PngWrite.h"

namespace pf {

namespace {

// SDL_image, opened when a picture is first decoded from a file or a page: it and the codec
// libraries behind it (JPEG, TIFF, WebP and theirs: some ten shared libraries) would otherwise
// be loaded at every start, which shows none. The functions used, by name.
struct ImageLibrary {
  decltype(&::IMG_Load) Load = nullptr;
  decltype(&::IMG_isPNG) isPNG = nullptr;
  decltype(&::IMG_isJPG) isJPG = nullptr;
  decltype(&::IMG_isGIF) isGIF = nullptr;
  decltype(&::IMG_LoadPNG_RW) LoadPNG_RW = nullptr;
  decltype(&::IMG_LoadJPG_RW) LoadJPG_RW = nullptr;
  decltype(&::IMG_LoadGIF_RW) LoadGIF_RW = nullptr;
};

// The library, loaded once; null, with the reason on stderr, when it cannot be.
const ImageLibrary* imageLibrary() {
  static const ImageLibrary* loaded = loadLibrary<ImageLibrary>(
      ROOMMATE_IMAGE_LIBRARY, {"image", "SDL_image", "pictures from files and pages are not shown"},
      [](ImageLibrary& lib, auto& find) {
        find(lib.Load, "IMG_Load");
        find(lib.isPNG, "IMG_isPNG");
        find(lib.isJPG, "IMG_isJPG");
        find(lib.isGIF, "IMG_isGIF");
        find(lib.LoadPNG_RW, "IMG_LoadPNG_RW");
        find(lib.LoadJPG_RW, "IMG_LoadJPG_RW");
        find(lib.LoadGIF_RW, "IMG_LoadGIF_RW");
      });
  return loaded;
}

// The surface as straight RGBA pixels; frees it. Null (and why on stderr) when it cannot be
// converted.
BitmapDataPtr fromSurface(SDL_Surface* loaded, const std::string& what) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    std::cerr << "image: cannot convert " << what << ": " << SDL_GetError() << "\n";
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

// The pixel size a PNG, GIF or JPEG header claims, read before decoding so that a small file
// claiming a huge picture is refused before anything is allocated for it. Null when the
// header cannot be read.
std::optional<std::pair<int64_t, int64_t>> claimedSize(const uint8_t* p, std::size_t n) {
  auto be16 = [&](std::size_t i) { return static_cast<int64_t>(p[i]) << 8 | p[i + 1]; };
  auto be32 = [&](std::size_t i) { return be16(i) << 16 | be16(i + 2); };
  if (n >= 24 && std::memcmp(p, "\x89PNG", 4) == 0) return std::pair{be32(16), be32(20)};
  if (n >= 10 && std::memcmp(p, "GIF8", 4) == 0) {
    return std::pair{static_cast<int64_t>(p[6] | p[7] << 8), static_cast<int64_t>(p[8] | p[9] << 8)};
  }
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
    for (std::size_t i = 2; i + 9 < n;) {
      if (p[i] != 0xFF) return std::nullopt;
      const uint8_t marker = p[i + 1];
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        return std::pair{be16(i + 7), be16(i + 5)};
      }
      i += 2 + static_cast<std::size_t>(be16(i + 2));
    }
  }
  return std::nullopt;
}

}  // namespace

BitmapDataPtr BitmapData::loadPng(const std::string& path) {
  const ImageLibrary* img = imageLibrary();
  if (!img) {
    std::cerr << "image: cannot read " << path << ": no SDL_image\n";
    return nullptr;
  }
  SDL_Surface* loaded = img->Load(path.c_str());
  if (!loaded) {
    std::cerr << "image: cannot read " << path << ": " << SDL_GetError() << "\n";
    return nullptr;
  }
  return fromSurface(loaded, path);
}

BitmapDataPtr BitmapData::decodeImage(const void* bytes, std::size_t size) {
  if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  constexpr int64_t kMaxSide = 4096;
  const auto claimed = claimedSize(static_cast<const uint8_t*>(bytes), size);
  if (!claimed || claimed->first <= 0 || claimed->second <= 0 || claimed->first > kMaxSide || claimed->second > kMaxSide) {
    return nullptr;
  }
  const ImageLibrary* img = imageLibrary();
  if (!img) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  if (!rw) return nullptr;
  // Only the formats pages use; the typed loaders read the first frame of a GIF.
  SDL_Surface* loaded = nullptr;
  if (img->isPNG(rw)) {
    loaded = img->LoadPNG_RW(rw);
  } else if (img->isJPG(rw)) {
    loaded = img->LoadJPG_RW(rw);
  } else if (img->isGIF(rw)) {
    loaded = img->LoadGIF_RW(rw);
  }
  SDL_RWclose(rw);
  if (!loaded) return nullptr;
  return fromSurface(loaded, "an image from memory");
}

std::optional<std::pair<int, int>> BitmapData::pngSize(const std::string& path) {
  uint8_t head[24];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  const auto claimed = claimedSize(head, sizeof head);
  if (!claimed || claimed->first <= 0 || claimed->second <= 0 || claimed->first > INT32_MAX || claimed->second > INT32_MAX) {
    return std::nullopt;
  }
  return std::pair<int, int>(static_cast<int>(claimed->first), static_cast<int>(claimed->second));
}

namespace {

// Rows of pixels as memory holds them.
struct Rows {
  const uint8_t* pixels;
  int width;
  int height;
  std::size_t pitch;
  sdl::PixelOrder order;
};

Rows rowsOf(const BitmapData& b) {
  return {b.rgba(), b.width(), b.height(), static_cast<std::size_t>(b.width()) * 4, sdl::PixelOrder::Rgba};
}

// Writes the picture through libpng at its fastest compression with one filter for every row
// (the row above): the placeholder screens are large flat areas, which that keeps small, and a
// shot is written in a few milliseconds rather than tens. `output` points libpng at the target.
bool writePng(const Rows& r, void (*output)(png_structp, void*), void* target) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    output(png, target);
    png_set_IHDR(png, info, static_cast<png_uint_32>(r.width), static_cast<png_uint_32>(r.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    if (r.order == sdl::PixelOrder::Bgra) png_set_bgr(png);
    for (int y = 0; y < r.height; ++y) {
      png_write_row(png, const_cast<png_bytep>(r.pixels + static_cast<std::size_t>(y) * r.pitch));
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

void toFile(png_structp png, void* file) { png_init_io(png, static_cast<std::FILE*>(file)); }

void toMemory(png_structp png, void* bytes) {
  png_set_write_fn(
      png, bytes,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        out->insert(out->end(), data, data + n);
      },
      [](png_structp) {});
}

bool savePngFile(const std::string& path, const Rows& rows) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::cerr << "image: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  bool ok = writePng(rows, &toFile, file);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::cerr << "image: cannot write " << path << "\n";
  return ok;
}

}  // namespace

bool BitmapData::savePng(const std::string& path) const { return savePngFile(path, rowsOf(*this)); }

bool sdl::writePng(const std::string& path, const uint8_t* pixels, int width, int height, std::size_t pitch,
                   PixelOrder order) {
  return savePngFile(path, {pixels, width, height, pitch, order});
}

std::vector<uint8_t> encodePng(const BitmapData& picture) {
  std::vector<uint8_t> bytes;
  if (!writePng(rowsOf(picture), &toMemory, &bytes)) {
    std::cerr << "image: cannot encode a picture as PNG\n";
    return {};
  }
  return bytes;
}

}  // namespace pf
