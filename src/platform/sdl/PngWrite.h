#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pf::sdl {

// Rows of 8-bit pixels with alpha, as memory holds them.
enum class PixelOrder { Rgba, Bgra };

// Writes a PNG file of `width` x `height` pixels, row y at `pixels + y * pitch`. False, with
// the reason on stderr, when it cannot be written.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, std::size_t pitch,
              PixelOrder order);

}  // namespace pf::sdl
