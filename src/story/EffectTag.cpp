#include "story/EffectTag.h"

#include <algorithm>
#include <cctype>

#include "platform/Value.h"
#include "story/TextWrite.h"

namespace {

// The value of a valued tag whose opener ends at `from`: up to the last closer of the cell.
int valueOf(std::string_view cell, std::size_t from, std::string_view closer) {
  const auto end = cell.rfind(closer);
  if (end == std::string_view::npos || end < from) return 0;
  return pf::Value(std::string(cell.substr(from, end - from))).toInt();
}

// Where a valued tag's opener ends in the cell; npos when the cell holds none. The sound
// opener counts only before a digit.
std::size_t openerEnd(std::string_view cell, std::string_view opener, bool digitAfter) {
  for (auto at = cell.find(opener); at != std::string_view::npos; at = cell.find(opener, at + 1)) {
    const std::size_t end = at + opener.size();
    if (!digitAfter || (end < cell.size() && std::isdigit(static_cast<unsigned char>(cell[end])))) return end;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<EffectTag> EffectTag::parse(std::string_view cell) {
  std::vector<EffectTag> tags;
  if (cell.empty() || cell == "none") return tags;
  using K = Kind;
  for (const auto& [kind, word] : {std::pair{K::Vib, "<vib>"}, {K::Small, "<small>"}, {K::Big, "<big>"},
                                   {K::Fade, "<fade>"}, {K::Kakudai, "<kakudai>"}}) {
    if (cell.find(word) != std::string_view::npos) tags.push_back({kind, 0, {}});
  }
  struct Valued {
    Kind kind;
    std::string_view opener, closer;
    bool digitAfter;
  };
  for (const Valued& v : {Valued{K::Bgm, "<BGM", "B>", false}, Valued{K::Haikei, "<ST", "H>", false},
                          Valued{K::Se, "<SE", "S>", true}}) {
    if (const auto end = openerEnd(cell, v.opener, v.digitAfter); end != std::string_view::npos) {
      tags.push_back({v.kind, valueOf(cell, end, v.closer), {}});
    }
  }
  const auto& words = CharacterCode::words();
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string opener(1, '<');
    opener += words[i].word;
    if (const auto end = openerEnd(cell, opener, false); end != std::string_view::npos) {
      const int n = valueOf(cell, end, "C>");
      tags.push_back({K::Portrait, n, CharacterCode{static_cast<int>(i), n}});
      break;  // all portrait tags share one closer: a cell holds one
    }
  }
  if (const auto end = openerEnd(cell, "<PRE", false); end != std::string_view::npos) {
    tags.push_back({K::Present, valueOf(cell, end, "P>"), {}});
  }
  return tags;
}

bool EffectTag::has(const std::vector<EffectTag>& tags, Kind kind) {
  return std::any_of(tags.begin(), tags.end(), [&](const EffectTag& t) { return t.kind == kind; });
}

void applyTextSize(TextWrite& writer, const std::vector<EffectTag>& tags, double smallSize) {
  writer.setDefaultFontSize();
  if (EffectTag::has(tags, EffectTag::Kind::Small)) writer.setFontSize(smallSize);
  if (EffectTag::has(tags, EffectTag::Kind::Big)) writer.setFontSize(37);
}
