#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/TextField.h"

// The markup of text fields (see TextField.h), read into runs and written back.
namespace pf::markup {

struct Span {
  std::string text;  // paragraph ends and <br> become "\r"
  TextFormat format;  // what the enclosing tags set
};

// Reads markup leniently: unknown tags and attributes, stray '<' and unbalanced closing tags
// are noted on stderr (once per kind) and skipped, keeping the text.
std::vector<Span> parse(std::string_view markup);

// Text with & < > escaped (and " for attribute values).
std::string escape(std::string_view text, bool attribute = false);

// One <font> element's opening tag with every member of a complete format.
std::string fontTag(const TextFormat& complete);
std::string paragraphTag(TextAlign align);

void appendUtf8(std::string& out, char32_t cp);
// UTF-8 to code points; a malformed sequence gives U+FFFD for its first byte. False when one did.
bool decodeUtf8(std::string_view s, std::vector<char32_t>& out);

}  // namespace pf::markup
