#pragma once

// What the art manifest compiles into: read once at start, then used to build clips and
// pictures. Internal to the art library (ArtManifest.cpp reads, ArtLibrary.cpp builds).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/TextField.h"

namespace pf::art {

// Values of a family's pattern variables ("type" = 2, "stage" = 13).
struct Vars {
  std::vector<std::pair<std::string, int>> values;
  std::string text;  // {text}: the symbol's line from its entry's texts file
  std::optional<int> get(const std::string& name) const {
    for (const auto& [n, v] : values) {
      if (n == name) return v;
    }
    return std::nullopt;
  }
};

// A text with {variable} placeholders; {name} is the symbol's name, {text} its line of text.
struct Template {
  std::string text;
  std::string expand(const Vars& vars, const std::string& symbolName) const;
};

// A colour of a look: a fixed colour, the colour of the man type, or the family's colour.
struct ColorSpec {
  enum class Kind { Fixed, ByType, ByFamily, Auto };
  Kind kind = Kind::ByFamily;
  uint32_t argb = 0;
};

struct LookDef {
  enum class Figure { None, Rect, Round, Ellipse, Heart };
  Figure figure = Figure::Rect;
  Rect box;              // local; for bitmaps the whole picture
  double radius = 16;    // corners of Round
  ColorSpec fill;        // default: the family's colour
  ColorSpec line{ColorSpec::Kind::Auto, 0};  // default: a darker fill
  double lineWidth = 2;
  std::optional<Template> label;  // unset: the symbol's (or child's) name; "" shows none
  double labelSize = 20;
  ColorSpec labelColor{ColorSpec::Kind::Auto, 0};
};

enum class Prop : uint8_t { X, Y, ScaleX, ScaleY, Rotation, Alpha, Visible };
inline constexpr int kPropCount = 7;

struct PropSet {
  std::array<std::optional<double>, kPropCount> values;  // Visible as 0 or 1
  bool empty() const {
    for (const auto& v : values) {
      if (v) return false;
    }
    return true;
  }
};

struct KeyDef {
  int frame = 1;
  bool tween = false;  // interpolate linearly to the next key that sets the same property
  PropSet props;
};

struct ActionDef {
  enum class Op { Stop, Play, Goto, Hide, Show, Remove, Sound, Call, Set };
  Op op = Op::Stop;
  std::string target;  // child path; empty: the clip itself
  int frame = 1;       // Goto
  bool play = false;   // Goto: play on from the frame, else stop there
  std::string name;    // Sound, Call
  PropSet props;       // Set
};

struct TextDef {
  double width = 100;
  double height = 30;
  TextFormat format;  // complete
  bool multiline = true;
  bool wrap = false;
  double pitch = 0;
  Template value;
};

struct ClipDef;

struct ChildDef {
  enum class Kind { Clip, Use, Text };
  std::string name;
  Kind kind = Kind::Clip;
  PropSet place;        // the child's state when made
  bool mouse = true;    // takes pointer input
  std::string mask;     // a sibling that masks this child
  Template use;         // Use: the symbol
  std::shared_ptr<ClipDef> clip;  // Clip
  TextDef text;                   // Text
  std::vector<KeyDef> keys;       // on the parent's timeline
};

// One assignment of the parent timeline's frame states. `change` marks a key's own frame or a
// tween under way: entering the frame from the one before needs only those; any other entry
// (a goto, the loop back to frame 1) sets the whole state.
struct Assign {
  uint16_t child;
  Prop prop;
  bool change;
  double value;
};

struct ClipDef {
  int frames = 1;
  std::optional<LookDef> look;
  std::vector<ChildDef> children;
  std::vector<std::vector<ActionDef>> actions;   // index frame - 1
  std::vector<std::vector<Assign>> states;       // index frame - 1: keyed properties of children
  bool keyed = false;                            // any child has keys
};

struct EntrySource;

// One entry of the manifest: a clip or a bitmap, with one name or a family of names.
struct Entry {
  std::string file;     // the manifest file, for messages
  std::string id;       // the name or the pattern
  std::string family;   // colour group
  bool isClip = true;
  std::vector<std::string> varNames;
  std::vector<std::vector<int>> ranges;  // the values of each variable, in order
  std::shared_ptr<ClipDef> clip;  // clips
  LookDef look;                   // bitmaps (box = the picture)
  // Bitmaps with "texts": a line of text per symbol name, read from a file of the art
  // directory, shown where a label says {text}.
  std::shared_ptr<const std::map<std::string, std::string>> texts;
  // A deferred entry's part of its manifest file while its clip or look is not read yet.
  std::shared_ptr<EntrySource> source;
  bool broken = false;  // read when used and found malformed: left out

  // Every name of the entry with its variables' values: the one name, or the pattern filled
  // in for each combination of values (the first variable varying slowest).
  std::vector<std::pair<std::string, std::vector<int>>> names() const;
};

// Reads one manifest file. Each problem is added to `errors` as "<file>: <entry>: <problem>";
// an entry with a problem is left out. `deferred` reads only each entry's names and keeps the
// rest for compileEntry, so the cost of the entries waits until they are used.
std::vector<std::unique_ptr<Entry>> readManifest(const std::string& path, std::vector<std::string>& errors,
                                                 bool deferred = false);
// Reads the rest of a deferred entry (nothing for one read whole); false, with the problems
// added to `errors`, when it is malformed.
bool compileEntry(Entry& entry, std::vector<std::string>& errors);

// The symbols an entry's children use by name (to check that they exist and form no cycle).
void usedSymbols(const ClipDef& clip, std::vector<const Template*>& out);

// Colours of the placeholders.
uint32_t typeColor(int type);
uint32_t familyColor(const std::string& family);

}  // namespace pf::art
