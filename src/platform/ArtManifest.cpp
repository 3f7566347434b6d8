// Reading and checking the art manifest (the format is described in assets/art/README.md).

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "platform/ArtDefs.h"

namespace pf::art {

using json = nlohmann::json;

// An entry's part of its manifest file, kept until the entry is first used.
struct EntrySource {
  // With deferred reading this is moved out of the parsed document, so it is the only copy of the
  // entry's JSON until compileEntry reads it and lets it go.
  json item;
  std::string label;  // for messages
};

namespace {


// A problem in the entry being read; `what` already says where inside the entry.
struct Bad {
  // The text leaves out the file and the entry, which are not known where it is thrown; readRest
  // and readManifest put both in front when they catch it.
  std::string what;
};

// Gives up on the whole entry at its first problem, so a malformed entry yields one message of
// this kind. An empty `at` means the entry itself. Problems that should not cost the entry are
// added to the errors list instead, as readTexts does.
[[noreturn]] void fail(const std::string& at, const std::string& message) {
  throw Bad{at.empty() ? message : at + ": " + message};
}

// Extends the place shown in messages by one step: join("", "look") gives "look", and
// join("children[0]", "look") gives "children[0]: look".
std::string join(const std::string& at, const std::string& more) { return at.empty() ? more : at + ": " + more; }

// The words are chosen to follow "should be ..., not " in the messages of the readers below.
const char* kindOf(const json& j) {
  switch (j.type()) {
    case json::value_t::object: return "an object";
    case json::value_t::array: return "a list";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "true or false";
    case json::value_t::null: return "null";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

void expectObject(const json& j, const std::string& at) {
  if (!j.is_object()) fail(at, std::string("should be an object, not ") + kindOf(j));
}

// Refuses a misspelt field that would otherwise be silently ignored. The object check comes first,
// so callers may look up keys in `j` afterwards. "note" stands in each list of keys but is never
// read, which leaves room for remarks in the manifest.
void allowOnly(const json& j, const std::string& at, std::initializer_list<const char*> keys) {
  expectObject(j, at);
  for (const auto& item : j.items()) {
    const std::string& key = item.key();  // a plain name: clang 14 cannot capture a binding
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end()) {
      fail(at, "unknown field \"" + key + "\"");
    }
  }
}

// A missing key gives `fallback` unchecked, while a key that is present with null counts as a
// wrong type and fails. Ranges are left to the caller. The other field readers below treat missing
// and null the same way.
double number(const json& j, const char* key, const std::string& at, double fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_number()) fail(at, std::string("\"") + key + "\" should be a number, not " + kindOf(v));
  const double d = v.get<double>();
  if (!std::isfinite(d)) fail(at, std::string("\"") + key + "\" is not a finite number");
  return d;
}

int integer(const json& j, const char* key, const std::string& at, int fallback, int lo, int hi) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_number_integer()) fail(at, std::string("\"") + key + "\" should be a whole number, not " + kindOf(v));
  const auto n = v.get<long long>();
  if (n < lo || n > hi) {
    fail(at, std::string("\"") + key + "\" is " + std::to_string(n) + ", outside " + std::to_string(lo) + " to " +
                 std::to_string(hi));
  }
  return static_cast<int>(n);
}

bool boolean(const json& j, const char* key, const std::string& at, bool fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_boolean()) fail(at, std::string("\"") + key + "\" should be true or false, not " + kindOf(v));
  return v.get<bool>();
}

std::string text(const json& j, const char* key, const std::string& at, const std::string& fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_string()) fail(at, std::string("\"") + key + "\" should be a text, not " + kindOf(v));
  return v.get<std::string>();
}

// Dots are refused because they separate the steps of a child path, and braces because they mark
// template variables. Taking each character as unsigned lets UTF-8 bytes through: as negative
// chars they would pass for values below the blank.
bool validName(const std::string& s) {
  if (s.empty()) return false;
  return std::none_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' ' || c == '{' || c == '}' || c == '.'; });
}

bool validVar(std::string_view s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The {variables} of a template, in order of appearance; fails on a stray brace.
std::vector<std::string> templateVars(const std::string& t, const std::string& at, const char* what) {
  // "car_{type}_{stage}" gives "type" and "stage". Repeats are kept here; readNames refuses them
  // for patterns, while a label may use a variable twice.
  std::vector<std::string> vars;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '}') fail(at, std::string(what) + " \"" + t + "\" has a '}' without '{'");
    if (t[i] != '{') continue;
    const auto close = t.find('}', i);
    if (close == std::string::npos) fail(at, std::string(what) + " \"" + t + "\" has a '{' without '}'");
    // A second '{' before the closing brace ends up inside `v`, where validVar refuses it, as it
    // does the empty "{}".
    const std::string v = t.substr(i + 1, close - i - 1);
    if (!validVar(v)) fail(at, std::string(what) + " \"" + t + "\" has a bad variable \"{" + v + "}\"");
    vars.push_back(v);
    i = close;
  }
  return vars;
}

// Checks that a template uses only known variables ({name} is always known).
Template readTemplate(const std::string& t, const std::vector<std::string>& known, const std::string& at,
                      const char* what) {
  // Once this has passed, Template::expand can count on paired braces and on variables the entry
  // defines. {text} is known only where the caller has put it in `known`, which readBody does for
  // bitmaps with a texts file.
  for (const auto& v : templateVars(t, at, what)) {
    if (v != "name" && std::find(known.begin(), known.end(), v) == known.end()) {
      fail(at, std::string(what) + " \"" + t + "\" uses {" + v + "}, which the entry does not define");
    }
  }
  return Template{t};
}

// "1-4,7,10-13" or a whole number.
std::vector<int> readRange(const json& v, const std::string& at) {
  // The values keep the order they are written in, which becomes the order of the family's
  // symbols: "1-4,7" gives 1, 2, 3, 4, 7. The result is never empty, and Entry::names relies on
  // that.
  std::vector<int> out;
  if (v.is_number_integer()) {
    const auto n = v.get<long long>();
    if (n < 0 || n > 99999) fail(at, "a range value should be 0 to 99999");
    out.push_back(static_cast<int>(n));
    return out;
  }
  if (!v.is_string()) fail(at, std::string("a range should be a text such as \"1-4,7\", not ") + kindOf(v));
  const std::string s = v.get<std::string>();
  std::stringstream items(s);
  std::string item;
  auto parseInt = [&](const std::string& digits) {
    // Five digits at most keeps std::stoi far from overflow and matches the limit of 99999 above.
    // Both halves of a span pass through here, so "-3" fails on its empty first half and "1-2-3"
    // on the dash left in its second.
    if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
      fail(at, "range \"" + s + "\" should list numbers and spans such as \"1-4,7\"");
    }
    return std::stoi(digits);
  };
  while (std::getline(items, item, ',')) {
    item.erase(std::remove(item.begin(), item.end(), ' '), item.end());
    const auto dash = item.find('-');
    if (dash == std::string::npos) {
      out.push_back(parseInt(item));
      continue;
    }
    const int lo = parseInt(item.substr(0, dash)), hi = parseInt(item.substr(dash + 1));
    if (lo > hi) fail(at, "range \"" + s + "\" has a span from " + std::to_string(lo) + " down to " + std::to_string(hi));
    for (int n = lo; n <= hi; ++n) out.push_back(n);
  }
  if (out.empty()) fail(at, "range \"" + s + "\" is empty");
  // A sorted copy brings equal values together while `out` keeps its written order. A repeat, as
  // in "1-4,3", would make the same symbol name twice.
  std::vector<int> sorted = out;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) fail(at, "range \"" + s + "\" repeats a value");
  return out;
}

// "type" and "family" are kept as kinds and not as colours, because one entry serves a whole
// family and its type differs from symbol to symbol. Fixed colours are stored as 0xAARRGGBB, so
// "none" is 0, fully transparent.
ColorSpec readColor(const json& j, const char* key, const std::string& at, ColorSpec fallback) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_string()) fail(at, std::string("\"") + key + "\" should be a colour text, not " + kindOf(v));
  const std::string s = v.get<std::string>();
  if (s == "type") return {ColorSpec::Kind::ByType, 0};
  if (s == "family") return {ColorSpec::Kind::ByFamily, 0};
  if (s == "none") return {ColorSpec::Kind::Fixed, 0};
  if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
      std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c); })) {
    // The length and digits were checked above, so std::stoul cannot throw here and eight digits
    // just fill 32 bits.
    const uint32_t v32 = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
    if (s.size() == 7) return {ColorSpec::Kind::Fixed, 0xFF000000u | v32};
    // The alpha moves from the last byte to the first: "#11223380" is read as 0x11223380 and
    // becomes 0x80112233.
    return {ColorSpec::Kind::Fixed, (v32 >> 8) | ((v32 & 0xFF) << 24)};  // #rrggbbaa
  }
  fail(at, std::string("\"") + key + "\" is \"" + s + "\"; write #rrggbb, #rrggbbaa, \"type\", \"family\" or \"none\"");
}

// The key must be present, so callers test for it first. A `count` of 4 reads x, y, width and
// height; 2 reads width and height with the origin at 0, 0. Only the size is limited; x and y may
// be negative.
Rect readBox(const json& j, const char* key, const std::string& at, int count) {
  const json& v = j.at(key);
  if (!v.is_array() || static_cast<int>(v.size()) != count ||
      !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
    fail(at, std::string("\"") + key + "\" should be a list of " + std::to_string(count) + " numbers");
  }
  Rect r;
  if (count == 4) r = {v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
  else r = {0, 0, v[0].get<double>(), v[1].get<double>()};
  if (!(r.width > 0) || !(r.height > 0) || r.width > 4096 || r.height > 4096) {
    fail(at, std::string("\"") + key + "\" should have a width and height above 0 and at most 4096");
  }
  return r;
}

LookDef readLook(const json& j, const std::string& at, const std::vector<std::string>& vars, bool bitmap,
                 const Rect& bitmapBox) {
  // A bitmap's look has no "box" because it fills the size of its entry, handed in as `bitmapBox`.
  // A clip has no size of its own to fall back on, so its look must give one.
  if (bitmap) {
    allowOnly(j, at, {"shape", "radius", "fill", "line", "lineWidth", "label", "labelSize", "labelColor", "note"});
  } else {
    allowOnly(j, at,
              {"shape", "box", "radius", "fill", "line", "lineWidth", "label", "labelSize", "labelColor", "note"});
  }
  LookDef look;
  const std::string shape = text(j, "shape", at, "rect");
  if (shape == "rect") look.figure = LookDef::Figure::Rect;
  else if (shape == "round") look.figure = LookDef::Figure::Round;
  else if (shape == "ellipse") look.figure = LookDef::Figure::Ellipse;
  else if (shape == "heart") look.figure = LookDef::Figure::Heart;
  else if (shape == "none") look.figure = LookDef::Figure::None;
  else fail(at, "\"shape\" is \"" + shape + "\"; write rect, round, ellipse, heart or none");
  if (bitmap) {
    look.box = bitmapBox;
  } else {
    if (!j.contains("box")) fail(at, "a clip's look needs \"box\": [x, y, width, height]");
    look.box = readBox(j, "box", at, 4);
  }
  look.radius = number(j, "radius", at, look.radius);
  if (look.radius < 0) fail(at, "\"radius\" should not be negative");
  look.fill = readColor(j, "fill", at, look.fill);
  look.line = readColor(j, "line", at, look.line);
  look.lineWidth = number(j, "lineWidth", at, look.lineWidth);
  if (look.lineWidth < 0 || look.lineWidth > 64) fail(at, "\"lineWidth\" should be 0 to 64");
  if (j.contains("label")) look.label = readTemplate(text(j, "label", at, ""), vars, at, "label");
  look.labelSize = number(j, "labelSize", at, look.labelSize);
  if (look.labelSize < 6 || look.labelSize > 200) fail(at, "\"labelSize\" should be 6 to 200");
  look.labelColor = readColor(j, "labelColor", at, look.labelColor);
  // The colour of a type can be found only from the value of a {type} variable, so an entry
  // without one is refused here and not left to fail when drawn.
  if ((look.fill.kind == ColorSpec::Kind::ByType || look.line.kind == ColorSpec::Kind::ByType ||
       look.labelColor.kind == ColorSpec::Kind::ByType) &&
      std::find(vars.begin(), vars.end(), "type") == vars.end()) {
    fail(at, "a colour \"type\" needs a family with a {type} variable");
  }
  return look;
}

// Sets only the properties that are present and leaves the others without a value. This difference
// matters: compileStates skips a key that does not set a property, and readAction tells from an
// empty set that no property was given.
void readProps(const json& j, const std::string& at, PropSet& props) {
  static const std::pair<const char*, Prop> numeric[] = {{"x", Prop::X},           {"y", Prop::Y},
                                                          {"scaleX", Prop::ScaleX}, {"scaleY", Prop::ScaleY},
                                                          {"rotation", Prop::Rotation}, {"alpha", Prop::Alpha}};
  for (const auto& [key, prop] : numeric) {
    if (j.contains(key)) props.values[static_cast<std::size_t>(prop)] = number(j, key, at, 0);
  }
  // Read after "scaleX" and "scaleY", so "scale" wins over both when they stand together.
  if (j.contains("scale")) {
    const double s = number(j, "scale", at, 1);
    props.values[static_cast<std::size_t>(Prop::ScaleX)] = s;
    props.values[static_cast<std::size_t>(Prop::ScaleY)] = s;
  }
  // Kept as 1 or 0 so that visibility fits in the same array of numbers as the other properties.
  if (j.contains("visible")) props.values[static_cast<std::size_t>(Prop::Visible)] = boolean(j, "visible", at, true) ? 1 : 0;
}

// The keys readProps understands, for use inside the lists given to allowOnly. The two must change
// together: a key added only here would be accepted and ignored, and one added only to readProps
// would be refused as unknown.
#define PROP_KEYS "x", "y", "scale", "scaleX", "scaleY", "rotation", "alpha", "visible"

// Size, colour and alignment are always filled in, from the defaults 24, "#000000" and "left" when
// the field is missing. The value is a template, so one text child can show a different number or
// name for each symbol of a family.
TextDef readText(const json& j, const std::string& at, const std::vector<std::string>& vars) {
  allowOnly(j, at, {"w", "h", "size", "color", "align", "multiline", "wrap", "pitch", "value", "note"});
  TextDef t;
  t.width = number(j, "w", at, t.width);
  t.height = number(j, "h", at, t.height);
  if (!(t.width > 0) || !(t.height > 0) || t.width > 8192 || t.height > 8192) {
    fail(at, "\"w\" and \"h\" should be above 0 and at most 8192");
  }
  t.format.font = "IPAexGothic";
  t.format.size = number(j, "size", at, 24);
  if (*t.format.size < 4 || *t.format.size > 400) fail(at, "\"size\" should be 4 to 400");
  const std::string color = text(j, "color", at, "#000000");
  t.format.color = parseColor(color);
  if (!t.format.color) fail(at, "\"color\" is \"" + color + "\"; write #rrggbb");
  const std::string align = text(j, "align", at, "left");
  if (align == "left") t.format.align = TextAlign::Left;
  else if (align == "center") t.format.align = TextAlign::Center;
  else if (align == "right") t.format.align = TextAlign::Right;
  else fail(at, "\"align\" is \"" + align + "\"; write left, center or right");
  t.multiline = boolean(j, "multiline", at, t.multiline);
  t.wrap = boolean(j, "wrap", at, t.wrap);
  t.pitch = number(j, "pitch", at, 0);
  if (t.pitch < 0) fail(at, "\"pitch\" should not be negative");
  t.value = readTemplate(text(j, "value", at, ""), vars, at, "value");
  return t;
}

// Declared ahead because clips and children nest: readChild reads a child's own clip with this,
// and this reads its children with readChild.
std::shared_ptr<ClipDef> readClip(const json& j, const std::string& at, const std::vector<std::string>& vars);

// `clip` must already hold its children, since the target is checked against them; readClip
// therefore reads "children" before "actions". `frames` is the frame count of that same clip.
ActionDef readAction(const json& j, const std::string& at, int frames, const ClipDef& clip) {
  allowOnly(j, at, {"do", "child", "frame", "play", "name", PROP_KEYS, "note"});
  ActionDef a;
  const std::string op = text(j, "do", at, "");
  static const std::pair<const char*, ActionDef::Op> ops[] = {
      {"stop", ActionDef::Op::Stop},     {"play", ActionDef::Op::Play},   {"goto", ActionDef::Op::Goto},
      {"hide", ActionDef::Op::Hide},     {"show", ActionDef::Op::Show},   {"remove", ActionDef::Op::Remove},
      {"sound", ActionDef::Op::Sound},   {"call", ActionDef::Op::Call},   {"set", ActionDef::Op::Set}};
  const auto found = std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return op == o.first; });
  if (found == std::end(ops)) {
    fail(at, "\"do\" is \"" + op + "\"; write stop, play, goto, hide, show, remove, sound, call or set");
  }
  a.op = found->second;
  a.target = text(j, "child", at, "");
  if (!a.target.empty()) {
    // Only the first step of the path is checked: for "car.wheel" the clip needs a child "car".
    // What lies below may belong to another symbol, which is not at hand here.
    const std::string first = a.target.substr(0, a.target.find('.'));
    if (std::none_of(clip.children.begin(), clip.children.end(), [&](const ChildDef& c) { return c.name == first; })) {
      fail(at, "\"child\" \"" + a.target + "\" names no child of this clip");
    }
  }
  const bool wantsName = a.op == ActionDef::Op::Sound || a.op == ActionDef::Op::Call;
  if (wantsName) {
    a.name = text(j, "name", at, "");
    if (a.name.empty()) fail(at, "\"" + op + "\" needs a \"name\"");
  } else if (j.contains("name")) {
    fail(at, "\"name\" belongs to sound and call only");
  }
  if (a.op == ActionDef::Op::Goto) {
    if (!j.contains("frame")) fail(at, "\"goto\" needs a \"frame\"");
    // Without a target the frame must exist in this clip, so frame 13 of a 12-frame clip is
    // refused. With a target it is the child's frame, whose count is not looked up here, and only
    // the wide limit applies.
    a.frame = integer(j, "frame", at, 1, 1, a.target.empty() ? frames : 100000);
    a.play = boolean(j, "play", at, false);
  } else if (j.contains("frame") || j.contains("play")) {
    fail(at, "\"frame\" and \"play\" belong to goto only");
  }
  // Read for every kind of action, as the list of allowed fields takes the property keys for all
  // of them; the two checks below then tie them to "set".
  readProps(j, at, a.props);
  if (a.op == ActionDef::Op::Set && a.props.empty()) fail(at, "\"set\" needs a property to set");
  if (a.op != ActionDef::Op::Set && !a.props.empty()) fail(at, "properties belong to set only");
  return a;
}

// The per-frame states of the children from their keys: from a key on, each property it sets
// holds (or, after a key with "tween", runs linearly) until the next key that sets it, and the
// last one holds to the end. As on a timeline, a held value is set again only when the frame is
// entered other than from the frame before, so code may move a child between keys.
void compileStates(ClipDef& clip) {
  // One list per frame, with frame 1 at index 0. The keys of each child must be in frame order and
  // lie within the clip, which readClip has seen to.
  clip.states.assign(static_cast<std::size_t>(clip.frames), {});
  for (std::size_t c = 0; c < clip.children.size(); ++c) {
    const auto& keys = clip.children[c].keys;
    for (int p = 0; p < kPropCount; ++p) {
      // Each property gets its own track of the keys that set it, so a key that changes only alpha
      // does not end the hold or tween of x.
      std::vector<const KeyDef*> track;
      for (const KeyDef& k : keys) {
        if (k.props.values[static_cast<std::size_t>(p)]) track.push_back(&k);
      }
      for (std::size_t i = 0; i < track.size(); ++i) {
        const KeyDef& k = *track[i];
        const double from = *k.props.values[static_cast<std::size_t>(p)];
        // The frame after the last one this key covers. For the final key it is one past the
        // clip's end, so the value holds through the last frame. Frames before the first key get
        // no state for the property.
        const int end = i + 1 < track.size() ? track[i + 1]->frame : clip.frames + 1;
        const double to = i + 1 < track.size() ? *track[i + 1]->props.values[static_cast<std::size_t>(p)] : from;
        // A tween needs a later key to run towards; without one the value just holds. Visibility
        // never tweens, as a value between 0 and 1 has no meaning for it.
        const bool tween = k.tween && i + 1 < track.size() && static_cast<Prop>(p) != Prop::Visible;
        for (int f = k.frame; f < end; ++f) {
          // With x at 0 on frame 1, "tween" set, and x at 100 on frame 5, `t` is 0, 0.25, 0.5 and
          // 0.75, which gives 0, 25, 50 and 75 on frames 1 to 4. Frame 5 gets its 100 from its own
          // key.
          const double t = tween ? double(f - k.frame) / double(end - k.frame) : 0;
          clip.states[static_cast<std::size_t>(f - 1)].push_back(
              {static_cast<uint16_t>(c), static_cast<Prop>(p), f == k.frame || tween, from + (to - from) * t});
          clip.keyed = true;
        }
      }
    }
  }
}

ChildDef readChild(const json& j, const std::string& at, const std::vector<std::string>& vars) {
  expectObject(j, at);
  ChildDef c;
  c.name = text(j, "name", at, "");
  if (!c.name.empty() && !validName(c.name)) fail(at, "\"name\" \"" + c.name + "\" should have no blanks, dots or braces");
  // The four fields of a clip of its own count as one kind, so they may stand together but not
  // beside "use" or "text". A child with none of them is also read as a clip, of one frame and
  // without content.
  const int kinds = int(j.contains("use")) + int(j.contains("text")) +
                    int(j.contains("frames") || j.contains("look") || j.contains("children") || j.contains("actions"));
  if (kinds > 1) fail(at, "a child is one of: \"use\" (a symbol), \"text\" (a field) or a clip of its own");
  if (j.contains("use")) {
    allowOnly(j, at, {"name", "use", "mouse", "mask", "keys", PROP_KEYS, "note"});
    c.kind = ChildDef::Kind::Use;
    // Whether the symbol exists is not checked here, since it may come later or from another
    // manifest file; usedSymbols collects these templates for that.
    c.use = readTemplate(text(j, "use", at, ""), vars, at, "use");
    if (c.use.text.empty()) fail(at, "\"use\" should name a symbol");
  } else if (j.contains("text")) {
    allowOnly(j, at, {"name", "text", "mouse", "mask", "keys", PROP_KEYS, "note"});
    c.kind = ChildDef::Kind::Text;
    c.text = readText(j.at("text"), join(at, "text"), vars);
  } else {
    allowOnly(j, at, {"name", "frames", "look", "children", "actions", "mouse", "mask", "keys", PROP_KEYS, "note"});
    c.kind = ChildDef::Kind::Clip;
    c.clip = readClip(j, at, vars);
  }
  readProps(j, at, c.place);
  c.mouse = boolean(j, "mouse", at, true);
  // Only stored here, because the siblings it may name are not all read yet. "keys" is likewise
  // accepted above but read in readClip, which knows the frame count of the parent that the keys
  // run on.
  c.mask = text(j, "mask", at, "");
  return c;
}

// Does not check for unknown fields, because the allowed ones differ between an entry and a child;
// callers run allowOnly first. The order inside matters: children, then their masks, then the
// actions that name children, then the compiled states.
std::shared_ptr<ClipDef> readClip(const json& j, const std::string& at, const std::vector<std::string>& vars) {
  auto clip = std::make_shared<ClipDef>();
  clip->frames = integer(j, "frames", at, 1, 1, 10000);
  if (j.contains("look")) clip->look = readLook(j.at("look"), join(at, "look"), vars, false, {});
  if (j.contains("children")) {
    const json& kids = j.at("children");
    if (!kids.is_array()) fail(at, std::string("\"children\" should be a list, not ") + kindOf(kids));
    std::set<std::string> names;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      std::string where = join(at, "children[" + std::to_string(i) + "]");
      // Nothing about the child has been checked yet, so each step is tested before the name is
      // taken into the message.
      if (kids[i].is_object() && kids[i].contains("name") && kids[i].at("name").is_string()) {
        where += " \"" + kids[i].at("name").get<std::string>() + "\"";
      }
      ChildDef c = readChild(kids[i], where, vars);
      // Masks and actions refer to children by name, so a name must point to one child. Unnamed
      // children may be repeated freely.
      if (!c.name.empty() && !names.insert(c.name).second) fail(where, "another child has the name \"" + c.name + "\"");
      if (kids[i].contains("keys")) {
        const json& keys = kids[i].at("keys");
        if (!keys.is_array()) fail(where, "\"keys\" should be a list");
        std::set<int> frames;
        for (std::size_t k = 0; k < keys.size(); ++k) {
          const std::string kat = join(where, "keys[" + std::to_string(k) + "]");
          allowOnly(keys[k], kat, {"frame", "tween", PROP_KEYS, "note"});
          KeyDef key;
          if (!keys[k].contains("frame")) fail(kat, "a key needs a \"frame\"");
          // The wide limit only keeps the number sane; the check below against the real frame
          // count gives the clearer message.
          const int f = integer(keys[k], "frame", kat, 1, 1, 100000);
          if (f > clip->frames) {
            fail(kat, "frame " + std::to_string(f) + " is past the clip's " + std::to_string(clip->frames) + " frames");
          }
          if (!frames.insert(f).second) fail(kat, "another key of this child is on frame " + std::to_string(f));
          key.frame = f;
          key.tween = boolean(keys[k], "tween", kat, false);
          readProps(keys[k], kat, key.props);
          if (key.props.empty()) fail(kat, "a key should set a property");
          c.keys.push_back(key);
        }
        // Keys may be written in any order, but compileStates takes the next key in the list as
        // the end of the one before. No two share a frame, so the order is unambiguous.
        std::sort(c.keys.begin(), c.keys.end(), [](const KeyDef& a, const KeyDef& b) { return a.frame < b.frame; });
      }
      clip->children.push_back(std::move(c));
    }
    // A second pass, once every name is known, so a child may be masked by one that comes later in
    // the list.
    for (std::size_t i = 0; i < clip->children.size(); ++i) {
      const ChildDef& c = clip->children[i];
      if (c.mask.empty()) continue;
      if (c.mask == c.name || !names.count(c.mask)) {
        fail(join(at, "children[" + std::to_string(i) + "] \"" + c.name + "\""),
             "\"mask\" \"" + c.mask + "\" names no other child of this clip");
      }
    }
  }
  // Every frame gets a list, empty or not, so frame f is always found at index f - 1.
  clip->actions.assign(static_cast<std::size_t>(clip->frames), {});
  if (j.contains("actions")) {
    const json& acts = j.at("actions");
    if (!acts.is_object()) fail(at, "\"actions\" should map frame numbers to lists of actions");
    for (const auto& [key, list] : acts.items()) {
      const std::string fat = join(at, "actions \"" + key + "\"");
      int f = 0;
      // The length and digit tests come before std::stoi, which would throw on other text; `f` is
      // set within the condition, and 0 is refused because frames count from 1.
      if (key.empty() || key.size() > 6 || !std::all_of(key.begin(), key.end(), ::isdigit) ||
          (f = std::stoi(key)) < 1) {
        fail(fat, "should be a frame number");
      }
      if (f > clip->frames) {
        fail(fat, "frame " + key + " is past the clip's " + std::to_string(clip->frames) + " frames");
      }
      if (!list.is_array()) fail(fat, "should be a list of actions");
      for (std::size_t i = 0; i < list.size(); ++i) {
        clip->actions[static_cast<std::size_t>(f - 1)].push_back(
            readAction(list[i], join(fat, "[" + std::to_string(i) + "]"), clip->frames, *clip));
      }
    }
  }
  compileStates(*clip);
  return clip;
}

// Cuts the id at its first variable and drops trailing digits and underscores:
// "car_{type}_{stage}" gives "car" and "btn12" gives "btn", so numbered relatives share a colour.
// If nothing is left, the whole id is the family.
std::string defaultFamily(const std::string& id) {
  std::string f = id.substr(0, id.find('{'));
  while (!f.empty() && (f.back() == '_' || std::isdigit(static_cast<unsigned char>(f.back())))) f.pop_back();
  return f.empty() ? id : f;
}

// The entry's names: its "name", or its "pattern" with "ranges", and its family.
std::unique_ptr<Entry> readNames(const json& j, bool isClip, const std::string& file) {
  auto e = std::make_unique<Entry>();
  e->file = file;
  e->isClip = isClip;
  const bool named = j.contains("name"), patterned = j.contains("pattern");
  // Equal flags mean that both fields are there or neither is.
  if (named == patterned) fail("", "an entry has either a \"name\" or a \"pattern\" with \"ranges\"");
  if (named) {
    e->id = text(j, "name", "", "");
    if (!validName(e->id)) fail("", "\"name\" \"" + e->id + "\" should have no blanks, dots or braces");
    if (j.contains("ranges")) fail("", "\"ranges\" belong to a \"pattern\"");
  } else {
    e->id = text(j, "pattern", "", "");
    e->varNames = templateVars(e->id, "", "pattern");
    if (e->varNames.empty()) fail("", "\"pattern\" \"" + e->id + "\" has no {variable}; use \"name\"");
    if (e->id.find_first_of(" \t\r\n.") != std::string::npos) fail("", "\"pattern\" should have no blanks or dots");
    // Holds the pattern's variables for two checks: that none appears twice, and below that
    // "ranges" has no key the pattern does not use.
    std::set<std::string> seen;
    for (const auto& v : e->varNames) {
      if (!seen.insert(v).second) fail("", "\"pattern\" uses {" + v + "} twice");
      if (v == "name") fail("", "{name} is the symbol's name and cannot be a pattern variable");
    }
    if (!j.contains("ranges") || !j.at("ranges").is_object()) {
      fail("", "a \"pattern\" needs \"ranges\": an object giving each variable's values");
    }
    const json& ranges = j.at("ranges");
    for (const auto& [key, value] : ranges.items()) {
      if (!seen.count(key)) fail("ranges", "\"" + key + "\" is no variable of the pattern");
    }
    // Goes through the variables in pattern order and not in the order of the JSON object, so that
    // ranges[i] belongs to varNames[i]. Entry::names depends on this.
    for (const auto& v : e->varNames) {
      if (!ranges.contains(v)) fail("ranges", "{" + v + "} has no range");
      e->ranges.push_back(readRange(ranges.at(v), "ranges \"" + v + "\""));
    }
  }
  e->family = text(j, "family", "", defaultFamily(e->id));
  return e;
}

// What the entry draws and does: its clip, or its bitmap's size and look.
void readBody(Entry& entry, const json& j) {
  Entry* e = &entry;
  if (e->isClip) {
    // readNames does not look for unknown fields, so they are found here. With deferred reading
    // that means at the entry's first use and not at the start.
    allowOnly(j, "", {"name", "pattern", "ranges", "family", "frames", "look", "children", "actions", "note"});
    e->clip = readClip(j, "", e->varNames);
  } else {
    allowOnly(j, "", {"name", "pattern", "ranges", "family", "size", "look", "texts", "note"});
    if (!j.contains("size")) fail("", "a bitmap needs \"size\": [width, height]");
    const Rect box = readBox(j, "size", "", 2);
    // A copy, because {text} is allowed only in this look. Adding it to varNames would break the
    // match between varNames and ranges.
    std::vector<std::string> known = e->varNames;
    if (j.contains("texts")) {
      if (std::find(known.begin(), known.end(), "text") != known.end()) {
        fail("", "{text} is the symbol's line of text and cannot be a pattern variable");
      }
      known.push_back("text");
    }
    e->look = j.contains("look") ? readLook(j.at("look"), "look", known, true, box) : LookDef{};
    // Needed for an entry without a "look", whose default look does not know the bitmap's size.
    e->look.box = box;
  }
}

void readTexts(Entry& e, const json& field, const std::string& manifestPath, const std::string& label,
               std::vector<std::string>& errors);

// The entry's label in messages.
std::string labelOf(const json& item, bool isClip, const std::string& fallback) {
  // Runs before the entry has been checked, so it takes only what is certainly a string. An entry
  // with neither field gets the fallback, such as "clips[3]".
  for (const char* key : {"name", "pattern"}) {
    if (item.is_object() && item.contains(key) && item.at(key).is_string()) {
      return std::string(isClip ? "clip" : "bitmap") + " \"" + item.at(key).get<std::string>() + "\"";
    }
  }
  return fallback;
}

// The body of an entry and its texts file; each problem added to `errors`. False when the
// entry is malformed.
bool readRest(Entry& e, const json& item, const std::string& label, std::vector<std::string>& errors) {
  // Only a thrown problem makes the result false; what readTexts reports leaves it true. After a
  // false the entry may be half filled, so the caller has to leave it out.
  try {
    readBody(e, item);
    if (!e.isClip && item.contains("texts")) readTexts(e, item.at("texts"), e.file, label, errors);
    return true;
  } catch (const Bad& bad) {
    errors.push_back(e.file + ": " + label + ": " + bad.what);
  } catch (const json::exception& ex) {
    errors.push_back(e.file + ": " + label + ": " + ex.what());
  }
  return false;
}

// The lines of a bitmap entry's "texts" file: a JSON object of symbol name -> text in the art
// directory (beside "symbols/"). A problem is reported and the entry keeps its pictures, shown
// without a line where it has none.
void readTexts(Entry& e, const json& field, const std::string& manifestPath, const std::string& label,
               std::vector<std::string>& errors) {
  const std::string at = manifestPath + ": " + label + ": ";
  if (!field.is_string() || field.get<std::string>().empty()) {
    errors.push_back(at + "\"texts\" should name a file of the art directory");
    return;
  }
  const std::string rel = field.get<std::string>();
  // The texts file is found from the manifest file's own path: for "art/symbols/cars.json" the
  // first parent is "art/symbols", the second "art", and `rel` is taken from there.
  const std::filesystem::path file = std::filesystem::path(manifestPath).parent_path().parent_path() / rel;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back(at + "texts \"" + rel + "\" cannot be read");
    return;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // With exceptions turned off a syntax error gives a discarded value, which keeps this a reported
  // problem and not the loss of the entry.
  const json doc = json::parse(content.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    errors.push_back(at + "texts \"" + rel + "\" should be a JSON object of symbol name -> text");
    return;
  }
  auto texts = std::make_shared<std::map<std::string, std::string>>();
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      (*texts)[key] = value.get<std::string>();
    } else {
      errors.push_back(at + "texts \"" + rel + "\": \"" + key + "\" should be a text");
    }
  }
  // Checks every symbol the entry stands for, but names only the first without a text and counts
  // the rest, so a large family gives one line and not hundreds. A text that was not a string
  // counts as missing too.
  std::vector<std::string> missing;
  for (const auto& [name, values] : e.names()) {
    if (!texts->count(name)) missing.push_back(name);
  }
  if (!missing.empty()) {
    errors.push_back(at + "texts \"" + rel + "\" has no text for \"" + missing[0] + "\"" +
                     (missing.size() > 1 ? " and " + std::to_string(missing.size() - 1) + " more" : ""));
  }
  e.texts = std::move(texts);
}

}  // namespace

// "car_{type}_{stage}" with type 2 and stage 13 becomes "car_2_13"; numbers are written without
// leading zeros. {name} is looked at first, then the number variables, then {text}. The search for
// the closing brace is not checked, so the template must have passed templateVars.
std::string Template::expand(const Vars& vars, const std::string& symbolName) const {
  if (text.find('{') == std::string::npos) return text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') {
      out += text[i];
      continue;
    }
    const auto close = text.find('}', i);
    const std::string var = text.substr(i + 1, close - i - 1);
    if (var == "name") out += symbolName;
    else if (auto v = vars.get(var)) out += std::to_string(*v);
    else if (var == "text") out += vars.text;
    i = close;
  }
  return out;
}

std::vector<std::pair<std::string, std::vector<int>>> Entry::names() const {
  std::vector<std::pair<std::string, std::vector<int>>> out;
  if (varNames.empty()) {
    out.emplace_back(id, std::vector<int>{});
    return out;
  }
  // One position per variable, counted up like an odometer with the last variable fastest: type
  // 1-2 and stage 1-3 give 1_1, 1_2, 1_3, 2_1, 2_2, 2_3. The loop ends when the first variable
  // runs over. Each range needs at least one value.
  std::vector<std::size_t> at(varNames.size(), 0);
  while (true) {
    Vars vars;
    std::vector<int> values;
    for (std::size_t v = 0; v < varNames.size(); ++v) {
      values.push_back(ranges[v][at[v]]);
      vars.values.emplace_back(varNames[v], values.back());
    }
    // The name argument plays no part, as readNames refuses {name} in a pattern. `vars` has its
    // own copies of the numbers, so `values` can be moved in the same call.
    out.emplace_back(Template{id}.expand(vars, ""), std::move(values));
    std::size_t v = varNames.size();
    while (v > 0) {
      --v;
      if (++at[v] < ranges[v].size()) break;
      at[v] = 0;
      if (v == 0) return out;
    }
  }
}

std::vector<std::unique_ptr<Entry>> readManifest(const std::string& path, std::vector<std::string>& errors,
                                                 bool deferred) {
  std::vector<std::unique_ptr<Entry>> entries;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path + ": cannot be read");
    return entries;
  }
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure; the lower bound of 0 keeps that from turning into a huge unsigned
  // size.
  std::string content(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())), '\0');
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  json doc;  // not const: a deferred entry takes its part of it
  try {
    doc = json::parse(content);
  } catch (const json::parse_error& e) {
    errors.push_back(path + ": is not JSON: " + e.what());
    return entries;
  }
  if (!doc.is_object()) {
    errors.push_back(path + ": should be an object with \"clips\" and \"bitmaps\"");
    return entries;
  }
  // An unknown field is reported but does not stop the load, so the two known sections are still
  // read.
  for (const auto& [key, value] : doc.items()) {
    if (key != "clips" && key != "bitmaps" && key != "note") {
      errors.push_back(path + ": unknown field \"" + key + "\" (a manifest file holds \"clips\" and \"bitmaps\")");
    }
  }
  // Clips come before bitmaps whatever their order in the file, which fixes the order of the
  // returned entries.
  for (const char* section : {"clips", "bitmaps"}) {
    if (!doc.contains(section)) continue;
    json& list = doc.at(section);
    if (!list.is_array()) {
      errors.push_back(path + ": \"" + section + "\" should be a list");
      continue;
    }
    const bool isClip = std::string(section) == "clips";
    for (std::size_t i = 0; i < list.size(); ++i) {
      json& item = list[i];
      // Made before the item can be moved away below, since it is read from the item's own fields.
      const std::string label = labelOf(item, isClip, std::string(section) + "[" + std::to_string(i) + "]");
      std::unique_ptr<Entry> entry;
      try {
        expectObject(item, "");
        entry = readNames(item, isClip, path);
      } catch (const Bad& bad) {
        errors.push_back(path + ": " + label + ": " + bad.what);
        continue;
      } catch (const json::exception& e) {
        errors.push_back(path + ": " + label + ": " + e.what());
        continue;
      }
      if (deferred) {
        // Takes the JSON out of the document without copying it; `item` must not be read after
        // this. The names are already known, so the symbols can be looked up while the body waits
        // for compileEntry.
        entry->source = std::make_shared<EntrySource>(EntrySource{std::move(item), label});
      } else if (!readRest(*entry, item, label, errors)) {
        continue;
      }
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

bool compileEntry(Entry& entry, std::vector<std::string>& errors) {
  if (!entry.source) return true;
  // Moving the source out marks the entry as read and frees its JSON on return. This happens on
  // failure as well, so a second call would return true: the caller must act on the first false.
  const std::shared_ptr<EntrySource> source = std::move(entry.source);
  return readRest(entry, source->item, source->label, errors);
}

// Walks the clip's own children depth first, but does not enter the symbols they use. The pointers
// lead into `clip` and last only as long as it does. The templates are still unexpanded, since
// each symbol of a family may use a different one.
void usedSymbols(const ClipDef& clip, std::vector<const Template*>& out) {
  for (const ChildDef& c : clip.children) {
    if (c.kind == ChildDef::Kind::Use) out.push_back(&c.use);
    if (c.clip) usedSymbols(*c.clip, out);
  }
}

uint32_t typeColor(int type) {
  switch (type) {
    case 1: return 0xFFF48FB1;  // pink
    case 2: return 0xFFFFB74D;  // orange
    case 3: return 0xFF4FC3F7;  // blue
    case 4: return 0xFFB39DDB;  // purple
    default: return 0xFFBDBDBD;  // grey: no man
  }
}

uint32_t familyColor(const std::string& family) {
  static const uint32_t palette[] = {0xFFA5D6A7, 0xFF90CAF9, 0xFFFFCC80, 0xFFCE93D8, 0xFF80CBC4, 0xFFFFF59D,
                                     0xFFEF9A9A, 0xFFB0BEC5, 0xFFC5E1A5, 0xFF9FA8DA, 0xFFFFAB91, 0xFF80DEEA,
                                     0xFFE6EE9C, 0xFFF8BBD0, 0xFFBCAAA4, 0xFFB39DDB};
  // Computed by hand so that a family has the same colour on every run and platform, which
  // std::hash does not promise. The multiplication is meant to wrap at 32 bits. Two families may
  // share a colour, and changing the palette's length can recolour existing ones.
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : family) h = (h ^ c) * 16777619u;
  return palette[h % (sizeof palette / sizeof palette[0])];
}

}  // namespace pf::art
