/*
 * Turns a script's portrait code into pictures: `parse` splits a cell into an index into the word
 * table and an expression number, and `layers` uses both to fetch face, body, glasses and wig. The
 * table's order matters, because `word` is a position in it and `parse` tries the words in that
 * order.
 */
#include "story/CharacterCode.h"

#include <string>

#include "core/BitmapDataMaster.h"
#include "core/Tables.h"
#include "platform/Value.h"

const std::array<CharacterCode::Word, 20>& CharacterCode::words() {
  static constexpr std::array<Word, 20> table = {{
      {"PYUA", 1, 1},        {"JYOSOU", 1, 4},     {"AMAENBO", 1, 7},   {"WANKO", 1, 10},   {"YANDERE", 1, 13},
      {"SEIJITSU", 2, 1},    {"WAIRUDO", 2, 4},    {"ORESAMA", 2, 7},   {"HETARE", 2, 10},  {"SINSI", 2, 13},
      {"KU-RU", 3, 1},       {"KAMOKU", 3, 4},     {"MUKIRYOKU", 3, 7}, {"TUNDERE", 3, 10}, {"DOS", 3, 13},
      {"MISUTERIASU", 4, 1}, {"NARUSISUTO", 4, 4}, {"CTUNIBYOU", 4, 7}, {"KOAKUMA", 4, 10}, {"HUSIGI", 4, 13},
  }};
  return table;
}

std::optional<CharacterCode> CharacterCode::parse(std::string_view cell) {
  const auto& table = words();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The word may stand anywhere in the cell, and what follows it is the number: "KU-RU14" gives
    // word 10 and expression 14. A word at the cell's very end is passed over and the search goes
    // on.
    const auto at = cell.find(table[i].word);
    if (at == std::string_view::npos) continue;
    const std::string_view rest = cell.substr(at + table[i].word.size());
    if (rest.empty()) continue;
    return CharacterCode{static_cast<int>(i), pf::Value(std::string(rest)).toInt()};
  }
  return std::nullopt;
}

// Face and body follow the `type` passed in, while glasses and wig depend on the code's own word.
CharacterCode::Layers CharacterCode::layers(int type, int stage, BitmapDataMaster& bitmaps, bool happyEnding) const {
  Layers out;
  if (expression == 0) return out;
  const int n = expression;
  const std::string_view w = entry().word;
  const int megane = n == 14 ? 2 : 1;
  if (root()) {
    // A root word takes its face from head 1 at any stage; the body changes with the stage.
    out.face = bitmaps.getStoIkemen(type, 1, n);
    out.body = bitmaps.getStoIkemenBody(type, stage);
    if (w == "KU-RU" && stage == 3) out.glasses = bitmaps.getMegane(megane);
    return out;
  }
  const int head = Tables::action_kotei(stage);
  out.face = bitmaps.getStoIkemen(type, head, n);
  out.body = happyEnding && w == "MUKIRYOKU" ? bitmaps.getStoIkemenBody(0, 0) : bitmaps.getStoIkemenBody(type, head);
  if (w == "DOS") out.glasses = bitmaps.getMegane(megane);
  if (w == "JYOSOU") out.wig = bitmaps.getStoIkemenKami();
  return out;
}
