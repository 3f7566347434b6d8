#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace pf {

// The sounds the code may look up by symbol, read from a catalogue.
//
// A directory holds `catalogue.json`, a list of sound recipes, and optional real sounds
// `<symbol>.wav`. Every recipe is synthesised when the catalogue loads, so each symbol has
// its sound at once; a WAV file of a symbol's name replaces its recipe. See
// assets/sound/README.md for the recipe format.
//
// Problems are written to stderr naming the file and the entry, and kept in errors(): a
// malformed recipe makes its symbol silent (one second of silence), a WAV file that cannot
// be read leaves the recipe in place, and the rest loads.
class SoundLibrary {
 public:
  SoundLibrary();
  ~SoundLibrary();
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  // The game's sounds, read from defaultDirectory() (assets/sound of the package) on first use.
  static SoundLibrary& shared();
  static std::string defaultDirectory();

  // Reads the catalogue of `directory`, adding to what is loaded. True when nothing was wrong.
  bool load(const std::string& directory);
  const std::vector<std::string>& errors() const { return errors_; }

  bool has(std::string_view symbol) const;
  // Every symbol, in catalogue order.
  const std::vector<std::string>& symbols() const { return order_; }
  // The symbol's sound data, or null when the catalogue has no such symbol.
  SoundDataPtr data(std::string_view symbol) const;
  // A sound object of the symbol (sharing the library's data), or null.
  std::shared_ptr<Sound> createSound(std::string_view symbol) const;

 private:
  void error(const std::string& message);

  std::unordered_map<std::string, SoundDataPtr> sounds_;
  std::vector<std::string> order_;
  std::vector<std::string> errors_;
};

}  // namespace pf
