#pragma once

#include <optional>
#include <string>
#include <string_view>

class Tables;

// The names a story speaks with: the heroine's (from the save data in the conversations, from
// the working copies of Pro in the opening and the endings) and the man type whose names the
// plates "ch_m" and "ch_n" show (0: none chosen yet).
struct StoryNames {
  std::string family;
  std::string given;
  int manType = 0;
};

// A speaker code of a script row (cell 1): who speaks, what the name plate shows and how the
// backlog writes the row.
struct SpeakerCode {
  // The backlog's speaker kind.
  enum class Kind { Narration = 0, Heroine = 1, Man = 2, Side = 3 };
  // The codes a player knows: the opening knows only "sh", "ch_m", "ch_n", "zy" and "nr".
  enum class Set { All, Opening };
  // What the row does to the name plate.
  enum class Plate { Keep, Named, Narration };

  // Any other code (such as "none") is unknown: the plate stays as it was.
  static SpeakerCode of(std::string_view code, Set set = Set::All);
  // The first of "<nr>", "<ch_m>", "<ch_n>", "<sh>" (tested in that order) found in a text
  // that is being shown: removed from `text` (the caller's copy), its code returned.
  static std::optional<std::string> takeOverride(std::string& text);

  bool known() const { return plate != Plate::Keep; }
  // The plate text of a named speaker: the heroine's given name, the man's family or given
  // name in kana (empty while no man is chosen, without a lookup), a side character's fixed
  // name; empty for narration and unknown codes.
  std::string plateText(const StoryNames& names, Tables& tables) const;

  std::string code;
  Kind kind = Kind::Narration;
  Plate plate = Plate::Keep;
  std::string_view sideName;  // a side character's fixed plate
};
