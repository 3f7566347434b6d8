#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/MovieClip.h"

namespace pf {

namespace art {
struct Entry;
struct ClipDef;
struct LookDef;
struct Vars;
}  // namespace art

// The art library: every symbol the code may look up, read from a manifest.
//
// A directory holds the manifest files `symbols/*.json` (read in name order) and optional
// pictures `png/<symbol>.png`. Each manifest file is an object with a list of "clips" and a
// list of "bitmaps"; an entry names one symbol ("name") or a family ("pattern" with "ranges",
// such as "car_{type}_{stage}" with type "1-4" and stage "1-15"). See assets/art/README.md for
// every field.
//
// Clips are built with their named children (present on every frame), frame count, per-frame
// states of children and frame actions. Bitmaps are shared pictures, made on first use and
// kept for the run. Each symbol is drawn as a placeholder from its look (a figure in the
// colour of its family or man type, an outline and a short label) unless a PNG of its name
// replaces it. A name outside the manifest is a miss: nothing is made.
class ArtLibrary {
 public:
  ArtLibrary();
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  // The game's library, read from defaultDirectory() (assets/art of the package) on first use.
  static ArtLibrary& shared();
  static std::string defaultDirectory();

  // How much of the manifest a load reads: all of it, every entry checked (tools, tests), or
  // only the names, each entry read and checked when one of its symbols is first looked up
  // (the game: its start does not grow with the art).
  enum class Reading { Whole, WhenUsed };

  // Reads the manifest of `directory`, adding to what is loaded. Every problem is written to
  // stderr naming the file and the entry, and kept in errors(); a malformed entry is left out
  // and the rest loads. True when nothing was wrong. Read WhenUsed, a malformed entry is found
  // and left out (reported then) at its first look-up, and a child that uses a missing symbol
  // when it is built.
  bool load(const std::string& directory, Reading reading = Reading::Whole);
  const std::vector<std::string>& errors() const { return errors_; }

  // Lookup ------------------------------------------------------------------------------------
  bool has(std::string_view symbol) const;
  bool isClip(std::string_view symbol) const;
  bool isBitmap(std::string_view symbol) const;
  // Every symbol name, in manifest order (families in index order).
  const std::vector<std::string>& symbols() const { return order_; }

  // Clips -------------------------------------------------------------------------------------
  // Makes `into` the symbol's clip: sets its frames, adds its look and children, installs the
  // frame states and actions on its timeline, and enters frame 1 (running frame 1's actions).
  // A display class bound to a symbol calls this on itself, typically in its constructor, and
  // then reaches its children by name (`child<MovieClip>("header.nokori_heart")`). False, with
  // a note on stderr, for a name that is no clip of the manifest.
  bool build(MovieClip& into, std::string_view symbol);
  // A new clip of the symbol, or null.
  std::shared_ptr<MovieClip> createClip(std::string_view symbol);
  template <class T>
  std::shared_ptr<T> create(std::string_view symbol) {
    auto clip = std::make_shared<T>();
    if (!build(*clip, symbol)) return nullptr;
    return clip;
  }
  // A clip for a clip symbol, a Bitmap showing the shared picture for a bitmap symbol, or null.
  DisplayObjectPtr createObject(std::string_view symbol);

  // Bitmaps -----------------------------------------------------------------------------------
  // The shared picture of a bitmap symbol (the same object at every call), or null.
  BitmapDataPtr bitmap(std::string_view symbol);

  // Frame actions that play a sound call this with the sound's name.
  void setSoundHook(std::function<void(const std::string&)> hook);

 private:
  struct Symbol {
    art::Entry* entry;
    std::vector<int> values;  // of the entry's variables
  };
  using SoundHook = std::function<void(const std::string&)>;

  const Symbol* find(std::string_view symbol) const;
  // `lookName` labels a look without a label of its own; `symbolRoot` says that `def` is the
  // symbol's own clip (which a picture of the symbol's name may replace).
  // The clips made are added to `made` children first, to enter their frame 1 once the whole
  // tree stands.
  void buildClip(MovieClip& into, const std::shared_ptr<const art::ClipDef>& def, const art::Entry& entry,
                 const art::Vars& vars, const std::string& symbolName, const std::string& lookName, bool symbolRoot,
                 int depth, std::vector<std::shared_ptr<MovieClip>>& made);
  void addLook(MovieClip& into, const art::LookDef& look, const art::Entry& entry, const art::Vars& vars,
               const std::string& symbolName, const std::string& labelName);
  BitmapDataPtr picture(const std::string& symbol);  // a PNG replacing the placeholder, or null
  void error(const std::string& message) const;

  std::vector<std::unique_ptr<art::Entry>> entries_;
  std::unordered_map<std::string, Symbol> symbols_;
  std::vector<std::string> order_;
  mutable std::vector<std::string> errors_;  // entries read when used add theirs at look-up
  std::unordered_map<std::string, std::string> picturePaths_;  // PNGs present, by symbol
  std::unordered_map<std::string, BitmapDataPtr> pictures_;
  std::unordered_map<std::string, BitmapDataPtr> bitmaps_;
  std::shared_ptr<SoundHook> soundHook_;
};

// Puts a code-built element in place of the art's holder at `path` below `root` (a child named
// in a clip that a class of the code fills): the element takes the holder's parent, depth,
// name, matrix, alpha, visibility, pointer setting and mask, and the holder leaves the tree.
// The one way code classes stand where the art places them. Null, with a line on stderr, when
// the path names nothing.
DisplayObjectPtr placeInHolder(DisplayObjectContainer& root, std::string_view path, DisplayObjectPtr element);
template <class T>
std::shared_ptr<T> placeInHolder(DisplayObjectContainer& root, std::string_view path, std::shared_ptr<T> element) {
  return placeInHolder(root, path, DisplayObjectPtr(element)) ? element : nullptr;
}

// Shows a shared bitmap in the art's holder at `path` below `root` as one picture at the
// holder's origin: the first call empties the holder and adds `picture` there; later calls only
// give `picture` the new bitmap. A null bitmap shows nothing. False, with a line on stderr and
// nothing changed, while no picture is placed and the path names no container.
bool showInHolder(DisplayObjectContainer& root, std::string_view path, std::shared_ptr<Bitmap>& picture,
                  BitmapDataPtr bitmap);

}  // namespace pf
