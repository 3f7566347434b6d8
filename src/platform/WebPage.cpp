/*
 * Parses HTML with litehtml, lays it out and paints it into a bitmap in software, with a container
 * class answering litehtml's callbacks. Building a page first measures its nesting with gumbo,
 * then lets litehtml parse it, while sheets and pictures are looked up through the caller's
 * functions and misses are listed as wanted. Layout stores the view port size that the callbacks
 * report, so it comes before drawing and hit tests. Drawing hands a canvas to litehtml as its
 * device handle. A standard exception during parsing, layout, drawing or a hit test drops the
 * document, and the page counts as empty from then on.
 */
#include "platform/WebPage.h"

#include <gumbo.h>
#include <litehtml/litehtml.h>
// After litehtml.h, which its element headers expect first.
#include <litehtml/el_td.h>
#include <litehtml/url.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#include "platform/Font.h"
#include "platform/TextMarkup.h"

namespace pf {

namespace {

// The default look of HTML elements, after the sample style sheet for HTML of CSS 2.1, with
// what litehtml needs spelled out (it has no built-in one).
constexpr const char* kMasterStyleSheet = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre,
header, footer, nav, section, article, aside, main, figure, figcaption { display: block }
li { display: list-item }
head, script, style, title, meta, link, base, template, noembed, param { display: none }
table { display: table; border-spacing: 2px }
tr { display: table-row }
thead { display: table-header-group; vertical-align: middle }
tbody { display: table-row-group; vertical-align: middle }
tfoot { display: table-footer-group; vertical-align: middle }
col { display: table-column }
colgroup { display: table-column-group }
td, th { display: table-cell; padding: 1px }
caption { display: table-caption; text-align: center }
th { font-weight: bold; text-align: center }
body { margin: 8px; display: block }
h1 { font-size: 2em; margin: .67em 0 }
h2 { font-size: 1.5em; margin: .75em 0 }
h3 { font-size: 1.17em; margin: .83em 0 }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0 }
h5 { font-size: .83em; margin: 1.5em 0 }
h6 { font-size: .75em; margin: 1.67em 0 }
h1, h2, h3, h4, h5, h6, b, strong { font-weight: bold }
blockquote { margin-left: 40px; margin-right: 40px }
i, cite, em, var, address { font-style: italic }
pre, tt, code, kbd, samp { font-family: monospace }
pre { white-space: pre }
button, textarea, input, select, img { display: inline-block }
big { font-size: 1.17em }
small, sub, sup { font-size: .83em }
sub { vertical-align: sub }
sup { vertical-align: super }
s, strike, del { text-decoration: line-through }
u, ins { text-decoration: underline }
hr { border: 1px inset; margin: .5em auto }
ol, ul, dir, menu, dd { margin-left: 40px }
ol { list-style-type: decimal }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0 }
center { text-align: center }
a[href] { text-decoration: underline; color: #0000ee }
)css";

// The one context every page shares: it holds the default style sheet.
litehtml::context& sharedContext() {
  // The static's initializer runs on the first call, so the style sheet is parsed once. As the
  // context is not deleted, it outlasts documents that are destroyed late.
  static litehtml::context* ctx = [] {
    auto* c = new litehtml::context();  // lives for the process
    c->load_master_stylesheet(kMasterStyleSheet);
    return c;
  }();
  return *ctx;
}


// Depth, linked style sheets and <base> of a parsed page, without recursion.
void outlineOf(const GumboNode* root, WebPage::Outline& out) {
  // An explicit stack keeps a deeply nested page from using up the call stack before its depth is
  // known. The document node counts as 1, so <html> is 2, <body> 3 and text directly in <body> 4.
  std::vector<std::pair<const GumboNode*, int>> stack{{root, 1}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    out.depth = std::max(out.depth, depth);
    // The node's payload is a union, and text or comment nodes hold no child list in it. Their
    // depth has been counted above, so they can end here.
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) continue;
    if (node->type == GUMBO_NODE_ELEMENT) {
      const GumboElement& el = node->v.element;
      auto attr = [&](const char* name) -> const char* {
        const GumboAttribute* a = gumbo_get_attribute(&el.attributes, name);
        return a ? a->value : nullptr;
      };
      if (el.tag == GUMBO_TAG_LINK) {
        const char* rel = attr("rel");
        const char* href = attr("href");
        // The whole rel value has to match, in upper or lower case; a list such as "alternate
        // stylesheet" is not taken.
        if (rel && href && *href && litehtml::t_strcasecmp(rel, "stylesheet") == 0) out.styleSheets.push_back(href);
      } else if (el.tag == GUMBO_TAG_BASE && out.base.empty()) {
        // The first <base> with a non-empty href wins: while out.base is still empty, a later one
        // is tried.
        if (const char* href = attr("href")) out.base = href;
      }
    }
    const GumboVector& kids =
        node->type == GUMBO_NODE_ELEMENT ? node->v.element.children : node->v.document.children;
    // Pushed in reverse so that elements are met in document order.
    for (unsigned i = kids.length; i-- > 0;) stack.push_back({static_cast<const GumboNode*>(kids.data[i]), depth + 1});
  }
}

// A table cell whose spans stay small: litehtml builds a grid cell for every spanned place, so
// a colspan of a billion would take all memory.
class BoundedCell final : public litehtml::el_td {
 public:
  static constexpr int kMaxSpan = 64;
  using el_td::el_td;
  // Rewrites the two span attributes before the base class gets them, so the large number does not
  // reach the table code; other attributes pass unchanged.
  void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* val) override {
    if (name && val && (litehtml::t_strcasecmp(name, "colspan") == 0 || litehtml::t_strcasecmp(name, "rowspan") == 0)) {
      // strtol gives 0 for text without a number and saturates on overflow, so the clamp covers
      // both: "abc" and "-3" become 1, "3" stays 3, "1000000000" becomes 64.
      const long n = std::strtol(val, nullptr, 10);
      const std::string bounded = std::to_string(std::clamp<long>(n, 1, kMaxSpan));
      el_td::set_attr(name, bounded.c_str());
      return;
    }
    el_td::set_attr(name, val);
  }
};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes from 0x80 up would be where char is signed.
std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// The charset named after "charset=" in `text`, or empty.
std::string charsetParameter(std::string_view text) {
  // Works on a lower-cased copy, so the returned name is lower case too: a content type ending in
  // charset="Shift_JIS" gives shift_jis. Callers can therefore compare the result with "utf-8"
  // directly.
  const std::string l = lower(text);
  const std::size_t at = l.find("charset");
  if (at == std::string::npos) return {};
  // 7 is the length of "charset". Just the first occurrence is looked at; if no equals sign
  // follows it, the result is empty.
  std::size_t i = at + 7;
  while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
  if (i >= l.size() || l[i] != '=') return {};
  ++i;
  while (i < l.size() && (l[i] == ' ' || l[i] == '"' || l[i] == '\'')) ++i;
  std::size_t end = i;
  // The name ends at the first character outside this set, which drops a closing quote, a
  // semicolon or the rest of a tag.
  while (end < l.size() && (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '-' || l[end] == '_' ||
                            l[end] == ':' || l[end] == '.')) {
    ++end;
  }
  return l.substr(i, end - i);
}

// The charset of the first <meta> of the first 1024 bytes that names one.
std::string metaCharset(std::string_view bytes) {
  const std::string head = lower(bytes.substr(0, 1024));
  // The search goes on 5 characters later, the length of "<meta", so a tag without a charset does
  // not stop the scan.
  for (std::size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
    const std::size_t end = head.find('>', at);
    // A tag cut off by the 1024-byte limit has no '>' and is read to the end of the head.
    // Searching the whole tag text finds both a charset attribute and a charset inside content.
    const std::string tag = head.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (auto cs = charsetParameter(tag); !cs.empty()) return cs;
  }
  return {};
}

// Returns an empty string when the converter cannot be opened or the conversion fails. Empty input
// gives the same result, so the caller has to look at the input to tell them apart.
std::string convertToUtf8(std::string_view bytes, const std::string& charset) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open(charset.c_str(), &status);
  if (U_FAILURE(status) || !conv) {
    if (conv) ucnv_close(conv);
    return {};
  }
  // Invalid bytes become U+FFFD (the converter's default substitute for Unicode).
  status = U_ZERO_ERROR;
  ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), conv, status);
  // The UnicodeString constructor leaves the converter to its caller, so it is closed before the
  // status is tested and both outcomes release it.
  ucnv_close(conv);
  if (U_FAILURE(status)) return {};
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Messages are compared as whole texts and kept for the life of the process, so two that differ in
// one detail are both printed.
void noteOnce(const std::string& message) {
  static std::vector<std::string> told;
  if (std::find(told.begin(), told.end(), message) != told.end()) return;
  told.push_back(message);
  std::cerr << "web view: " << message << "\n";
}

// Drawing into a page bitmap: opaque pixels, source-over blending, a stack of clips.
struct IRect {
  // Half-open: x1 and y1 lie just outside, so {0, 0, 10, 5} covers columns 0 to 9 and rows 0 to 4,
  // and widths are plain differences.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  // Rectangles that do not meet give an inverted result: {0,0,10,10} cut with {20,0,30,10} is
  // {20,0,10,10}. Loops from x0 to x1 then run zero times, so the drawing methods need no extra
  // test.
  IRect cut(const IRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
};

IRect toRect(const litehtml::position& p) { return {p.x, p.y, p.x + std::max(0, p.width), p.y + std::max(0, p.height)}; }

// Writes straight into the target's pixels through a pointer taken at construction, so the bitmap
// must outlive the canvas and keep its size. The shapes are cut to the current clip before pixels
// are touched, which is why blend does no bounds check.
class Canvas {
 public:
  explicit Canvas(BitmapData& target)
      : px_(target.rgbaMutable()), w_(target.width()), h_(target.height()) {
    clips_.push_back({0, 0, w_, h_});
  }

  const IRect& clip() const { return clips_.back(); }
  // Cutting with the current clip means nested clips can shrink but not grow, and since the first
  // entry is the whole bitmap, later ones stay inside it.
  void pushClip(const IRect& r) { clips_.push_back(clip().cut(r)); }
  void popClip() {
    // The bottom entry stays even if more clips are popped than pushed, so clip() always has
    // something to return.
    if (clips_.size() > 1) clips_.pop_back();
  }

  // Takes 0xRRGGBB: 0xFF8000 gives 255, 128, 0. It also sets alpha to 255, which blend relies on,
  // since it leaves that byte alone.
  void clear(uint32_t rgb) {
    for (int i = 0; i < w_ * h_; ++i) {
      uint8_t* p = px_ + static_cast<std::size_t>(i) * 4;
      p[0] = static_cast<uint8_t>(rgb >> 16);
      p[1] = static_cast<uint8_t>(rgb >> 8);
      p[2] = static_cast<uint8_t>(rgb);
      p[3] = 255;
    }
  }

  void fill(const IRect& area, const litehtml::web_color& c) {
    if (c.alpha == 0) return;
    const IRect r = area.cut(clip());
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) blend(x, y, c.red, c.green, c.blue, c.alpha);
    }
  }

  void disc(const IRect& box, const litehtml::web_color& c, bool ring) {
    // Centre and radius come from the uncut box, so a clipped disc keeps its shape. In a box that
    // is not square the shorter side sets the radius.
    const double cx = (box.x0 + box.x1) / 2.0, cy = (box.y0 + box.y1) / 2.0;
    const double r = std::min(box.x1 - box.x0, box.y1 - box.y0) / 2.0;
    const IRect area = box.cut(clip());
    for (int y = area.y0; y < area.y1; ++y) {
      for (int x = area.x0; x < area.x1; ++x) {
        // Distance is measured from the pixel's middle. For a box from 0 to 10, pixel (0, 4) is
        // 4.53 from the centre (5, 5), inside radius 5; as a ring it is drawn too, being beyond
        // 3.8.
        const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
        if (d <= r && (!ring || d >= r - 1.2)) blend(x, y, c.red, c.green, c.blue, c.alpha);
      }
    }
  }

  void glyph(const GlyphMask& m, int penX, int baseline, const litehtml::web_color& c) {
    // The mask's top counts downward from the baseline, so a glyph above it has a negative one:
    // baseline 20, top -12 and height 12 cover rows 8 to 19.
    const IRect r = IRect{penX + m.left, baseline + m.top, penX + m.left + m.width, baseline + m.top + m.height}.cut(clip());
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        // Undoes the offsets above to index the mask by its own row and column; the cut keeps both
        // within the mask.
        const int cov = m.alpha[static_cast<std::size_t>((y - baseline - m.top) * m.width + (x - penX - m.left))];
        // Coverage is scaled by the colour's alpha: 128 of 255 with a colour alpha of 128 gives
        // 16384 / 255 = 64.
        if (cov) blend(x, y, c.red, c.green, c.blue, cov * c.alpha / 255);
      }
    }
  }

  // The image scaled into `dest` (nearest texel), only where `dest` meets the clip and `within`.
  void image(const BitmapData& img, const IRect& dest, const IRect& within) {
    const int dw = dest.x1 - dest.x0, dh = dest.y1 - dest.y0;
    // Returns before the divisions by dw and dh below, and before reading an image that has no
    // pixels.
    if (dw <= 0 || dh <= 0 || img.width() <= 0 || img.height() <= 0) return;
    const IRect r = dest.cut(within).cut(clip());
    const uint8_t* src = img.rgba();
    for (int y = r.y0; y < r.y1; ++y) {
      // Maps the offset in the destination to a source row; 64-bit arithmetic keeps the product
      // from overflowing. A height of 2 drawn 4 high takes rows 0, 0, 1, 1. Offsets count from the
      // uncut destination, so clipping does not shift the picture.
      const int sy = static_cast<int>(static_cast<int64_t>(y - dest.y0) * img.height() / dh);
      for (int x = r.x0; x < r.x1; ++x) {
        const int sx = static_cast<int>(static_cast<int64_t>(x - dest.x0) * img.width() / dw);
        const uint8_t* s = src + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(img.width()) + static_cast<std::size_t>(sx)) * 4;
        if (s[3]) blend(x, y, s[0], s[1], s[2], s[3]);
      }
    }
  }

 private:
  // Expects x and y inside the bitmap and treats the pixel beneath as opaque; its alpha byte is
  // not written.
  void blend(int x, int y, int r, int g, int b, int a) {
    uint8_t* p = px_ + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)) * 4;
    if (a >= 255) {
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      return;
    }
    // Adding 127 rounds to the nearest value instead of down. Black with alpha 128 over white
    // gives (0 + 255 * 127 + 127) / 255 = 127.
    p[0] = static_cast<uint8_t>((r * a + p[0] * (255 - a) + 127) / 255);
    p[1] = static_cast<uint8_t>((g * a + p[1] * (255 - a) + 127) / 255);
    p[2] = static_cast<uint8_t>((b * a + p[2] * (255 - a) + 127) / 255);
  }

  uint8_t* px_;
  int w_, h_;
  // The last entry is the clip in force; the first is the whole bitmap and is not removed.
  std::vector<IRect> clips_;
};

}  // namespace

std::string decodeWebText(std::string_view bytes, std::string_view contentType, bool sniffMeta) {
  std::string charset = charsetParameter(contentType);
  if (charset.empty() && sniffMeta) charset = metaCharset(bytes);
  if (charset.empty()) charset = "utf-8";
  std::string out = convertToUtf8(bytes, charset);
  // Empty output from non-empty input is how convertToUtf8 reports failure. The test on the input
  // keeps an empty body from being taken for one.
  if (out.empty() && !bytes.empty()) {
    if (charset != "utf-8") noteOnce("a text names a charset ICU does not know; it is read as UTF-8");
    out = convertToUtf8(bytes, "utf-8");
  }
  return out;
}

std::string resolveWebAddress(const std::string& base, const std::string& reference) {
  // Without a base the reference is returned as written, even if it is relative.
  if (base.empty()) return reference;
  return litehtml::resolve(litehtml::url(base), litehtml::url(reference)).string();
}

// The document container: litehtml's callbacks into fonts, pictures and drawing.
class WebPage::Container final : public litehtml::document_container {
 public:
  Container(const std::string& url, Resources resources) : url_(url), base_(url), resources_(std::move(resources)) {}
  ~Container() {
    // As the first declared field, document_ would be destroyed last, after the other fields.
    // Resetting it here keeps the whole container in place while litehtml calls delete_font.
    document_.reset();  // fonts are released through us
  }

  void build(const std::string& html, const Outline* checked) {
    // Taking the caller's outline saves a second gumbo parse; it must be the outline of this same
    // html, as nothing here compares them.
    const int depth = checked ? checked->depth : WebPage::outline(html).depth;
    // Tested before litehtml sees the text, as its recursion is what the limit bounds: depth 200
    // is built, 201 is not.
    if (depth > WebPage::kMaxNesting) {
      noteOnce("a page nests elements deeper than " + std::to_string(WebPage::kMaxNesting) + "; it shows empty");
      // This is a real, empty document, so layout and drawing run normally on it, unlike the null
      // document_ left after an exception.
      document_ = litehtml::document::createFromUTF8("", this, &sharedContext());
      return;
    }
    guarded([&] { document_ = litehtml::document::createFromUTF8(html.c_str(), this, &sharedContext()); });
  }

  // litehtml throws on some malformed input (an index out of range while reading a style);
  // the page then shows empty rather than taking the program down.
  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      noteOnce(std::string("litehtml cannot read a page (") + e.what() + "); it shows empty");
      // A null document_ is the lasting mark of failure: layout, contentHeight, draw and linkAt
      // test for it. Destroying the document here also gives its fonts back through delete_font.
      document_.reset();
    }
  }

  litehtml::document::ptr document_;
  std::string url_;
  // Starts as the page's own address and is replaced when litehtml reports a <base>.
  std::string base_;
  std::string title_;
  Resources resources_;
  // Both wanted lists hold absolute addresses without duplicates, in the order of the first
  // request.
  std::vector<std::string> wantedCss_;
  std::vector<std::string> wantedImages_;
  // Both sizes are 0 until layout is called, so litehtml gets an empty client area and screen
  // while it parses.
  int viewWidth_ = 0;
  int viewHeight_ = 0;

  // Fonts -------------------------------------------------------------------------------------
  struct Font {
    // Borrowed from Fonts and not deleted with this struct; null when no font is at hand.
    FontSize* size = nullptr;
    int pixels = 16;
    bool bold = false;
    unsigned decoration = 0;
    litehtml::font_metrics metrics;
  };

  // The face name and the italic style are ignored, since all text uses the one platform font. The
  // new Font is handed to litehtml as an opaque number and belongs to it until delete_font is
  // called.
  litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style, unsigned int decoration,
                                 litehtml::font_metrics* fm) override {
    auto f = std::make_unique<Font>();
    f->pixels = std::clamp(size, 1, 512);
    f->size = Fonts::instance().at(f->pixels);
    // There is no bold face to choose, so weights from 600 up set a flag that text_width and
    // draw_text act on.
    f->bold = weight >= 600;
    f->decoration = decoration;
    if (f->size) {
      f->metrics.ascent = static_cast<int>(std::lround(f->size->ascent()));
      f->metrics.descent = static_cast<int>(std::lround(f->size->descent()));
    } else {
      // Without a font, layout still gets plausible line heights: 16 pixels give an ascent of 16 *
      // 88 / 100 = 14 and a descent of 2.
      f->metrics.ascent = f->pixels * 88 / 100;
      f->metrics.descent = f->pixels - f->metrics.ascent;
    }
    f->metrics.height = f->metrics.ascent + f->metrics.descent;
    f->metrics.x_height = f->pixels / 2;
    // Decorated text needs its spaces drawn too, or an underline would break between words.
    f->metrics.draw_spaces = decoration != 0;
    if (fm) *fm = f->metrics;
    return reinterpret_cast<litehtml::uint_ptr>(f.release());
  }

  void delete_font(litehtml::uint_ptr hFont) override { delete reinterpret_cast<Font*>(hFont); }

  static std::vector<char32_t> codePoints(const char* text) {
    std::vector<char32_t> cps;
    if (text) markup::decodeUtf8(text, cps);
    return cps;
  }

  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
    auto* f = reinterpret_cast<Font*>(hFont);
    if (!f || !f->size) return 0;
    double w = 0;
    for (char32_t cp : codePoints(text)) w += f->size->advance(cp);
    // Fractional advances are summed first and rounded once, the way draw_text moves its pen, so
    // measured and drawn widths agree. The extra pixel is for the second, shifted strike of bold
    // text, once per run.
    return static_cast<int>(std::lround(w)) + (f->bold ? 1 : 0);
  }

  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                 const litehtml::position& pos) override {
    auto* canvas = reinterpret_cast<Canvas*>(hdc);
    auto* f = reinterpret_cast<Font*>(hFont);
    if (!canvas || !f) return;
    // The baseline is found from the bottom of the box: y 10, height 16 and descent 2 put it at
    // row 24.
    const int baseline = pos.bottom() - f->metrics.descent;
    double pen = pos.x;
    if (f->size) {
      for (char32_t cp : codePoints(text)) {
        const GlyphMask& m = f->size->mask(cp);
        // Each glyph is rounded from the exact pen position, so errors do not add up: with an
        // advance of 7.4 from 0 the glyphs start at 0, 7, 15 and 22.
        const int x = static_cast<int>(std::lround(pen));
        canvas->glyph(m, x, baseline, color);
        if (f->bold) canvas->glyph(m, x + 1, baseline, color);  // one face only: a drawn bold
        pen += f->size->advance(cp);
      }
    }
    // Lines reach the end of the box or of the drawn text, whichever is further right. They are
    // drawn even without a font.
    const int right = std::max(pos.right(), static_cast<int>(std::lround(pen)));
    // One pixel for sizes below 32, two from 32 to 47, and so on.
    const int thick = std::max(1, f->pixels / 16);
    if (f->decoration & litehtml::font_decoration_underline) {
      canvas->fill({pos.x, baseline + 1, right, baseline + 1 + thick}, color);
    }
    if (f->decoration & litehtml::font_decoration_linethrough) {
      const int y = baseline - f->metrics.x_height / 2;
      canvas->fill({pos.x, y, right, y + thick}, color);
    }
    if (f->decoration & litehtml::font_decoration_overline) {
      canvas->fill({pos.x, pos.y, right, pos.y + thick}, color);
    }
  }

  // Integer division cuts the fraction: 12pt gives 16 pixels, 10pt gives 13. The ratio matches the
  // resolution of 96 told to media queries.
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "IPAexGothic"; }

  // Pictures ----------------------------------------------------------------------------------
  std::string absolute(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) const {
    // A style sheet's address, when given, is resolved against the page's base first, so a
    // relative picture name in a sheet is looked up beside that sheet.
    const std::string base = baseurl && *baseurl ? resolveWebAddress(base_, baseurl) : base_;
    return resolveWebAddress(base, src ? src : "");
  }

  // The one way to a picture for parsing, layout and drawing alike. An undecodable picture looks
  // the same as a missing one, so the caller has to remember which addresses it has tried.
  BitmapDataPtr imageFor(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) {
    if (!src || !*src) return nullptr;
    const std::string url = absolute(src, baseurl);
    BitmapDataPtr img = resources_.image ? resources_.image(url) : nullptr;
    if (!img && std::find(wantedImages_.begin(), wantedImages_.end(), url) == wantedImages_.end()) {
      wantedImages_.push_back(url);
    }
    return img;
  }

  // The picture itself is dropped; the call matters because it puts a missing address on the
  // wanted list while the page is still being parsed.
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override { imageFor(src, baseurl); }

  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
    if (BitmapDataPtr img = imageFor(src, baseurl)) {
      sz.width = img->width();
      sz.height = img->height();
    } else {
      // A missing picture has no natural size, so it takes up room just where the page's styles
      // give it some.
      sz.width = sz.height = 0;
    }
  }

  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    auto* canvas = reinterpret_cast<Canvas*>(hdc);
    if (!canvas) return;
    // The root's background covers the whole clip, so a page shorter than the view port has no
    // strip of another colour below it.
    const IRect box = bg.is_root ? canvas->clip() : toRect(bg.clip_box);
    canvas->fill(box, bg.color);
    if (bg.image.empty()) return;
    BitmapDataPtr img = imageFor(bg.image.c_str(), bg.baseurl.c_str());
    if (!img) return;
    const int w = bg.image_size.width > 0 ? bg.image_size.width : img->width();
    const int h = bg.image_size.height > 0 ? bg.image_size.height : img->height();
    if (w <= 0 || h <= 0) return;
    const bool rx = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
    const bool ry = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
    // Tiles start at the image's position, stepped back to cover the box on repeating axes.
    int x0 = bg.position_x, y0 = bg.position_y;
    // Steps back by whole tiles to the box's edge or beyond: with x0 10, box start 0 and w 8, (10
    // + 7) / 8 = 2 tiles give -6, and the next tile starts at 2.
    if (rx) x0 -= ((x0 - box.x0 + w - 1) / w) * w;
    if (ry) y0 -= ((y0 - box.y0 + h - 1) / h) * h;
    const IRect visible = box.cut(canvas->clip());
    // On an axis that does not repeat, the bound y0 + 1 lets the loop run once; the columns below
    // work the same way. Tiles that stick out of the box are cut by the last argument of image.
    for (int y = y0; y < (ry ? visible.y1 : y0 + 1); y += h) {
      if (y + h <= visible.y0 && ry) continue;
      for (int x = x0; x < (rx ? visible.x1 : x0 + 1); x += w) {
        if (x + w <= visible.x0 && rx) continue;
        canvas->image(*img, {x, y, x + w, y + h}, box);
      }
    }
  }

  // Sides are plain filled bars whatever their line style, and rounded corners are ignored. Left
  // and right come last, so they cover the corners where sides meet.
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos, bool) override {
    auto* canvas = reinterpret_cast<Canvas*>(hdc);
    if (!canvas) return;
    const IRect r = toRect(pos);
    auto shown = [](const litehtml::border& e) {
      return e.width > 0 && e.style != litehtml::border_style_none && e.style != litehtml::border_style_hidden;
    };
    if (shown(b.top)) canvas->fill({r.x0, r.y0, r.x1, r.y0 + b.top.width}, b.top.color);
    if (shown(b.bottom)) canvas->fill({r.x0, r.y1 - b.bottom.width, r.x1, r.y1}, b.bottom.color);
    if (shown(b.left)) canvas->fill({r.x0, r.y0, r.x0 + b.left.width, r.y1}, b.left.color);
    if (shown(b.right)) canvas->fill({r.x1 - b.right.width, r.y0, r.x1, r.y1}, b.right.color);
  }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    auto* canvas = reinterpret_cast<Canvas*>(hdc);
    if (!canvas) return;
    const IRect box = toRect(marker.pos);
    if (!marker.image.empty()) {
      // If the picture is missing, no marker is drawn; the plain shapes below are not used in its
      // place.
      if (BitmapDataPtr img = imageFor(marker.image.c_str(), marker.baseurl)) canvas->image(*img, box, box);
      return;
    }
    switch (marker.marker_type) {
      case litehtml::list_style_type_none:
        break;
      case litehtml::list_style_type_circle:
        canvas->disc(box, marker.color, true);
        break;
      case litehtml::list_style_type_square:
        canvas->fill(box, marker.color);
        break;
      // Marker types without a case of their own get a filled disc.
      default:
        canvas->disc(box, marker.color, false);
        break;
    }
  }

  // Document ----------------------------------------------------------------------------------
  void set_caption(const litehtml::tchar_t* caption) override { title_ = caption ? caption : ""; }
  void set_base_url(const litehtml::tchar_t* base_url) override {
    // Resolved against the page's own address, not the current base_, so a second call replaces
    // the first instead of building on it.
    if (base_url && *base_url) base_ = resolveWebAddress(url_, base_url);
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  // Links are found by WebPage::linkAt, so there is nothing to do in these callbacks.
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}

  // Goes through UTF-16 because case mapping beyond ASCII can change the length of the UTF-8 text.
  // Without a transform the string is left untouched.
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    switch (tt) {
      case litehtml::text_transform_uppercase:
        u.toUpper();
        break;
      case litehtml::text_transform_lowercase:
        u.toLower();
        break;
      case litehtml::text_transform_capitalize:
        // Raises just the first UTF-16 unit of the text that litehtml passes in.
        if (u.length() > 0) u.replace(0, 1, icu::UnicodeString(u, 0, 1).toUpper());
        break;
      default:
        return;
    }
    text.clear();
    u.toUTF8String(text);
  }

  // Serves linked and imported sheets alike. On a hit, baseurl becomes the sheet's own address, so
  // names inside it resolve beside it; on a miss, the text is left as it came and the address is
  // noted as wanted.
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
    const std::string abs = resolveWebAddress(baseurl.empty() ? base_ : resolveWebAddress(base_, baseurl), url);
    // Each sheet once per page, and not too many: a sheet importing itself (or a ring of
    // them) would otherwise never end.
    if (std::find(imported_.begin(), imported_.end(), abs) != imported_.end() || imported_.size() >= kMaxImports) return;
    // Recorded before the lookup, so a sheet that is missing counts towards the limit of 16 as
    // well.
    imported_.push_back(abs);
    const std::string* css = resources_.styleSheet ? resources_.styleSheet(abs) : nullptr;
    if (css) {
      text = *css;
      baseurl = abs;
    } else if (std::find(wantedCss_.begin(), wantedCss_.end(), abs) == wantedCss_.end()) {
      wantedCss_.push_back(abs);
    }
  }

  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y) override {
    // Clips are pushed and popped during drawing only; the canvas is the drawing's hdc, which
    // litehtml does not hand to these two, so the one being drawn is kept in `drawing_`.
    if (!drawing_) return;
    IRect r = toRect(pos);
    // An axis that is not valid is not limited by this box, so it keeps the current clip's extent.
    // A clip is still pushed, which keeps del_clip's pop in step.
    if (!valid_x) {
      r.x0 = drawing_->clip().x0;
      r.x1 = drawing_->clip().x1;
    }
    if (!valid_y) {
      r.y0 = drawing_->clip().y0;
      r.y1 = drawing_->clip().y1;
    }
    drawing_->pushClip(r);
  }
  void del_clip() override {
    if (drawing_) drawing_->popClip();
  }

  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, viewWidth_, viewHeight_);
  }

  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>& doc) override {
    // Table cells get the class with bounded spans, header cells included.
    if (tag && (litehtml::t_strcasecmp(tag, "td") == 0 || litehtml::t_strcasecmp(tag, "th") == 0)) {
      return std::make_shared<BoundedCell>(doc);
    }
    return nullptr;  // litehtml's own element
  }

  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = viewWidth_;
    media.height = media.device_height = viewHeight_;
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    media.resolution = 96;
  }

  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "ja";
    culture = "JP";
  }

  // Set just while WebPage::draw runs, pointing at a canvas on its stack; at other times the clip
  // callbacks do nothing.
  Canvas* drawing_ = nullptr;
  static constexpr std::size_t kMaxImports = 16;
  std::vector<std::string> imported_;
};

WebPage::Outline WebPage::outline(const std::string& html) {
  Outline out;
  GumboOutput* parsed = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  if (!parsed) return out;
  outlineOf(parsed->document, out);
  // The outline holds its own copies of the addresses, so the tree that their text came from can
  // go. If gumbo returns nothing, the outline stays at depth 0.
  gumbo_destroy_output(&kGumboDefaultOptions, parsed);
  return out;
}

WebPage::WebPage(const std::string& html, const std::string& url, Resources resources, const Outline* checked)
    : container_(std::make_unique<Container>(url, std::move(resources))) {
  // litehtml calls back into the container while it parses, so the container has to be complete
  // before this step.
  container_->build(html, checked);
}

// Defined here because Container is an incomplete type in the header, and unique_ptr needs the
// full type to delete it.
WebPage::~WebPage() = default;

const std::vector<std::string>& WebPage::wantedStyleSheets() const { return container_->wantedCss_; }
// Layout and drawing look pictures up again, so this list can still grow after construction.
const std::vector<std::string>& WebPage::wantedImages() const { return container_->wantedImages_; }
const std::string& WebPage::title() const { return container_->title_; }
const std::string& WebPage::baseUrl() const { return container_->base_; }

void WebPage::layout(int width, int height) {
  container_->viewWidth_ = std::max(0, width);
  container_->viewHeight_ = std::max(0, height);
  if (!container_->document_) return;
  container_->guarded([&] {
    // Media queries read the sizes stored above, so those come first; the styles they select must
    // in turn be settled before render measures the page.
    container_->document_->media_changed();
    container_->document_->render(std::max(1, width));
  });
}

int WebPage::contentHeight() const {
  const int h = container_->document_ ? container_->document_->height() : 0;
  return std::max(h, container_->viewHeight_);
}

void WebPage::draw(BitmapData& target, int scrollY) {
  Canvas canvas(target);
  // Clearing comes before the test, so a page without a document still paints white over the old
  // picture.
  canvas.clear(0xFFFFFF);
  if (!container_->document_) return;
  container_->drawing_ = &canvas;
  const litehtml::position clip(0, 0, target.width(), target.height());
  // The page is shifted up by the scroll offset: at scrollY 300, page row 300 lands on row 0 of
  // the target.
  container_->guarded([&] { container_->document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -scrollY, &clip); });
  // guarded swallows the exception it catches, so this line is reached then too and no pointer to
  // the local canvas stays behind.
  container_->drawing_ = nullptr;
}

std::optional<WebPage::Link> WebPage::linkAt(int x, int y) const {
  if (!container_->document_ || !container_->document_->root()) return std::nullopt;
  litehtml::element::ptr hit;
  // The method knows no scroll offset, so page coordinates also serve as the window position. If
  // litehtml throws here, the document is dropped even though the method is const, and hit stays
  // null.
  container_->guarded([&] { hit = container_->document_->root()->get_element_by_point(x, y, x, y); });
  // The hit is usually text or an inline element inside the link, so the walk goes up to the
  // nearest <a> with a non-empty href.
  for (litehtml::element::ptr el = hit; el; el = el->parent()) {
    const char* tag = el->get_tagName();
    const char* href = el->get_attr("href");
    if (tag && std::strcmp(tag, "a") == 0 && href && *href) {
      return Link{el.get(), resolveWebAddress(container_->base_, href)};
    }
  }
  return std::nullopt;
}

}  // namespace pf
