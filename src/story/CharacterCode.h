#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/Bitmap.h"

class BitmapDataMaster;

// A portrait code of the story scripts: one of 20 words and an expression (1 to 19; 0 hides
// the man). Each man type has a root word for stages 1 to 3 and one word for each branch,
// used on the stages of the branch whose head is 4, 7, 10 or 13.
struct CharacterCode {
  struct Word {
    std::string_view word;
    int type;  // 1 pure, 2 sincere, 3 cool, 4 mysterious
    int head;  // 1 for the root word, else the branch head
  };
  // In table order: by type, root first, then the heads 4, 7, 10, 13.
  static const std::array<Word, 20>& words();

  // The man's four picture layers, back to front; null is an empty layer.
  struct Layers {
    pf::BitmapDataPtr wig;
    pf::BitmapDataPtr body;
    pf::BitmapDataPtr face;
    pf::BitmapDataPtr glasses;
  };

  // An ending row's cell 7 ("PYUA12"): the first word found in the cell with at least one
  // character after it, which is the expression; nothing for "none" or a cell without a word.
  static std::optional<CharacterCode> parse(std::string_view cell);

  const Word& entry() const { return words()[static_cast<std::size_t>(word)]; }
  int type() const { return entry().type; }
  bool root() const { return entry().head == 1; }

  // The pictures of this code shown for man type `type` at stage `stage` (the conversation
  // players pass the word's type and the conversation's stage, the ending player the story's
  // type and stage). `happyEnding`: the body of the MUKIRYOKU branch in a happy ending is the
  // one of type 0, stage 0.
  Layers layers(int type, int stage, BitmapDataMaster& bitmaps, bool happyEnding = false) const;

  int word = 0;        // index into words()
  int expression = 0;  // 0 hides the man
};
