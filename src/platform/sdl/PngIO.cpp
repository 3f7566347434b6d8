#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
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

// PNG encoding. Each row is filtered with the row above (up filter; the first row as it
// stands): the placeholder screens are large flat areas, which that keeps small. The filtered
// rows are deflated at zlib's fastest level in strips of rows, each strip its own run of
// deflate blocks (ended on a byte boundary with a sync flush, the last one finishing the
// stream), so that up to kStrips threads compress at once; the strips joined are one zlib
// stream. The caller compresses strips too and waits only for strips a helper has begun, so
// a helper the system schedules late costs nothing.
constexpr int kStrips = 4;

struct Strip {
  std::vector<uint8_t> deflated;
  uLong adler = 1;  // of the strip's filtered bytes
  uLong length = 0;
  bool ok = false;
};

// Row y filtered into `out`: one filter byte and the row's RGBA bytes.
void filterRow(const Rows& r, int y, uint8_t* out) {
  const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
  // Byte c of an output pixel comes from byte order[c] of the pixel in memory.
  const int bgra[4] = {2, 1, 0, 3}, rgba[4] = {0, 1, 2, 3};
  const int* order = r.order == sdl::PixelOrder::Bgra ? bgra : rgba;
  const uint8_t* row = r.pixels + static_cast<std::size_t>(y) * r.pitch;
  const uint8_t* above = y > 0 ? row - r.pitch : nullptr;
  *out++ = above ? 2 : 0;  // up, or none for the first row
  for (std::size_t x = 0; x < rowBytes; x += 4) {
    for (int c = 0; c < 4; ++c) {
      const std::size_t at = x + static_cast<std::size_t>(order[c]);
      *out++ = above ? static_cast<uint8_t>(row[at] - above[at]) : row[at];
    }
  }
}

// Rows [y0, y1) filtered and deflated one row at a time (the whole filtered picture is never
// held: a frame is megabytes, its deflated form kilobytes).
void deflateStrip(const Rows& r, int y0, int y1, bool last, Strip& strip) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  std::vector<uint8_t> row(static_cast<std::size_t>(r.width) * 4 + 1);
  strip.deflated.resize(64 * 1024);
  bool ok = true, ended = false;
  for (int y = y0; y < y1 && ok; ++y) {
    filterRow(r, y, row.data());
    strip.adler = adler32_z(strip.adler, row.data(), row.size());
    strip.length += static_cast<uLong>(row.size());
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 < y1 ? Z_NO_FLUSH : (last ? Z_FINISH : Z_SYNC_FLUSH);
    for (;;) {
      if (z.total_out == strip.deflated.size()) strip.deflated.resize(strip.deflated.size() * 2);
      z.next_out = strip.deflated.data() + z.total_out;
      z.avail_out = static_cast<uInt>(strip.deflated.size() - z.total_out);
      const int rc = deflate(&z, flush);
      if (rc == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (rc != Z_OK && rc != Z_BUF_ERROR) {
        ok = false;
        break;
      }
      // Done with this row once its input is taken and the output has room left (the
      // stream's end is only done when deflate says so).
      if (flush != Z_FINISH && z.avail_in == 0 && z.avail_out > 0) break;
    }
  }
  strip.ok = ok && ended == last;
  strip.deflated.resize(z.total_out);
  strip.deflated.shrink_to_fit();
  deflateEnd(&z);
}

// The strips handed out to whichever thread asks next; done counts the finished ones.
struct StripWork {
  explicit StripWork(const Rows& rows) : r(rows), strips(static_cast<std::size_t>(count(rows))) {}
  static int count(const Rows& rows) { return std::clamp(rows.height / 64, 1, kStrips); }
  // Takes and compresses strips until none is left.
  void take() {
    const int n = static_cast<int>(strips.size());
    for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1)) {
      const int y0 = r.height * i / n, y1 = r.height * (i + 1) / n;
      deflateStrip(r, y0, y1, i == n - 1, strips[static_cast<std::size_t>(i)]);
      std::lock_guard<std::mutex> lock(m);
      if (++done == n) finished.notify_all();
    }
  }
  Rows r;
  std::vector<Strip> strips;
  std::atomic<int> next{0};
  std::mutex m;
  std::condition_variable finished;
  int done = 0;
};

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, std::size_t n) {
  put32(out, static_cast<uint32_t>(n));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (n) out.insert(out.end(), data, data + n);
  put32(out, static_cast<uint32_t>(crc32_z(0, out.data() + start, n + 4)));
}

// The picture as a PNG file's bytes; empty when it cannot be encoded.
std::vector<uint8_t> encodeRows(const Rows& r) {
  if (r.width <= 0 || r.height <= 0) return {};
  // Shared with helper threads, which may outlive this call when scheduled late (they then
  // find nothing left to do).
  const auto work = std::make_shared<StripWork>(r);
  const int n = static_cast<int>(work->strips.size());
  for (int i = 1; i < n; ++i) {
    try {
      std::thread([work] { work->take(); }).detach();
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one compresses the rest
    }
  }
  work->take();
  {
    std::unique_lock<std::mutex> lock(work->m);
    work->finished.wait(lock, [&] { return work->done == n; });
  }
  // The zlib stream: header (deflate, 32 KiB window, fastest), the strips, the whole adler32.
  std::vector<uint8_t> idat = {0x78, 0x01};
  uLong adler = 1;
  for (const Strip& s : work->strips) {
    if (!s.ok) return {};
    idat.insert(idat.end(), s.deflated.begin(), s.deflated.end());
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
  }
  put32(idat, static_cast<uint32_t>(adler));

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(r.width));
  put32(ihdr, static_cast<uint32_t>(r.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, standard filters, not interlaced
  putChunk(out, "IHDR", ihdr.data(), ihdr.size());
  putChunk(out, "IDAT", idat.data(), idat.size());
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

bool savePngFile(const std::string& path, const Rows& rows) {
  const std::vector<uint8_t> bytes = encodeRows(rows);
  if (bytes.empty()) {
    std::cerr << "image: cannot encode " << path << "\n";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::cerr << "image: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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
  std::vector<uint8_t> bytes = encodeRows(rowsOf(picture));
  if (bytes.empty()) {
    std::cerr << "image: cannot encode a picture as PNG\n";
    return {};
  }
  return bytes;
}

}  // namespace pf
