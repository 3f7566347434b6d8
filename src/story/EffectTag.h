#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "story/CharacterCode.h"

class TextWrite;

// A cue written into a tag cell of a story script. A cell holds any number of tags of
// different kinds, in any order, without separators, or "none"; each kind acts at most once
// and the kinds act in the fixed order of `Kind`.
//
// Valued tags are an opener, a value and a closer ("<BGM3B>"); the value is the text from
// just after the opener up to the last occurrence of the closer in the cell, as a whole number
// (0 when it is no number). "<SE" opens a sound tag only before a digit, so that the portrait
// word SEIJITSU never does.
struct EffectTag {
  enum class Kind {
    Vib = 1,      // "<vib>": the text window shakes
    Small,        // "<small>": this row's text smaller
    Big,          // "<big>": this row's text in size 37
    Fade,         // "<fade>": the man fades out over one second
    Kakudai,      // "<kakudai>": the portrait holder's zoom toggles, after the cell's other tags
    Bgm,          // "<BGM" n "B>": the tune fades out; n not 0 starts "BGM" n
    Haikei,       // "<ST" n "H>": background "haikei_" n
    Se,           // "<SE" n "S>": effect "SE" n
    Portrait,     // "<" word n "C>": orders 9 to 28, by the word
    Present = 29  // "<PRE" n "P>": n not 0 opens the present popup
  };

  // The cell's tags in the order they act.
  static std::vector<EffectTag> parse(std::string_view cell);
  // Whether the tags hold one of this kind.
  static bool has(const std::vector<EffectTag>& tags, Kind kind);

  // 1 to 29: the place of the tag in the acting order.
  int order() const { return kind == Kind::Portrait ? 9 + code.word : static_cast<int>(kind); }
  // The effect name of a sound tag, the tune name of a tune tag.
  std::string soundName() const { return "SE" + std::to_string(value); }
  std::string tuneName() const { return "BGM" + std::to_string(value); }

  Kind kind = Kind::Vib;
  int value = 0;
  CharacterCode code;  // a portrait tag's word and expression (= value)
};

// The text size of a row: the typewriter's default, then "<small>" (`smallSize`), then
// "<big>" (37), each at most once, so "<big>" wins. Players call it before writing a row.
void applyTextSize(TextWrite& writer, const std::vector<EffectTag>& tags, double smallSize);
