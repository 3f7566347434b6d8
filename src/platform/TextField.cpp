/*
 * Turns runs of formatted text into lines of placed glyphs, and those into a bitmap for the
 * screen. A setter that changes something calls changed(), which drops the layout and marks the
 * bitmap stale; layout() and raster() rebuild them when next asked, so several edits in a row cost
 * one rebuild. The layout is in unscaled units, and raster() multiplies its positions by the
 * screen's scale, so zooming does not move line breaks. Runs store only what differs from default_
 * and are merged with it when read, so a new default also reaches text already set.
 */
#include "platform/TextField.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>

#include "platform/Font.h"
#include "platform/TextMarkup.h"

namespace pf {

// Formats and colours ------------------------------------------------------------------------

TextFormat TextFormat::mergedWith(const TextFormat& over) const {
  // Fields set in `over` win and unset ones leave this format's value, so merging never unsets a
  // field.
  TextFormat r = *this;
  if (over.font) r.font = over.font;
  if (over.size) r.size = over.size;
  if (over.color) r.color = over.color;
  if (over.align) r.align = over.align;
  return r;
}

// Accepts exactly '#' and six hex digits of either case. Each digit moves the earlier ones up four
// bits, so "#0a00FF" gives 0x0A00FF.
std::optional<uint32_t> parseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t v = 0;
  for (char c : text.substr(1)) {
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return v;
}

std::string formatColor(uint32_t rgb) {
  static const char* digits = "0123456789abcdef";
  std::string s = "#";
  // Starting at bit 20 gives six digits with leading zeros, so 0xFF becomes "#0000ff"; bits above
  // the lowest 24 are dropped.
  for (int shift = 20; shift >= 0; shift -= 4) s += digits[(rgb >> shift) & 0xF];
  return s;
}

namespace {

// Layout runs again after each change, so without the set of told messages the same complaint
// would be repeated.
void noteOnce(const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(message).second) std::cerr << "text: " << message << "\n";
}

void decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  if (!markup::decodeUtf8(s, out)) noteOnce("a text holds bytes that are not UTF-8; they show as U+FFFD");
}

// The line breaker with the strict Japanese rules, made once.
icu::BreakIterator* lineBreaker() {
  // A failure is kept too: the pointer then stays null, creation is not tried again, and callers
  // must test for it. The one breaker serves all fields, so its text has to be set before each
  // use.
  static std::unique_ptr<icu::BreakIterator> breaker = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> b(icu::BreakIterator::createLineInstance(icu::Locale("ja@lb=strict"), status));
    if (U_FAILURE(status)) {
      std::cerr << "text: cannot make the Japanese line breaker (" << u_errorName(status)
                << "); wrapped fields break at any character\n";
      b.reset();
    }
    return b;
  }();
  return breaker.get();
}

// The ideographic space U+3000 is not in this set: it takes up width and can start a new line like
// other characters.
bool isHangingBlank(char32_t cp) { return cp == U' ' || cp == U'\t'; }

}  // namespace

// Layout ----------------------------------------------------------------------------------------

struct TextField::Layout {
  struct Style {
    double size;
    uint32_t color;
    TextAlign align;
    double ascent;
    double descent;
  };
  struct Glyph {
    char32_t cp;
    double x;  // from the line's start
    uint16_t style;
  };
  // A line is a contiguous slice of `glyphs`. Break characters have no glyph, so an empty line has
  // a count of 0 but still a pitch.
  struct Line {
    std::size_t first;  // glyph index
    std::size_t count;
    double width;
    double offset;  // alignment shift from the gutter
    double top;     // from the top of the text area
    double pitch;
    double ascent;
  };
  std::vector<Style> styles;
  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  double width = 0;
  double height = 0;
};

namespace {

struct Char {
  char32_t cp;
  uint16_t style;
};

}  // namespace

// The returned reference holds only until changed() drops the layout.
const TextField::Layout& TextField::layout() const {
  if (layout_) return *layout_;
  auto out = std::make_unique<Layout>();
  Fonts& fonts = Fonts::instance();

  // Resolved styles, one per distinct format.
  std::vector<TextFormat> formats;
  // `formats` and the layout's styles grow together, so one index serves both. Formats are
  // compared after merging, so a run that spells out the default values shares the default's
  // style.
  auto styleOf = [&](const TextFormat& over) -> uint16_t {
    const TextFormat f = default_.mergedWith(over);
    for (std::size_t i = 0; i < formats.size(); ++i) {
      if (formats[i] == f) return static_cast<uint16_t>(i);
    }
    if (f.font && *f.font != fonts.family()) {
      noteOnce("no font named \"" + *f.font + "\"; " + fonts.family() + " shows instead");
    }
    const double size = f.size.value_or(24);
    Layout::Style s{size, f.color.value_or(0), f.align.value_or(TextAlign::Left), size * 0.88, size * 0.12};
    if (FontSize* font = fonts.at(size)) {
      s.ascent = font->ascent();
      s.descent = font->descent();
    }
    formats.push_back(f);
    out->styles.push_back(s);
    return static_cast<uint16_t>(formats.size() - 1);
  };

  // Characters of every run; paragraphs end at CR, LF or a CR LF pair.
  std::vector<Char> chars;
  struct Paragraph {
    std::size_t begin, end;
    uint16_t breakStyle;  // the style of the break that ends it (its height when empty)
  };
  std::vector<Paragraph> paragraphs;
  std::vector<char32_t> cps;
  std::size_t begin = 0;
  bool afterCR = false;
  // Made before the runs are read, so that a field without text still has a style for its one
  // empty line.
  const uint16_t defaultStyle = styleOf({});
  uint16_t lastStyle = defaultStyle;
  for (const Run& run : runs_) {
    const uint16_t style = styleOf(run.format);
    cps.clear();
    decodeUtf8(run.text, cps);
    for (char32_t cp : cps) {
      lastStyle = style;
      // The flag lives outside the loop over runs, so a CR LF pair split between two runs still
      // counts as one break. In CR LF LF the first LF is skipped and clears the flag, and the
      // second makes a break of its own.
      if (cp == U'\n' && afterCR) {
        afterCR = false;
        continue;
      }
      afterCR = cp == U'\r';
      if (cp == U'\r' || cp == U'\n') {
        // In a single-line field the break just vanishes: "a\nb" is laid out as "ab".
        if (multiline_) {
          paragraphs.push_back({begin, chars.size(), style});
          begin = chars.size();
        }
        continue;
      }
      if (cp == U'\t') cp = U' ';
      if (cp < 0x20 || cp == 0x7F) continue;  // other control characters show nothing
      chars.push_back({cp, style});
    }
  }
  // The last paragraph is added even when empty, so there is at least one line, and text that ends
  // in a break gets an empty line after it.
  paragraphs.push_back({begin, chars.size(), lastStyle});

  const double avail = boxWidth_ - 2 * kGutter;
  std::vector<double> advance;
  std::vector<uint8_t> breakBefore;
  double top = 0;

  // `from` and `to` index `chars`, while `advance` starts anew with each paragraph, hence the
  // subtraction of para.begin below.
  auto emitLine = [&](const Paragraph& para, std::size_t from, std::size_t to) {
    Layout::Line line{out->glyphs.size(), 0, 0, 0, top, 0, 0};
    double ascent = 0, descent = 0;
    double x = 0, width = 0;
    for (std::size_t i = from; i < to; ++i) {
      const Layout::Style& s = out->styles[chars[i].style];
      ascent = std::max(ascent, s.ascent);
      descent = std::max(descent, s.descent);
      out->glyphs.push_back({chars[i].cp, x, chars[i].style});
      x += advance[i - para.begin];
      // The width stops at the last character that is not a blank, so trailing blanks do not shift
      // centred or right-aligned lines.
      if (!isHangingBlank(chars[i].cp)) width = x;
    }
    if (from == to) {
      const Layout::Style& s = out->styles[para.breakStyle];
      ascent = s.ascent;
      descent = s.descent;
    }
    line.count = out->glyphs.size() - line.first;
    line.width = width;
    line.ascent = ascent;
    line.pitch = linePitch_ > 0 ? linePitch_ : ascent + descent;
    // The first character decides the alignment of the whole line. With 100 available and a width
    // of 60, centring shifts by 20 and right alignment by 40.
    const TextAlign align = out->styles[from < to ? chars[from].style : para.breakStyle].align;
    if (align == TextAlign::Center) line.offset = (avail - width) / 2;
    if (align == TextAlign::Right) line.offset = avail - width;
    top += line.pitch;
    out->width = std::max(out->width, width);
    out->lines.push_back(line);
  };

  icu::UnicodeString u16;
  std::vector<std::size_t> u16ToChar;
  for (const Paragraph& para : paragraphs) {
    const std::size_t n = para.end - para.begin;
    // Characters whose font is unavailable keep an advance of 0.
    advance.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      const Char& c = chars[para.begin + i];
      if (FontSize* font = fonts.at(out->styles[c.style].size)) advance[i] = font->advance(c.cp);
    }
    const bool wrap = wordWrap_ && multiline_;
    if (!wrap || n == 0) {
      emitLine(para, para.begin, para.end);
      continue;
    }
    // Break opportunities: a line may start at index i when breakBefore[i].
    breakBefore.assign(n + 1, 0);
    // ICU reports boundaries in UTF-16 units, while the arrays count code points. For U+1F600
    // followed by "a" the map is 0, 0, 1, 2, so the end boundary at unit 3 leads to index 2, the
    // extra slot of breakBefore.
    if (icu::BreakIterator* breaker = lineBreaker()) {
      u16.remove();
      u16ToChar.clear();
      for (std::size_t i = 0; i < n; ++i) {
        const char32_t cp = chars[para.begin + i].cp;
        const int units = cp > 0xFFFF ? 2 : 1;
        for (int k = 0; k < units; ++k) u16ToChar.push_back(i);
        u16.append(static_cast<UChar32>(cp));
      }
      u16ToChar.push_back(n);
      breaker->setText(u16);
      for (int32_t p = breaker->next(); p != icu::BreakIterator::DONE; p = breaker->next()) {
        breakBefore[u16ToChar[static_cast<std::size_t>(p)]] = 1;
      }
    } else {
      std::fill(breakBefore.begin(), breakBefore.end(), 1);
    }
    // Greedy filling: a character that would overflow moves, with everything after the last
    // break opportunity, to the next line; blanks may hang past the edge.
    std::size_t start = 0;
    double x = 0;
    for (std::size_t i = 0; i < n;) {
      const char32_t cp = chars[para.begin + i].cp;
      // With advances of 10 and 45 available, "ab cd" overflows at "d" (40 + 10). The cut moves
      // back to "c", "ab " is emitted, and x restarts at 10 for the "c" carried over. Requiring i
      // > start puts at least one character on a line, so the loop ends even when the box is
      // narrower than a character.
      if (i > start && x + advance[i] > avail && !isHangingBlank(cp)) {
        std::size_t cut = i;
        while (cut > start && !breakBefore[cut]) --cut;
        if (cut == start) cut = i;  // nothing to break at: break inside the word
        emitLine(para, para.begin + start, para.begin + cut);
        start = cut;
        x = 0;
        for (std::size_t k = start; k < i; ++k) x += advance[k];
        // `i` is not advanced: the same character is tested again against the new line.
        continue;
      }
      x += advance[i];
      ++i;
    }
    emitLine(para, para.begin + start, para.end);
  }
  out->height = top;
  layout_ = std::move(out);
  return *layout_;
}

// TextField ---------------------------------------------------------------------------------

TextField::TextField(double width, double height)
    : boxWidth_(std::max(0.0, width)), boxHeight_(std::max(0.0, height)) {
  // All four fields are set here and merging never unsets one, so a run's format merged with
  // default_ is complete.
  default_.font = std::string(Fonts::kFamily);
  default_.size = 24;
  default_.color = 0x000000;
  default_.align = TextAlign::Left;
}

TextField::~TextField() = default;

// The bitmap itself is kept, since raster() can reuse its memory when the pixel size stays the
// same.
void TextField::changed() {
  layout_.reset();
  rasterStale_ = true;
}

void TextField::setBoxSize(double width, double height) {
  width = std::max(0.0, width);
  height = std::max(0.0, height);
  // Compared after clamping, so a negative size on a box already at 0 causes no rebuild.
  if (width == boxWidth_ && height == boxHeight_) return;
  boxWidth_ = width;
  boxHeight_ = height;
  changed();
}

void TextField::setMultiline(bool on) {
  if (on == multiline_) return;
  multiline_ = on;
  changed();
}

void TextField::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  changed();
}

void TextField::setLinePitch(double pixels) {
  pixels = std::max(0.0, pixels);
  if (pixels == linePitch_) return;
  linePitch_ = pixels;
  changed();
}

void TextField::setDefaultFormat(const TextFormat& format) {
  TextFormat next = default_.mergedWith(format);
  // Written as a negation so that NaN is refused as well as zero and negative sizes; the old size
  // then stays.
  if (next.size && !(*next.size > 0)) next.size = default_.size;
  if (next == default_) return;
  default_ = std::move(next);
  changed();
}

void TextField::addRun(std::string_view text, const TextFormat& format) {
  if (text.empty()) return;
  // Text in the same format joins the last run, so repeated appends do not pile up runs.
  if (!runs_.empty() && runs_.back().format == format) {
    runs_.back().text += text;
  } else {
    runs_.push_back({std::string(text), format});
  }
}

void TextField::setText(std::string_view text) {
  // Setting plain text also removes formatting, so equal text alone is not enough to return early:
  // the one run must carry no format of its own.
  if (runs_.size() <= 1 && text == text_ && (runs_.empty() || runs_[0].format == TextFormat{})) return;
  text_ = std::string(text);
  runs_.clear();
  addRun(text, {});
  changed();
}

void TextField::appendText(std::string_view text) { appendText(text, {}); }

void TextField::appendText(std::string_view text, const TextFormat& format) {
  if (text.empty()) return;
  // text_ is the runs' text joined together and has to grow along with them.
  text_ += text;
  addRun(text, format);
  changed();
}

void TextField::setHtmlText(std::string_view markup) {
  std::vector<markup::Span> spans = markup::parse(markup);
  std::string plain;
  std::vector<Run> runs;
  for (auto& s : spans) {
    // The plain text is taken first because the span's text may be moved away below.
    plain += s.text;
    if (!runs.empty() && runs.back().format == s.format) {
      runs.back().text += s.text;
    } else {
      runs.push_back({std::move(s.text), std::move(s.format)});
    }
  }
  // The result is built aside and compared, so setting the same markup again keeps the layout and
  // the bitmap.
  bool same = plain == text_ && runs.size() == runs_.size();
  for (std::size_t i = 0; same && i < runs.size(); ++i) {
    same = runs[i].text == runs_[i].text && runs[i].format == runs_[i].format;
  }
  if (same) return;
  text_ = std::move(plain);
  runs_ = std::move(runs);
  changed();
}

// Splits at breaks whether or not the field is multiline, unlike the layout. Going byte by byte is
// enough, as CR and LF never occur inside a longer UTF-8 sequence.
std::string TextField::htmlText() const {
  // Paragraphs of (text, complete format) pieces.
  struct Piece {
    std::string text;
    TextFormat format;
  };
  std::vector<std::vector<Piece>> paragraphs(1);
  std::vector<TextFormat> breakFormats;  // the format at each paragraph's end
  bool afterCR = false;
  for (const Run& run : runs_) {
    const TextFormat f = default_.mergedWith(run.format);
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      const char c = run.text[i];
      if (c == '\n' && afterCR) {
        afterCR = false;
        continue;
      }
      afterCR = c == '\r';
      if (c == '\r' || c == '\n') {
        breakFormats.push_back(f);
        paragraphs.emplace_back();
        continue;
      }
      auto& para = paragraphs.back();
      if (para.empty() || !(para.back().format == f)) para.push_back({std::string(), f});
      para.back().text += c;
    }
  }
  // The last paragraph has no break to take a format from, so it gets the last run's. This keeps
  // one entry per paragraph, which the lookup by `p` relies on when a paragraph is empty.
  breakFormats.push_back(runs_.empty() ? default_ : default_.mergedWith(runs_.back().format));
  std::string out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const auto& para = paragraphs[p];
    const TextFormat& first = para.empty() ? breakFormats[p] : para.front().format;
    out += markup::paragraphTag(first.align.value_or(TextAlign::Left));
    if (para.empty()) out += markup::fontTag(first) + "</font>";
    for (const Piece& piece : para) out += markup::fontTag(piece.format) + markup::escape(piece.text) + "</font>";
    out += "</p>";
  }
  return out;
}

int TextField::numLines() const { return static_cast<int>(layout().lines.size()); }

double TextField::lineWidth(int line) const {
  const Layout& l = layout();
  if (line < 0 || line >= static_cast<int>(l.lines.size())) return 0;
  return l.lines[static_cast<std::size_t>(line)].width;
}

// Built from the glyphs, so tabs come back as spaces, and breaks and control characters are
// absent.
std::string TextField::lineText(int line) const {
  const Layout& l = layout();
  std::string out;
  if (line < 0 || line >= static_cast<int>(l.lines.size())) return out;
  const Layout::Line& ln = l.lines[static_cast<std::size_t>(line)];
  for (std::size_t g = ln.first; g < ln.first + ln.count; ++g) markup::appendUtf8(out, l.glyphs[g].cp);
  return out;
}

double TextField::textWidth() const { return layout().width; }
double TextField::textHeight() const { return layout().height; }

// The box counts, not the text, so an empty field can be hit anywhere inside it.
Rect TextField::contentBounds() const { return {0, 0, boxWidth_, boxHeight_}; }

bool TextField::hitContent(Point local) const { return contentBounds().contains(local.x, local.y); }

// Drawing -------------------------------------------------------------------------------------

namespace {

// Straight-alpha "over" of one colour with a coverage mask.
void blendGlyph(uint8_t* pixels, int width, int height, int x0, int y0, const GlyphMask& m, uint32_t rgb) {
  // Clips the mask to the bitmap: x0 = -3 skips the first three columns, and a mask 10 wide at x0
  // = 95 in a bitmap 100 wide stops after 5.
  const int gx0 = std::max(0, -x0), gy0 = std::max(0, -y0);
  const int gx1 = std::min(m.width, width - x0), gy1 = std::min(m.height, height - y0);
  const uint32_t sr = (rgb >> 16) & 0xFF, sg = (rgb >> 8) & 0xFF, sb = rgb & 0xFF;
  for (int gy = gy0; gy < gy1; ++gy) {
    const uint8_t* src = m.alpha.data() + static_cast<std::size_t>(gy) * static_cast<std::size_t>(m.width);
    uint8_t* row = pixels + (static_cast<std::size_t>(y0 + gy) * static_cast<std::size_t>(width)) * 4;
    for (int gx = gx0; gx < gx1; ++gx) {
      const uint32_t a = src[gx];
      if (a == 0) continue;
      uint8_t* px = row + static_cast<std::size_t>(x0 + gx) * 4;
      const uint32_t da = px[3];
      // An empty pixel has no colour to mix in, and full coverage hides what was there, so both
      // are plain copies. What remains has a > 0, which keeps the divisor outA above zero.
      if (da == 0 || a == 255) {
        px[0] = static_cast<uint8_t>(sr);
        px[1] = static_cast<uint8_t>(sg);
        px[2] = static_cast<uint8_t>(sb);
        px[3] = static_cast<uint8_t>(a);
        continue;
      }
      // out = a + da (1 - a); colours weighted by their share of it.
      const uint32_t keep = da * (255 - a);  // in 255^2 units
      const uint32_t outA = a * 255 + keep;  // in 255^2 units
      // Black at a = 128 over opaque white: keep = 255 * 127 = 32385 and outA = 65025, so the
      // colour becomes 127 and the alpha stays 255. The largest product, 255 cubed, fits in 32
      // bits.
      px[0] = static_cast<uint8_t>((sr * a * 255 + px[0] * keep) / outA);
      px[1] = static_cast<uint8_t>((sg * a * 255 + px[1] * keep) / outA);
      px[2] = static_cast<uint8_t>((sb * a * 255 + px[2] * keep) / outA);
      px[3] = static_cast<uint8_t>((outA + 127) / 255);
    }
  }
}

constexpr int kMaxRasterSide = 8192;

}  // namespace

// The reference is to the field's own bitmap, which a later call may redraw in place or replace.
const BitmapDataPtr& TextField::raster(double scale) {
  static const BitmapDataPtr none;
  // NaN fails the comparison and becomes 1 too. The steps below let nearby scales share a bitmap:
  // 1.3 gives ceil(10.4) / 8 = 1.375, and so does 1.26.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  // Eighth steps, rounded up so the picture is never softer than the screen.
  scale = std::clamp(std::ceil(scale * 8 - 1e-6) / 8, 0.125, 8.0);
  const double longest = std::max(boxWidth_, boxHeight_);
  // A side of 2000 at scale 8 would need 16000 pixels, so the scale drops to 8192 / 2000 = 4.096.
  if (longest * scale > kMaxRasterSide) scale = kMaxRasterSide / longest;
  const Layout& l = layout();
  if (l.glyphs.empty() || boxWidth_ <= 0 || boxHeight_ <= 0) {
    rasterStale_ = true;
    return none;
  }
  // Exact comparison works because equal steps of the same box give the same number.
  if (!rasterStale_ && raster_ && scale == rasterScale_) return raster_;

  const int w = std::max(1, static_cast<int>(std::ceil(boxWidth_ * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(boxHeight_ * scale)));
  if (!raster_ || raster_->width() != w || raster_->height() != h) raster_ = std::make_shared<BitmapData>(w, h);
  uint8_t* px = raster_->rgbaMutable();
  // A reused bitmap still holds the old text, and blendGlyph() mixes with what it finds.
  std::memset(px, 0, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);

  Fonts& fonts = Fonts::instance();
  std::vector<FontSize*> styleFonts(l.styles.size());
  // Glyphs are fetched at the scaled size rather than enlarged, which keeps them sharp.
  for (std::size_t i = 0; i < l.styles.size(); ++i) styleFonts[i] = fonts.at(l.styles[i].size * scale);
  for (const Layout::Line& line : l.lines) {
    // Lines run from top to bottom, so after the first one that starts below the bitmap none can
    // show.
    if ((kGutter + line.top) * scale >= h) break;
    const long baseline = std::lround((kGutter + line.top + line.ascent) * scale);
    const double left = kGutter + line.offset;
    for (std::size_t g = line.first; g < line.first + line.count; ++g) {
      const Layout::Glyph& glyph = l.glyphs[g];
      FontSize* font = styleFonts[glyph.style];
      if (!font || isHangingBlank(glyph.cp)) continue;
      const GlyphMask& m = font->mask(glyph.cp);
      if (m.alpha.empty()) continue;
      // Rounding each pen position from the exact one keeps rounding errors from adding up along
      // the line.
      const long pen = std::lround((left + glyph.x) * scale);
      blendGlyph(px, w, h, static_cast<int>(pen + m.left), static_cast<int>(baseline + m.top), m,
                 l.styles[glyph.style].color);
    }
  }
  rasterScale_ = scale;
  rasterStale_ = false;
  return raster_;
}

void TextField::drawContent(DrawContext& ctx, const DrawState& state) {
  // The root of the determinant is the mean scale: 4 across by 1 down gives 2.
  const double onScreen = std::sqrt(std::abs(state.toStage.determinant())) * ctx.deviceScale();
  const BitmapDataPtr& bmp = raster(onScreen);
  if (!bmp) return;
  // The bitmap's sides were rounded up to whole pixels, so it is fitted back to the box: a width
  // of 100.5 at scale 1 takes 101 pixels, each 100.5 / 101 wide.
  const Matrix pixelToLocal{boxWidth_ / bmp->width(), 0, 0, boxHeight_ / bmp->height(), 0, 0};
  ctx.drawBitmap(*bmp, {0, 0, double(bmp->width()), double(bmp->height())}, pixelToLocal.then(state.toStage),
                 state.alpha, state.color, state.clip);
}

}  // namespace pf
