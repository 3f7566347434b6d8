/*
 * Maps the short speaker codes of script rows to a speaker kind, a plate action and a plate text.
 * A code comes from the row's cell or from a marker that takeOverride cuts out of the text; of
 * classifies it, and plateText later relies on the kind, plate and code that of stored.
 */
#include "story/SpeakerCode.h"

#include <array>
#include <utility>

#include "core/Tables.h"

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kSide = {{
    {"zy", "住人"},     {"ay", "警備員"},   {"by", "美容師"},     {"cy", "女性"},
    {"dy", "店員"},     {"ey", "男友達"},   {"fy", "スーツの男"}, {"gy", "？？？"},
    {"hy", "ナンパ男"}, {"iy", "母親"},     {"jy", "子供"},       {"ky", "ナンパ男１"},
    {"ly", "ナンパ男２"}, {"ny", "配達員"}, {"my", "オバケ"},     {"oy", "シイナ母"},
}};

}  // namespace

SpeakerCode SpeakerCode::of(std::string_view code, Set set) {
  SpeakerCode s;
  s.code = std::string(code);
  if (code == "sh") {
    s.kind = Kind::Heroine;
    s.plate = Plate::Named;
  } else if (code == "ch_m" || code == "ch_n") {
    s.kind = Kind::Man;
    s.plate = Plate::Named;
  } else if (code == "nr") {
    s.plate = Plate::Narration;
  } else {
    for (const auto& [c, name] : kSide) {
      // The set limits only side characters: an opening accepts "zy" and leaves the plate alone
      // for the other table entries.
      if (c != code || (set == Set::Opening && c != "zy")) continue;
      s.kind = Kind::Side;
      s.plate = Plate::Named;
      // Views a string literal in the table, so it stays valid however long the SpeakerCode is
      // kept.
      s.sideName = name;
    }
  }
  return s;
}

std::optional<std::string> SpeakerCode::takeOverride(std::string& text) {
  // List order decides, not position: "<sh>A<nr>" returns "nr" and leaves "<sh>A".
  for (std::string_view tag : {"<nr>", "<ch_m>", "<ch_n>", "<sh>"}) {
    const auto at = text.find(tag);
    if (at == std::string::npos) continue;
    text.erase(at, tag.size());
    // Drops the angle brackets: "<ch_m>" has 6 characters, and the 4 from index 1 are "ch_m".
    return std::string(tag.substr(1, tag.size() - 2));
  }
  return std::nullopt;
}

std::string SpeakerCode::plateText(const StoryNames& names, Tables& tables) const {
  if (plate != Plate::Named) return {};
  switch (kind) {
    case Kind::Heroine: return names.given;
    case Kind::Man:
      if (names.manType < 1 || names.manType > 4) return {};
      return code == "ch_m" ? tables.getIkeMyozi(names.manType) : tables.getIkeName(names.manType);
    case Kind::Side: return std::string(sideName);
    case Kind::Narration: break;
  }
  return {};
}
