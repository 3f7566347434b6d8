#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace pf {

// A font file found through fontconfig.
struct FontFace {
  std::string family;
  std::string path;
};

// The first of `families` that fontconfig knows by that exact family name (fontconfig's
// fallback to some other face does not count). When none is installed, writes an error naming
// the Debian `package` that provides them to stderr and gives nothing.
std::optional<FontFace> findFontFace(const std::vector<std::string>& families, std::string_view package);

// The coverage of one glyph in device pixels, placed relative to the pen position on the
// baseline: the mask's top-left pixel lies at (pen + left, baseline + top).
struct GlyphMask {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // width * height coverage values, rows top to bottom
};

// The game's one font at one pixel size (quarter-pixel steps).
class FontSize {
 public:
  FontSize(_TTF_Font* font, double pixels);
  ~FontSize();
  FontSize(const FontSize&) = delete;
  FontSize& operator=(const FontSize&) = delete;

  double pixels() const { return pixels_; }
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }  // below the baseline, positive
  // Horizontal advance of a code point, in pixels.
  double advance(char32_t cp);
  // The glyph's coverage mask (rendered on first use, kept).
  const GlyphMask& mask(char32_t cp);

 private:
  _TTF_Font* font_;
  double pixels_;
  double ascent_ = 0;
  double descent_ = 0;
  std::unordered_map<char32_t, double> advances_;
  std::unordered_map<char32_t, GlyphMask> masks_;
};

// The one font of the game: IPAexGothic from fonts-ipaexfont-gothic, opened at the sizes
// asked for and kept for the run. Sizes are rounded to quarter pixels.
class Fonts {
 public:
  static Fonts& instance();
  // Null when the font is not installed (the error has been written once).
  FontSize* at(double pixels);
  bool available() const { return face_.has_value(); }
  // The family name every text format resolves to.
  const std::string& family() const { return family_; }

  static constexpr std::string_view kFamily = "IPAexGothic";
  static constexpr std::string_view kPackage = "fonts-ipaexfont-gothic";

 private:
  Fonts();
  std::optional<FontFace> face_;
  std::string family_;
  std::unordered_map<int, std::unique_ptr<FontSize>> sizes_;  // by quarter pixels
};

}  // namespace pf
