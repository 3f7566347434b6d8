#pragma once

#include <atomic>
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
// `<symbol>.wav`; a WAV file of a symbol's name replaces its recipe. See
// assets/sound/README.md for the recipe format.
//
// Loading reads the recipes and the WAV headers only: each symbol's length is known at once,
// its samples are synthesised (or decoded) the first time they are asked for and then kept,
// so a sound is made once at most and only when needed. prepare() has a sound made ahead on
// the library's worker thread; a caller that asks before the worker is done waits for it
// rather than making the sound a second time.
//
// Problems are written to stderr naming the file and the entry, and kept in errors(): a
// malformed recipe makes its symbol silent (one second of silence), a WAV file that cannot
// be read leaves the recipe in place, and the rest loads. A WAV file whose samples turn out
// unreadable only when decoded plays as silence of the length its header gave (stderr).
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
  // The symbol's sound data (made now if it was not made yet), or null when the catalogue
  // has no such symbol.
  SoundDataPtr data(std::string_view symbol) const;
  // A sound object of the symbol (sharing the library's data, made when it first plays), or null.
  std::shared_ptr<Sound> createSound(std::string_view symbol) const;
  // Has the symbol's sound made on the worker thread, ahead of its first use. The thread
  // starts between frames (from the runtime's queue), or at awaitPrepared(), whichever comes
  // first: a thread started while another thread opens a shared library (the network worker
  // at start-up) would wait for that to finish.
  void prepare(std::string_view symbol) const;
  // Whether the symbol's samples exist yet.
  bool made(std::string_view symbol) const;
  // How many sounds have been made so far (each at most once).
  int madeCount() const { return made_->load(); }
  // Waits until the worker has made everything asked of it so far.
  void awaitPrepared() const;

 private:
  class Worker;
  void error(const std::string& message);
  SoundSourcePtr source(std::string_view symbol) const;

  std::unordered_map<std::string, std::shared_ptr<SoundSource>> sounds_;
  std::vector<std::string> order_;
  std::vector<std::string> errors_;
  std::shared_ptr<std::atomic<int>> made_ = std::make_shared<std::atomic<int>>(0);
  mutable std::shared_ptr<Worker> worker_;  // made by the first prepare()
};

}  // namespace pf
