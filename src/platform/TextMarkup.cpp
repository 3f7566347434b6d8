/*
 * Turns text markup into spans of formatted text, and supplies the escaping and opening tags
 * needed to write markup back. A Reader cuts the input at '<' and '>', has readTag parse what lies
 * between, and keeps a stack of formats. Text outside tags has its entities decoded and goes into
 * spans under the format on top of the stack. Paragraph ends are held back as a pending break
 * until something follows them, so the order in which tags and text arrive decides where each "\r"
 * lands. Problems in the markup go to stderr and reading goes on.
 */
#include "platform/TextMarkup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <set>

namespace pf::markup {

namespace {

// The whole message is the key, so two different bad values give two notes, while the same one
// repeated gives one.
void noteOnce(const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(message).second) std::cerr << "text: " << message << "\n";
}

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

}  // namespace

// Takes the shortest form that fits: U+3042 becomes E3 81 82. The code point is not checked here;
// decode rules out surrogates and values above 0x10FFFF before calling.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  bool clean = true;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    // These defaults stand when no branch below matches, so reading resumes at the very next byte.
    // E3 81 41 gives U+FFFD, U+FFFD, 'A': the broken lead byte does not swallow the letter.
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c < 0xE0 && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
      cp = (char32_t(c & 0x1F) << 6) | (p[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
      cp = (char32_t(c & 0x0F) << 12) | (char32_t(p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F);
      len = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if (c >= 0xF0 && c < 0xF5 && i + 3 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80 &&
               (p[i + 3] & 0xC0) == 0x80) {
      cp = (char32_t(c & 0x07) << 18) | (char32_t(p[i + 1] & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6) |
           (p[i + 3] & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    // The length test keeps a U+FFFD properly encoded in the input, as three bytes, from counting
    // as an error.
    if (cp == 0xFFFD && len == 1 && c >= 0x80) clean = false;
    out.push_back(cp);
    i += len;
  }
  return clean;
}

namespace {

// Decodes the entities of a stretch of text; an unknown entity stays as written.
std::string decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    // The limit leaves room for the longest plain references, such as &#x10FFFF; with its
    // semicolon 9 places on, and keeps a bare '&' from pairing with a distant semicolon.
    const auto semi = s.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    const std::string_view name = s.substr(i + 1, semi - i - 1);
    std::string value;
    if (name == "amp") value = "&";
    else if (name == "lt") value = "<";
    else if (name == "gt") value = ">";
    else if (name == "quot") value = "\"";
    else if (name == "apos") value = "'";
    else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      unsigned long cp = 0;
      const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // from_chars stops at the first character it can't use, so the end check is what rejects
      // "12a".
      if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty() && cp > 0 && cp <= 0x10FFFF &&
          !(cp >= 0xD800 && cp <= 0xDFFF)) {
        appendUtf8(value, static_cast<char32_t>(cp));
      }
    }
    // Only the '&' is copied and scanning goes on right behind it, so an entity inside the
    // rejected stretch still counts: "&foo&amp;" gives "&foo&".
    if (value.empty()) {
      out += s[i];
      continue;
    }
    out += value;
    // The loop's increment then steps past the semicolon. Decoded characters are not scanned
    // again, so "&amp;lt;" yields the text "&lt;".
    i = semi;
  }
  return out;
}

struct Tag {
  bool closing = false;
  std::string name;  // lower case
  std::vector<std::pair<std::string, std::string>> attributes;  // names lower case, values decoded
};

// Reads the inside of <...>; nothing when it is not a tag (a lone '<' in text).
std::optional<Tag> readTag(std::string_view inside) {
  Tag tag;
  std::size_t i = 0;
  auto skipBlank = [&] {
    while (i < inside.size() && std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
  };
  if (i < inside.size() && inside[i] == '/') {
    tag.closing = true;
    ++i;
  }
  const std::size_t nameStart = i;
  while (i < inside.size() && std::isalnum(static_cast<unsigned char>(inside[i]))) ++i;
  // A name must begin with a letter directly after '<' or '</', so "a < b" and "<3" remain text.
  if (i == nameStart || !std::isalpha(static_cast<unsigned char>(inside[nameStart]))) return std::nullopt;
  tag.name = lower(inside.substr(nameStart, i - nameStart));
  while (true) {
    skipBlank();
    if (i >= inside.size()) break;
    if (inside[i] == '/') {  // <br/>
      ++i;
      continue;
    }
    const std::size_t attrStart = i;
    while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i])) && inside[i] != '=' &&
           inside[i] != '/') {
      ++i;
    }
    std::string attr = lower(inside.substr(attrStart, i - attrStart));
    skipBlank();
    std::string value;
    if (i < inside.size() && inside[i] == '=') {
      ++i;
      skipBlank();
      if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
        const char quote = inside[i++];
        const auto end = inside.find(quote, i);
        // read ends a tag at the first '>', even inside quotes. Such a value arrives here without
        // its closing quote and the '<' becomes text, so '>' in a value must be written &gt;, as
        // escape does.
        if (end == std::string_view::npos) return std::nullopt;
        value = decode(inside.substr(i, end - i));
        i = end + 1;
      } else {
        const std::size_t valueStart = i;
        while (i < inside.size() && !std::isspace(static_cast<unsigned char>(inside[i]))) ++i;
        value = decode(inside.substr(valueStart, i - valueStart));
      }
    }
    if (attr.empty()) return std::nullopt;
    tag.attributes.emplace_back(std::move(attr), std::move(value));
  }
  return tag;
}

// The whole string must be a number above 0 and at most 1000, so "24px" is refused. Writing the
// test as !(d > 0) also refuses NaN.
std::optional<double> readSize(const std::string& v) {
  double d = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (ec != std::errc() || end != v.data() + v.size() || !(d > 0) || d > 1000) return std::nullopt;
  return d;
}

std::optional<TextAlign> readAlign(const std::string& v) {
  const std::string a = lower(v);
  if (a == "left") return TextAlign::Left;
  if (a == "center") return TextAlign::Center;
  if (a == "right") return TextAlign::Right;
  return std::nullopt;
}

// Whole sizes get no decimals; others are rounded to two, then trailing zeros and a bare point go:
// 12.5 passes through "12.50" to "12.5".
std::string formatSize(double size) {
  if (std::abs(size - std::round(size)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(size)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", size);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Serves one read, which moves the spans out. pendingBreak_ means a paragraph has closed and its
// "\r" is not yet written; atParagraphStart_ means a new <p> needs no further break unless one is
// pending.
class Reader {
 public:
  std::vector<Span> read(std::string_view m) {
    std::size_t i = 0;
    while (i < m.size()) {
      if (m[i] == '<') {
        const auto close = m.find('>', i + 1);
        std::optional<Tag> tag;
        if (close != std::string_view::npos) tag = readTag(m.substr(i + 1, close - i - 1));
        if (!tag) {
          noteOnce("a '<' in markup starts no tag; it shows as text (write &lt;)");
          text("<");
          ++i;
          continue;
        }
        apply(*tag);
        i = close + 1;
        continue;
      }
      const auto next = m.find('<', i);
      const auto end = next == std::string_view::npos ? m.size() : next;
      text(decode(m.substr(i, end - i)));
      i = end;
    }
    return std::move(spans_);
  }

 private:
  // The format is already merged with those of the enclosing tags, so closing a tag restores the
  // outer format just by dropping entries.
  struct Open {
    std::string name;
    TextFormat format;
  };

  TextFormat current() const { return open_.empty() ? TextFormat{} : open_.back().format; }

  void emit(std::string_view s) {
    if (s.empty()) return;
    const TextFormat f = current();
    // Text joins the last span while the format is equal, so a tag that changes nothing does not
    // split a run.
    if (spans_.empty() || !(spans_.back().format == f)) spans_.push_back({std::string(), f});
    spans_.back().text += s;
  }

  void text(std::string_view s) {
    if (s.empty()) return;
    // Writing the break only now means a final </p> leaves no trailing "\r": "<p>a</p><p>b</p>"
    // becomes "a\rb". A line feed between the two paragraphs gives "a\r\nb", still one break
    // because CR LF counts as a pair.
    if (pendingBreak_) emit("\r");
    pendingBreak_ = false;
    emit(s);
    const char last = s.back();
    atParagraphStart_ = last == '\r' || last == '\n';
  }

  void lineBreak() {
    // A paragraph end and a <br> are separate breaks, so "a</p>" closing an open paragraph and
    // followed by <br> gives two.
    if (pendingBreak_) emit("\r");
    pendingBreak_ = false;
    emit("\r");
    atParagraphStart_ = true;
  }

  void apply(const Tag& tag) {
    if (tag.name == "br") {
      if (!tag.closing) lineBreak();
      return;
    }
    if (tag.name != "p" && tag.name != "font") {
      noteOnce("markup tag <" + tag.name + "> is not supported; its text shows in the surrounding format");
      return;
    }
    if (tag.closing) {
      auto it = std::find_if(open_.rbegin(), open_.rend(), [&](const Open& o) { return o.name == tag.name; });
      if (it == open_.rend()) {
        noteOnce("markup closes </" + tag.name + "> that is not open; skipped");
        return;
      }
      // A reverse iterator's base() lies one past its element, hence std::next. The erase also
      // drops tags opened inside this one and left open: in "<p><font>a</p>b" the font no longer
      // applies to b.
      open_.erase(std::next(it).base(), open_.end());
      if (tag.name == "p") {
        pendingBreak_ = true;
        atParagraphStart_ = true;
      }
      return;
    }
    TextFormat f = current();
    if (tag.name == "p") {
      // Runs before the new format is pushed, so the break takes the surrounding format. An empty
      // paragraph keeps its line: "<p></p><p>b</p>" gives "\rb".
      if (pendingBreak_ || !atParagraphStart_) emit("\r");
      pendingBreak_ = false;
      atParagraphStart_ = true;
    }
    // A rejected value leaves the inherited one in place, and a repeated attribute takes its last
    // valid value.
    for (const auto& [attr, value] : tag.attributes) {
      if (tag.name == "p" && attr == "align") {
        if (auto a = readAlign(value)) f.align = a;
        else noteOnce("markup align=\"" + value + "\" is not left, center or right; skipped");
      } else if (tag.name == "font" && attr == "face") {
        f.font = value;
      } else if (tag.name == "font" && attr == "size") {
        if (auto s = readSize(value)) f.size = s;
        else noteOnce("markup size=\"" + value + "\" is not a size in pixels; skipped");
      } else if (tag.name == "font" && attr == "color") {
        if (auto c = parseColor(value)) f.color = c;
        else noteOnce("markup color=\"" + value + "\" is not #rrggbb; skipped");
      } else {
        noteOnce("markup attribute " + attr + " of <" + tag.name + "> is not supported; skipped");
      }
    }
    // Pushed even when no attribute was usable, so that the closing tag finds its match.
    open_.push_back({tag.name, f});
  }

  std::vector<Span> spans_;
  std::vector<Open> open_;
  bool pendingBreak_ = false;
  bool atParagraphStart_ = true;
};

}  // namespace

std::vector<Span> parse(std::string_view markup) { return Reader().read(markup); }

std::string escape(std::string_view text, bool attribute) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

// Expects a complete format: an unset size is written as 0, which readSize refuses when the markup
// is read back.
std::string fontTag(const TextFormat& f) {
  return "<font face=\"" + escape(f.font.value_or(""), true) + "\" size=\"" + formatSize(f.size.value_or(0)) +
         "\" color=\"" + formatColor(f.color.value_or(0)) + "\">";
}

std::string paragraphTag(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return "<p align=\"center\">";
    case TextAlign::Right: return "<p align=\"right\">";
    case TextAlign::Left: break;
  }
  return "<p align=\"left\">";
}

}  // namespace pf::markup
