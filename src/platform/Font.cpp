#include "platform/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unordered_set>

namespace pf {

namespace {

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// Files of fonts of `config` (null: fontconfig's current one) whose family is exactly `family`,
// regular styles first.
std::optional<std::string> listFamily(FcConfig* config, const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
  FcFontSet* set = FcFontList(config, pattern, objects);
  std::optional<std::string> best;
  bool bestRegular = false;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      FcChar8* style = nullptr;
      const bool regular = FcPatternGetString(set->fonts[i], FC_STYLE, 0, &style) == FcResultMatch && style &&
                           lower(reinterpret_cast<const char*>(style)) == "regular";
      if (!best || (regular && !bestRegular)) {
        best = reinterpret_cast<const char*>(file);
        bestRegular = regular;
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return best;
}

// The font folders and caches of fontconfig's standard configuration (fonts.conf), without the
// some fifty files of rules it includes: listing a family's files uses none of them, and reading
// them costs milliseconds at every start. Null when the user points fontconfig at a
// configuration of their own, or when this one cannot be built.
FcConfig* standardFolders() {
  for (const char* own : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
    if (std::getenv(own)) return nullptr;
  }
  static constexpr const char* kFolders =
      "<fontconfig>"
      "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir><dir prefix=\"xdg\">fonts</dir><dir>~/.fonts</dir>"
      "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
      "<cachedir>~/.fontconfig</cachedir>"
      "</fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFolders), FcFalse) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  return config;
}

}  // namespace

std::optional<FontFace> findFontFace(const std::vector<std::string>& families, std::string_view package) {
  // The standard folders first; a family not found there is looked for with the system's
  // whole configuration, which may name more folders.
  if (FcConfig* folders = standardFolders()) {
    std::optional<FontFace> face;
    for (const auto& family : families) {
      if (auto file = listFamily(folders, family)) {
        face = FontFace{family, *file};
        break;
      }
    }
    FcConfigDestroy(folders);
    if (face) return face;
  }
  if (FcInit()) {
    for (const auto& family : families) {
      if (auto file = listFamily(nullptr, family)) return FontFace{family, *file};
    }
  }
  std::string names;
  for (const auto& f : families) names += (names.empty() ? "" : ", ") + f;
  std::cerr << "text: no Japanese font: fontconfig knows none of " << names << "; install the Debian package "
            << package << " (apt-get install " << package << ")\n";
  return std::nullopt;
}

// FontSize ----------------------------------------------------------------------------------

FontSize::FontSize(_TTF_Font* font, double pixels) : font_(font), pixels_(pixels) {
  ascent_ = TTF_FontAscent(font_);
  descent_ = -TTF_FontDescent(font_);
}

FontSize::~FontSize() { TTF_CloseFont(font_); }

double FontSize::advance(char32_t cp) {
  if (auto it = advances_.find(cp); it != advances_.end()) return it->second;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  double value = 0;
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) value = adv;
  if (!TTF_GlyphIsProvided32(font_, cp)) {
    static std::unordered_set<char32_t> told;
    if (told.insert(cp).second) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      std::cerr << "text: the font has no glyph for " << code << "; it shows as the font's blank box\n";
    }
  }
  advances_.emplace(cp, value);
  return value;
}

const GlyphMask& FontSize::mask(char32_t cp) {
  if (auto it = masks_.find(cp); it != masks_.end()) return it->second;
  GlyphMask m;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  SDL_Surface* s = nullptr;
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &adv) == 0) {
    s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
  }
  if (s && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
    // The surface starts at the glyph's left edge when it reaches left of the pen, and at the
    // higher of the ascent and the glyph's top.
    const int originX = std::min(0, minx);
    const int originY = -std::max(TTF_FontAscent(font_), maxy);
    SDL_LockSurface(s);
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    auto alphaAt = [&](int x, int y) {
      const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
      return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    };
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) {
        if (alphaAt(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    }
    if (x1 >= x0) {
      m.left = originX + x0;
      m.top = originY + y0;
      m.width = x1 - x0 + 1;
      m.height = y1 - y0 + 1;
      m.alpha.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height));
      for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
          m.alpha[static_cast<std::size_t>(y * m.width + x)] = alphaAt(x0 + x, y0 + y);
        }
      }
    }
    SDL_UnlockSurface(s);
  }
  if (s) SDL_FreeSurface(s);
  return masks_.emplace(cp, std::move(m)).first->second;
}

// Fonts -------------------------------------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__)
// Debian 12's fontconfig loses 288 bytes while parsing its configuration in FcInit (a bare
// FcInit shows it). Leak-checked builds would report it for every program that shows text.
// OpenSSL (under libcurl, opened by the network worker) keeps 904 bytes of the worker's
// thread state past the thread's end, after curl_global_cleanup too. The process's only list
// of suppressions, so both stand here.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcrypto.so\n"; }
// Without this every program's stderr would end in the table of suppressions used, and the
// scripted runs, whose stderr is checked line by line, would fail in these builds only.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

Fonts& Fonts::instance() {
  static Fonts* fonts = new Fonts();  // lives for the process
  return *fonts;
}

Fonts::Fonts() : family_(kFamily) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    std::cerr << "text: cannot start the font renderer: " << TTF_GetError() << "\n";
    return;
  }
  face_ = findFontFace({std::string(kFamily)}, kPackage);
}

FontSize* Fonts::at(double pixels) {
  if (!face_) return nullptr;
  const int quarters = std::clamp(static_cast<int>(std::lround(pixels * 4)), 4, 4 * 1000);
  if (auto it = sizes_.find(quarters); it != sizes_.end()) return it->second.get();
  // Points at 18 dpi are quarter pixels.
  TTF_Font* font = TTF_OpenFontDPI(face_->path.c_str(), quarters, 18, 18);
  if (!font) {
    std::cerr << "text: cannot open " << face_->path << ": " << TTF_GetError() << "\n";
    face_.reset();
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  auto size = std::make_unique<FontSize>(font, quarters / 4.0);
  FontSize* raw = size.get();
  sizes_.emplace(quarters, std::move(size));
  return raw;
}

}  // namespace pf
