/*
 * Turns manifest entries into live display objects. Loading registers the names of each accepted
 * entry and the paths of replacement pictures, and it has to come before lookups. A lookup goes
 * through find, which reads a deferred entry at that moment and treats a malformed one as unknown.
 * Clips are then built recursively from their definitions, with timeline actions attached and
 * frame 1 run once the tree stands. Bitmaps and placeholder labels are set up early but painted or
 * laid out late, so unused art costs little. Built pictures and bitmaps are cached by symbol name
 * and shared among the objects that show them.
 */
#include "platform/ArtLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "platform/ArtDefs.h"
#include "platform/PackageFiles.h"
#include "platform/Shape.h"
#include "platform/TextField.h"

namespace pf {

using namespace art;
namespace fs = std::filesystem;

namespace {

// The depth grows with inline child clips as well as used symbols, but it is tested only where a
// symbol is used. This is what ends the recursion for a circle among entries that are read when
// used.
constexpr int kMaxDepth = 32;  // of symbols used inside symbols

// The whole message is the key and the set lives as long as the process, so an action that fails
// on each loop of a clip prints one line. These notes do not go into errors_.
void noteOnce(const std::string& message) {
  static std::set<std::string> told;
  if (told.insert(message).second) std::cerr << "art: " << message << "\n";
}

// Takes 55 percent of each channel in integer arithmetic and makes the result opaque whatever the
// input's alpha: 0xFF6496C8 has channels 100, 150, 200, which become 55, 82, 110, giving
// 0xFF37526E.
uint32_t darker(uint32_t argb) {
  auto ch = [&](int shift) { return static_cast<uint32_t>(((argb >> shift) & 0xFF) * 55 / 100) << shift; };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

// Weighted brightness from 0 (black) to 1 (white). Alpha is ignored, so a caller has to judge
// transparency separately, as resolveColors does.
double luminance(uint32_t argb) {
  return (0.299 * ((argb >> 16) & 0xFF) + 0.587 * ((argb >> 8) & 0xFF) + 0.114 * (argb & 0xFF)) / 255.0;
}

void setProp(DisplayObject& o, Prop p, double v) {
  switch (p) {
    case Prop::X: o.setX(v); break;
    case Prop::Y: o.setY(v); break;
    case Prop::ScaleX: o.setScaleX(v); break;
    case Prop::ScaleY: o.setScaleY(v); break;
    case Prop::Rotation: o.setRotation(v); break;
    case Prop::Alpha: o.setAlpha(v); break;
    case Prop::Visible: o.setVisible(v != 0); break;
  }
}

// Touches only properties that hold a value; the others keep what the object has. The index is
// cast straight to Prop, so the enumerators must stay numbered from 0 and kPropCount must match
// them.
void setProps(DisplayObject& o, const PropSet& props) {
  for (int p = 0; p < kPropCount; ++p) {
    if (const auto& v = props.values[static_cast<std::size_t>(p)]) setProp(o, static_cast<Prop>(p), *v);
  }
}

// Straight-alpha "over" of `src` onto `dst` at (x, y).
void blendOver(BitmapData& dst, const BitmapData& src, int x, int y) {
  uint8_t* d = dst.rgbaMutable();
  const uint8_t* s = src.rgba();
  // Both loops clip to the overlap of the two pictures. With y = -3 the first source row used is
  // 3, which lands on destination row 0; a source wholly outside runs no iteration.
  for (int sy = std::max(0, -y); sy < src.height() && sy + y < dst.height(); ++sy) {
    for (int sx = std::max(0, -x); sx < src.width() && sx + x < dst.width(); ++sx) {
      const uint8_t* sp = s + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(src.width()) + static_cast<std::size_t>(sx)) * 4;
      const uint32_t a = sp[3];
      // Skipping clear source pixels leaves the destination untouched and also guarantees that the
      // divisor `out` below is not zero.
      if (a == 0) continue;
      uint8_t* dp = d + (static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(dst.width()) + static_cast<std::size_t>(sx + x)) * 4;
      // Alphas are kept multiplied by 255 to avoid rounding twice. Source alpha 128 over an opaque
      // pixel gives keep = 255 * 127 = 32385 and out = 32640 + 32385 = 65025, so the alpha stays
      // 255; a channel of 200 over 100 becomes 150. The largest sums fit easily in 32 bits.
      const uint32_t keep = dp[3] * (255 - a);
      const uint32_t out = a * 255 + keep;
      for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>((sp[c] * a * 255 + dp[c] * keep) / out);
      dp[3] = static_cast<uint8_t>((out + 127) / 255);
    }
  }
}

// The part of a figure's box that the figure surely covers: where its label goes.
Rect innerBox(const LookDef& look) {
  const Rect& b = look.box;
  const double pad = look.lineWidth + 2;
  switch (look.figure) {
    case LookDef::Figure::Ellipse: {
      // The largest rectangle inside an ellipse has its sides divided by the square root of 2. For
      // a 100 x 100 box with line width 2, that is about 70.7 wide, and taking off pad = 4 in all
      // leaves about 66.7.
      const double w = b.width / std::sqrt(2.0), h = b.height / std::sqrt(2.0);
      return {b.x + (b.width - w) / 2 + pad / 2, b.y + (b.height - h) / 2 + pad / 2, w - pad, h - pad};
    }
    case LookDef::Figure::Heart:
      // Fixed fractions pick a band between the lobes and the point; the line width plays no part
      // here.
      return {b.x + 0.22 * b.width, b.y + 0.3 * b.height, 0.56 * b.width, 0.3 * b.height};
    case LookDef::Figure::Round: {
      // The radius is first limited to half the shorter side. A rounded corner cuts its diagonal
      // about 0.29 of the radius in from each side, so 0.3 clears it: radius 16 and line width 2
      // inset the box by 4 + 4.8 = 8.8.
      const double r = std::min(look.radius, std::min(b.width, b.height) / 2) * 0.3;
      return {b.x + pad + r, b.y + pad + r, b.width - 2 * (pad + r), b.height - 2 * (pad + r)};
    }
    case LookDef::Figure::Rect:
    case LookDef::Figure::None: break;
  }
  // For a small box the width or height can come out negative here; showsLabel turns such a
  // rectangle down.
  return {b.x + pad, b.y + pad, b.width - 2 * pad, b.height - 2 * pad};
}

struct Colors {
  uint32_t fill;
  uint32_t line;
  uint32_t label;
};

// The order matters: the automatic line colour is derived from the resolved fill, and the
// automatic label colour from the fill as well.
Colors resolveColors(const LookDef& look, const Entry& entry, const Vars& vars) {
  auto pick = [&](const ColorSpec& c, uint32_t autoColor) -> uint32_t {
    switch (c.kind) {
      case ColorSpec::Kind::Fixed: return c.argb;
      // A symbol whose family has no "type" variable gets the colour of type 0.
      case ColorSpec::Kind::ByType: return typeColor(vars.get("type").value_or(0));
      case ColorSpec::Kind::ByFamily: return familyColor(entry.family);
      case ColorSpec::Kind::Auto: break;
    }
    return autoColor;
  };
  Colors c;
  c.fill = pick(look.fill, familyColor(entry.family));
  // A fully transparent fill has no useful colour to darken, so its outline falls back to grey.
  c.line = pick(look.line, (c.fill >> 24) ? darker(c.fill) : 0xFF555555);
  // A fill less than half opaque counts as light whatever its colour. Otherwise brightness
  // decides: 0xFF6496C8 has a luminance of about 0.55 and so gets the dark label.
  const bool lightBehind = (c.fill >> 24) < 128 || luminance(c.fill) > 0.5;
  c.label = pick(look.labelColor, lightBehind ? 0xFF1A1A1A : 0xFFFFFFFF);
  return c;
}

std::shared_ptr<Shape> figureShape(const LookDef& look, const Colors& colors) {
  if (look.figure == LookDef::Figure::None) return nullptr;
  auto shape = std::make_shared<Shape>();
  // The figure is drawn in by half the line width, so that a line centred on its edge stays inside
  // the box: a box 100 wide with line width 2 gives a figure 98 wide, starting 1 further in.
  // Without a visible line the figure fills the box and the line colour is passed as 0.
  const double inset = (colors.line >> 24) && look.lineWidth > 0 ? look.lineWidth / 2 : 0;
  const Rect b{look.box.x + inset, look.box.y + inset, look.box.width - 2 * inset, look.box.height - 2 * inset};
  const uint32_t line = inset > 0 ? colors.line : 0;
  switch (look.figure) {
    case LookDef::Figure::Rect: shape->addRect(b, colors.fill, line, look.lineWidth); break;
    case LookDef::Figure::Round: shape->addRoundRect(b, look.radius, colors.fill, line, look.lineWidth); break;
    case LookDef::Figure::Ellipse: shape->addEllipse(b, colors.fill, line, look.lineWidth); break;
    case LookDef::Figure::Heart: shape->addHeart(b, colors.fill, line, look.lineWidth); break;
    case LookDef::Figure::None: break;
  }
  return shape;
}

// Whether a look shows its label: a text, and room for it inside the figure.
bool showsLabel(const std::string& text, const Rect& inner) { return !text.empty() && inner.width >= 8 && inner.height >= 8; }

// A centred label that fits the figure: the size shrinks until the text fits.
std::shared_ptr<TextField> makeLabel(const std::string& text, const LookDef& look, uint32_t color) {
  const Rect inner = innerBox(look);
  if (!showsLabel(text, inner)) return nullptr;
  auto field = std::make_shared<TextField>(inner.width, inner.height);
  field->setWordWrap(true);
  field->setMouseEnabled(false);
  field->setDefaultFormat({.size = look.labelSize, .color = color & 0xFFFFFF, .align = TextAlign::Center});
  field->setText(text);
  const double room = 2 * TextField::kGutter;
  // From a label size of 20 the sizes tried are 20, 17, 14, 11 and 9; reaching 8 ends the loop. A
  // text that fits at none of them keeps the last size tried, and a label size of 8 or less is not
  // shrunk at all.
  for (double size = look.labelSize; size > 8; size = std::max(8.0, std::floor(size * 0.85))) {
    field->setDefaultFormat({.size = size});
    if (field->textHeight() + room <= inner.height && field->textWidth() + room <= inner.width) break;
  }
  // The field is cut to the height of its text, but no more than the inner box, and then centred
  // vertically: 28 of text in a box 60 high moves it down by 16.
  const double h = std::min(inner.height, field->textHeight() + room);
  field->setBoxHeight(h);
  field->setPosition(inner.x, inner.y + (inner.height - h) / 2);
  return field;
}

// The label of a clip's placeholder look, made and fitted when it is first drawn: a clip that
// is built but not shown (parked off the stage, hidden) lays out no text. It takes the figure's
// inner box whole, so bounds do not change when the label is made.
class ClipLabel : public Sprite {
 public:
  // Keeps its own copies of the text and look, because the field is made at some later draw.
  ClipLabel(std::string text, const LookDef& look, uint32_t color)
      : text_(std::move(text)), look_(look), color_(color), inner_(innerBox(look)) {
    setPosition(inner_.x, inner_.y);
    setMouseEnabled(false);
    setMouseChildren(false);
  }
  Rect contentBounds() const override { return {0, 0, inner_.width, inner_.height}; }
  void drawContent(DrawContext&, const DrawState&) override {
    // One attempt only: if makeLabel gives nothing, later draws do not try again.
    if (made_) return;
    made_ = true;  // before the children are drawn, which the walk does next
    if (auto field = makeLabel(text_, look_, color_)) {
      // makeLabel places the field in the figure's coordinates, while this sprite already stands
      // at the inner box's corner, so that offset is taken off again.
      field->setPosition(field->x() - inner_.x, field->y() - inner_.y);
      addChild(field);
    }
  }

 private:
  std::string text_;
  LookDef look_;
  uint32_t color_;
  Rect inner_;
  bool made_ = false;
};

}  // namespace

ArtLibrary::ArtLibrary() : soundHook_(std::make_shared<SoundHook>()) {}
ArtLibrary::~ArtLibrary() = default;

// The static pointer makes the first call load the library and later calls reuse it. The object is
// never deleted, so it can still be used while other statics are being destroyed at exit. Load
// problems do not stop it; they stay in errors_.
ArtLibrary& ArtLibrary::shared() {
  static ArtLibrary* library = [] {
    auto* lib = new ArtLibrary();  // lives for the process
    lib->load(defaultDirectory(), Reading::WhenUsed);
    return lib;
  }();
  return *library;
}

std::string ArtLibrary::defaultDirectory() { return programPackagePath("assets/art"); }

// Const because find reports problems too. load counts the list before and after, so whatever
// should make a load fail has to be reported through here.
void ArtLibrary::error(const std::string& message) const {
  std::cerr << "art: " << message << "\n";
  errors_.push_back(message);
}

// The result tells whether this call added any error, not whether the library is usable: entries
// without a problem stay registered even when it returns false. Names from an earlier load count
// as taken.
bool ArtLibrary::load(const std::string& directory, Reading reading) {
  const std::size_t errorsBefore = errors_.size();
  const fs::path root(directory);
  const fs::path manifestDir = root / "symbols";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(manifestDir, ec)) {
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  }
  if (ec) error(manifestDir.string() + ": cannot be read: " + ec.message());
  // Directory order is unspecified. Sorting makes it predictable which of two entries with the
  // same name wins, since the first one registered keeps it.
  std::sort(files.begin(), files.end());

  std::vector<art::Entry*> added;
  for (const fs::path& file : files) {
    std::vector<std::string> problems;
    auto entries = readManifest(file.string(), problems, reading == Reading::WhenUsed);
    for (const auto& p : problems) error(p);
    for (auto& entry : entries) {
      const auto names = entry->names();
      const std::string label = std::string(entry->isClip ? "clip" : "bitmap") + " \"" + entry->id + "\"";
      bool clash = false;
      std::set<std::string> own;
      for (const auto& [name, values] : names) {
        if (auto it = symbols_.find(name); it != symbols_.end()) {
          error(entry->file + ": " + label + ": the name \"" + name + "\" is taken by " + it->second.entry->file +
                ": " + (it->second.entry->isClip ? "clip" : "bitmap") + " \"" + it->second.entry->id + "\"");
          clash = true;
          break;
        }
        // One pattern can make a name twice: two variables side by side with the values 1 and 11,
        // or 11 and 1, both give "111".
        if (!own.insert(name).second) {
          error(entry->file + ": " + label + ": makes the name \"" + name + "\" twice");
          clash = true;
          break;
        }
      }
      // Names are registered only after all of them passed, so an entry with a single clash is
      // dropped whole and leaves no part of its family behind.
      if (clash) continue;
      for (auto& [name, values] : names) {
        // A symbol holds a plain pointer to its entry, which entries_ comes to own below. The
        // entry stays at its heap address when the vector grows, but it must not be removed while
        // its symbols are registered.
        symbols_.emplace(name, Symbol{entry.get(), values});
        order_.push_back(name);
      }
      added.push_back(entry.get());
      entries_.push_back(std::move(entry));
    }
  }

  // Symbols used by children exist and use no cycle of each other (read when used: checked as
  // each clip is built, which stops at a depth no manifest reaches without a cycle).
  std::map<std::string, std::vector<std::string>> uses;
  for (const art::Entry* entry : added) {
    if (entry->source) continue;
    if (!entry->isClip) continue;
    std::vector<const Template*> used;
    usedSymbols(*entry->clip, used);
    if (used.empty()) continue;
    // Uses are worked out per name and not per entry, because a template such as "man{type}" leads
    // to a different symbol for each value.
    for (const auto& [name, values] : entry->names()) {
      Vars vars;
      for (std::size_t v = 0; v < entry->varNames.size(); ++v) vars.values.emplace_back(entry->varNames[v], values[v]);
      for (const Template* t : used) {
        const std::string target = t->expand(vars, name);
        if (!symbols_.count(target)) {
          error(entry->file + ": clip \"" + entry->id + "\": a child uses \"" + target +
                "\", which is no symbol of the manifest");
        } else {
          uses[name].push_back(target);
        }
      }
    }
  }
  std::map<std::string, int> state;  // 1 visiting, 2 done
  // Depth-first search in which meeting a name still marked 1 closes a circle. With a using b and
  // b using a, the search from a reports one error; both names keep the mark 1, so the loop below
  // skips b.
  std::function<bool(const std::string&)> cyclic = [&](const std::string& n) {
    int& s = state[n];
    if (s == 1) return true;
    if (s == 2) return false;
    s = 1;
    // This lookup can add an empty list for a symbol that uses nothing, while the loop below walks
    // the same map. That works because inserting into a std::map leaves its iterators valid;
    // another container might not allow it.
    for (const auto& next : uses[n]) {
      if (cyclic(next)) return true;
    }
    state[n] = 2;
    return false;
  };
  for (const auto& [name, targets] : uses) {
    if (state[name] == 0 && cyclic(name)) {
      const art::Entry* e = symbols_.at(name).entry;
      error(e->file + ": clip \"" + e->id + "\": its children use each other in a circle (through \"" + name + "\")");
    }
  }

  // Pictures that replace placeholders.
  const fs::path pngDir = root / "png";
  // The file name without its extension must be exactly a symbol name. Only the path is kept here;
  // the file is opened when the symbol's picture is asked for.
  for (const auto& item : fs::directory_iterator(pngDir, ec)) {
    if (!item.is_regular_file() || item.path().extension() != ".png") continue;
    const std::string name = item.path().stem().string();
    if (!symbols_.count(name)) {
      error(item.path().string() + ": names no symbol of the manifest");
      continue;
    }
    picturePaths_[name] = item.path().string();
  }
  return errors_.size() == errorsBefore;
}

// Const, yet the first lookup of any name in a family may compile the shared entry, which serves
// its other names too. A malformed entry then gives null exactly like an unknown name, so callers
// need one check.
const ArtLibrary::Symbol* ArtLibrary::find(std::string_view symbol) const {
  const auto it = symbols_.find(std::string(symbol));
  if (it != symbols_.end() && it->second.entry->source) {
    // An entry read when used: its clip or look now; a malformed one is left out from here on.
    std::vector<std::string> problems;
    if (!compileEntry(*it->second.entry, problems)) it->second.entry->broken = true;
    for (const auto& p : problems) error(p);
  }
  if (it != symbols_.end() && it->second.entry->broken) return nullptr;
  return it == symbols_.end() ? nullptr : &it->second;
}

// More than a table lookup: it may read a deferred entry and report its problems, since a
// malformed one has to answer false.
bool ArtLibrary::has(std::string_view symbol) const { return find(symbol) != nullptr; }

bool ArtLibrary::isClip(std::string_view symbol) const {
  const Symbol* s = find(symbol);
  return s && s->entry->isClip;
}

bool ArtLibrary::isBitmap(std::string_view symbol) const {
  const Symbol* s = find(symbol);
  return s && !s->entry->isClip;
}

// Replaces the function inside the shared holder, not the holder. Frame actions keep a pointer to
// that holder, so clips built earlier use the new hook as well.
void ArtLibrary::setSoundHook(std::function<void(const std::string&)> hook) { *soundHook_ = std::move(hook); }

// Null means that the placeholder is to be used, either because there is no file or because its
// header cannot be read.
BitmapDataPtr ArtLibrary::picture(const std::string& symbol) {
  if (auto it = pictures_.find(symbol); it != pictures_.end()) return it->second;
  const auto path = picturePaths_.find(symbol);
  if (path == picturePaths_.end()) return nullptr;
  // The size from the file's header now; the pixels decoded when the picture is first used.
  BitmapDataPtr bmp;
  if (const auto size = BitmapData::pngSize(path->second)) {
    bmp = std::make_shared<BitmapData>(size->first, size->second, [file = path->second](BitmapData& into) {
      const BitmapDataPtr decoded = BitmapData::loadPng(file);
      // The pixel buffer was sized from the header, so the copy below is valid only if the decoded
      // picture has exactly those dimensions.
      if (!decoded || decoded->width() != into.width() || decoded->height() != into.height()) {
        std::cerr << "art: " << file << ": cannot be decoded; it shows transparent\n";
        return;
      }
      std::copy_n(decoded->rgba(), static_cast<std::size_t>(into.width()) * static_cast<std::size_t>(into.height()) * 4,
                  into.rgbaMutable());
    });
  } else {
    error(path->second + ": cannot be read; the placeholder shows instead");
  }
  // A null for an unreadable file is stored too, so its error is reported once and the file is not
  // opened again.
  pictures_.emplace(symbol, bmp);
  return bmp;
}

// Clips --------------------------------------------------------------------------------------

bool ArtLibrary::build(MovieClip& into, std::string_view symbol) {
  const Symbol* s = find(symbol);
  if (!s || !s->entry->isClip) {
    noteOnce(std::string(s ? "\"" : "no symbol \"") + std::string(symbol) +
             (s ? "\" is a bitmap, not a clip" : "\" in the manifest; nothing is built"));
    return false;
  }
  Vars vars;
  for (std::size_t v = 0; v < s->entry->varNames.size(); ++v) vars.values.emplace_back(s->entry->varNames[v], s->values[v]);
  const std::string name(symbol);
  // buildClip adds a clip here after the clips inside it, which gives the inner-first order for
  // frame 1. The shared pointers also keep a clip alive when its own first frame removes it from
  // its parent.
  std::vector<std::shared_ptr<MovieClip>> made;
  buildClip(into, s->entry->clip, *s->entry, vars, name, name, true, 0, made);
  // Frame 1 runs once the tree stands, inner clips first, as for clips placed in the art: a
  // child that removes or hides itself on its first frame does so in its parent.
  auto enter = [](MovieClip& clip) {
    if (clip.totalFrames() > 1) {
      clip.gotoAndPlay(1);  // multi-frame clips play unless frame 1 stops them
    } else {
      // A clip with one frame is still sent to it, so that the actions of that frame run.
      clip.gotoAndStop(1);
    }
  };
  for (auto& clip : made) enter(*clip);
  enter(into);
  return true;
}

std::shared_ptr<MovieClip> ArtLibrary::createClip(std::string_view symbol) { return create<MovieClip>(symbol); }

DisplayObjectPtr ArtLibrary::createObject(std::string_view symbol) {
  const Symbol* s = find(symbol);
  if (!s) return nullptr;
  if (s->entry->isClip) return createClip(symbol);
  return std::make_shared<Bitmap>(bitmap(symbol));
}

// The figure goes in first so that the label lies above it. A look without a label setting shows
// labelName, which is the child's own name for an inline clip; a label that expands to nothing
// adds no child.
void ArtLibrary::addLook(MovieClip& into, const LookDef& look, const Entry& entry, const Vars& vars,
                         const std::string& symbolName, const std::string& labelName) {
  const Colors colors = resolveColors(look, entry, vars);
  if (auto shape = figureShape(look, colors)) into.addChild(shape);
  std::string label = look.label ? look.label->expand(vars, symbolName) : labelName;
  if (showsLabel(label, innerBox(look))) into.addChild(std::make_shared<ClipLabel>(std::move(label), look, colors.label));
}

// Used for symbols and for inline child clips. An inline clip keeps the entry, variables and
// symbol name of the symbol around it, and symbolRoot = false stops it from taking that symbol's
// picture for itself.
void ArtLibrary::buildClip(MovieClip& into, const std::shared_ptr<const ClipDef>& defPtr, const Entry& entry,
                           const Vars& vars, const std::string& symbolName, const std::string& lookName,
                           bool symbolRoot, int depth, std::vector<std::shared_ptr<MovieClip>>& made) {
  const ClipDef& def = *defPtr;
  into.setTotalFrames(def.frames);
  // The look: a picture of the symbol's name replaces the placeholder of the symbol itself.
  BitmapDataPtr pic = symbolRoot ? picture(symbolName) : nullptr;
  if (pic) {
    auto b = std::make_shared<Bitmap>(pic);
    // A picture takes the corner of the look's box, so it covers the place where the placeholder
    // would have been drawn.
    if (def.look) b->setPosition(def.look->box.x, def.look->box.y);
    into.addChild(b);
  } else if (def.look) {
    addLook(into, *def.look, entry, vars, symbolName, lookName);
  }

  // Slots match the indexes in def.children, and a child that is left out keeps an empty one, so
  // Assign::child stays right. The references are weak because the timeline keeps them: a child
  // removed during play can be freed, and its keyed states are then passed over.
  auto kids = std::make_shared<std::vector<std::weak_ptr<DisplayObject>>>(def.children.size());
  std::vector<DisplayObjectPtr> objects(def.children.size());
  for (std::size_t i = 0; i < def.children.size(); ++i) {
    const ChildDef& c = def.children[i];
    DisplayObjectPtr obj;
    switch (c.kind) {
      case ChildDef::Kind::Clip: {
        auto clip = std::make_shared<MovieClip>();
        buildClip(*clip, c.clip, entry, vars, symbolName, c.name, false, depth + 1, made);
        made.push_back(clip);
        obj = clip;
        break;
      }
      case ChildDef::Kind::Use: {
        const std::string used = c.use.expand(vars, symbolName);
        const Symbol* s = find(used);
        if (!s || depth >= kMaxDepth) {
          noteOnce("\"" + symbolName + "\" uses \"" + used + "\", which cannot be made; the child \"" + c.name +
                   "\" is left out");
          break;
        }
        if (s->entry->isClip) {
          auto clip = std::make_shared<MovieClip>();
          // A used symbol gets the variables of its own name, not those of its user. The user
          // passes a value on only through the expanded name: "man{type}" with type = 2 builds
          // "man2" with whatever variables that name stands for.
          Vars inner;
          for (std::size_t v = 0; v < s->entry->varNames.size(); ++v) {
            inner.values.emplace_back(s->entry->varNames[v], s->values[v]);
          }
          buildClip(*clip, s->entry->clip, *s->entry, inner, used, used, true, depth + 1, made);
          made.push_back(clip);
          obj = clip;
        } else {
          obj = std::make_shared<Bitmap>(bitmap(used));
        }
        break;
      }
      case ChildDef::Kind::Text: {
        auto field = std::make_shared<TextField>(c.text.width, c.text.height);
        field->setDefaultFormat(c.text.format);
        field->setMultiline(c.text.multiline);
        field->setWordWrap(c.text.wrap);
        field->setLinePitch(c.text.pitch);
        field->setText(c.text.value.expand(vars, symbolName));
        obj = field;
        break;
      }
    }
    if (!obj) continue;
    obj->setName(c.name);
    setProps(*obj, c.place);
    if (!c.mouse) {
      obj->setMouseEnabled(false);
      if (DisplayObjectContainer* box = obj->asContainer()) box->setMouseChildren(false);
    }
    // Children are added in manifest order, which sets their stacking: later ones lie above
    // earlier ones and above the look.
    into.addChild(obj);
    (*kids)[i] = obj;
    objects[i] = obj;
  }
  // Masks need a second pass, since a child may name a sibling that comes after it. If several
  // siblings carry the name, the last one is used.
  for (std::size_t i = 0; i < def.children.size(); ++i) {
    const ChildDef& c = def.children[i];
    if (c.mask.empty() || !objects[i]) continue;
    for (std::size_t k = 0; k < def.children.size(); ++k) {
      if (def.children[k].name == c.mask && objects[k]) objects[i]->setMask(objects[k]);
    }
  }

  // The timeline: on each frame the children's keyed states, then the frame's actions.
  auto lastFrame = std::make_shared<int>(0);
  for (int f = 1; f <= def.frames; ++f) {
    if (def.keyed) {
      // Added before the frame's own actions, so an action that sets a property overrides the
      // keyed value. Capturing defPtr keeps the definition alive as long as the action.
      into.addTimelineAction(f, [kids, defPtr, f, lastFrame] {
        // The frame counter is shared by the frames of this one clip. Going from 4 to 5 is a step
        // and applies only changes, so a property altered by other code lasts until the next one;
        // going from 10 to 1, or entering 5 again, restores the full state. It starts at 0, so the
        // first entry of frame 1 counts as a step.
        const bool stepped = *lastFrame == f - 1;
        *lastFrame = f;
        for (const Assign& a : defPtr->states[static_cast<std::size_t>(f - 1)]) {
          if (stepped && !a.change) continue;
          if (auto obj = (*kids)[a.child].lock()) setProp(*obj, a.prop, a.value);
        }
      });
    }
    for (const ActionDef& a : def.actions[static_cast<std::size_t>(f - 1)]) {
      MovieClip* self = &into;  // the clip owns its actions, so it outlives them
      into.addTimelineAction(f, [self, a, hook = soundHook_, symbolName] {
        // Not self(): frame 1 runs while a display class is still being constructed.
        const DisplayObjectPtr held = a.target.empty() ? nullptr : self->getChildByPath(a.target);
        DisplayObject* const found = a.target.empty() ? self : held.get();
        if (!found) {
          noteOnce("a frame action of \"" + symbolName + "\" names the child \"" + a.target + "\", which is gone");
          return;
        }
        DisplayObject& target = *found;
        // Null for a target that is no clip. Only Stop, Play and Goto need it; the other
        // operations work on any display object.
        auto* clip = dynamic_cast<MovieClip*>(&target);
        switch (a.op) {
          case ActionDef::Op::Stop:
          case ActionDef::Op::Play:
          case ActionDef::Op::Goto:
            if (!clip) {
              noteOnce("a frame action of \"" + symbolName + "\" drives \"" + a.target + "\", which is no clip");
              return;
            }
            if (a.op == ActionDef::Op::Stop) clip->stop();
            else if (a.op == ActionDef::Op::Play) clip->play();
            else if (a.play) clip->gotoAndPlay(a.frame);
            else clip->gotoAndStop(a.frame);
            break;
          case ActionDef::Op::Hide: target.setVisible(false); break;
          case ActionDef::Op::Show: target.setVisible(true); break;
          case ActionDef::Op::Remove: target.removeFromParent(); break;
          case ActionDef::Op::Sound:
            // Until a hook is set the holder is empty and sound actions do nothing.
            if (*hook) (*hook)(a.name);
            break;
          case ActionDef::Op::Call:
            // The operation goes to the nearest clip, starting with the target itself: for a text
            // field that is the clip around it. Without any clip on the way up, nothing is called.
            for (DisplayObject* at = &target; at; at = at->parent()) {
              if (auto* owner = dynamic_cast<MovieClip*>(at)) {
                owner->callOperation(a.name);
                break;
              }
            }
            break;
          case ActionDef::Op::Set: setProps(target, a.props); break;
        }
      });
    }
  }
}

// Bitmaps ------------------------------------------------------------------------------------

BitmapDataPtr ArtLibrary::bitmap(std::string_view symbol) {
  const std::string name(symbol);
  if (auto it = bitmaps_.find(name); it != bitmaps_.end()) return it->second;
  const Symbol* s = find(symbol);
  if (!s || s->entry->isClip) return nullptr;
  BitmapDataPtr bmp = picture(name);
  if (!bmp) {
    // The placeholder: what it shows is settled now, the painting waits for its first use.
    const Entry& e = *s->entry;
    Vars vars;
    for (std::size_t v = 0; v < e.varNames.size(); ++v) vars.values.emplace_back(e.varNames[v], s->values[v]);
    // A name with no line in the texts leaves vars.text empty, so {text} expands to nothing.
    if (e.texts) {
      if (auto it = e.texts->find(name); it != e.texts->end()) vars.text = it->second;
    }
    const LookDef& look = e.look;
    const Colors colors = resolveColors(look, e, vars);
    std::string label = look.label ? look.label->expand(vars, name) : name;
    // Rounded up so that a fractional box is not cut off: a width of 40.2 makes a picture 41 wide.
    const int w = static_cast<int>(std::ceil(look.box.width)), h = static_cast<int>(std::ceil(look.box.height));
    // The painter runs later, so it owns copies of the look, colours and label and does not refer
    // back to the entry or to locals of this call.
    bmp = std::make_shared<BitmapData>(w, h, [look, colors, label = std::move(label)](BitmapData& into) {
      if (auto shape = figureShape(look, colors)) {
        if (BitmapDataPtr fig = shape->raster(1)) {
          const Rect b = shape->contentBounds();
          blendOver(into, *fig, static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)));
        }
      }
      // Blended after the figure, because the label has to lie on top of it.
      if (auto field = makeLabel(label, look, colors.label)) {
        if (const BitmapDataPtr& text = field->raster(1)) {
          blendOver(into, *text, static_cast<int>(std::lround(field->x())), static_cast<int>(std::lround(field->y())));
        }
      }
    });
  }
  bitmaps_.emplace(name, bmp);
  return bmp;
}

DisplayObjectPtr placeInHolder(DisplayObjectContainer& root, std::string_view path, DisplayObjectPtr element) {
  DisplayObjectPtr holder = root.getChildByPath(path);
  DisplayObjectContainer* parent = holder ? holder->parent() : nullptr;
  if (!parent || !element) {
    std::cerr << "art: no holder \"" << path << "\" to place a " << (element ? "part" : "null part") << " in\n";
    return nullptr;
  }
  // Placing an element into itself would otherwise remove it from its parent and add it back.
  if (holder == element) return element;
  // The index has to be read while the holder is still in the list. The element then takes that
  // same slot, so siblings keep their stacking order.
  const int index = parent->getChildIndex(holder.get());
  element->setName(holder->name());
  element->setMatrix(holder->matrix());
  element->setAlpha(holder->alpha());
  element->setVisible(holder->visible());
  element->setMouseEnabled(holder->mouseEnabled());
  // The mask moves over: it is released from the holder afterwards, so it does not stay attached
  // to two objects.
  element->setMask(holder->mask());
  holder->setMask(nullptr);
  parent->removeChild(holder.get());
  parent->addChildAt(element, index);
  return element;
}

bool showInHolder(DisplayObjectContainer& root, std::string_view path, std::shared_ptr<Bitmap>& picture,
                  BitmapDataPtr bitmap) {
  // The caller's `picture` carries the state between calls. While it is null, the holder is looked
  // up, emptied and given a new bitmap; once it is set, root and path are ignored and only the
  // bitmap data is exchanged. To move to another holder, the caller has to reset it first.
  if (!picture) {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(root.getChildByPath(path));
    if (!holder) {
      std::cerr << "art: no holder \"" << path << "\" to show a picture in\n";
      return false;
    }
    holder->removeChildren();
    picture = std::make_shared<Bitmap>();
    holder->addChild(picture);
  }
  picture->setBitmapData(std::move(bitmap));
  return true;
}

}  // namespace pf
