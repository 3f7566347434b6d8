#pragma once

#include <memory>
#include <span>
#include <string>

#include "core/MySoundManager.h"

class Main;

// The sound service: effects by name, any number at once, and one looping tune at a time,
// faded in and out, paused and resumed for suspension, silenced while the player has switched
// sound off. The catalogue is fixed; every operation goes to the manager.
class SoundMaster {
 public:
  // One name of the catalogue: the symbol of its sound, where every pass starts and how loud.
  struct CatalogueEntry {
    const char* name;
    const char* symbol;
    double startTime;
    double volume;
  };
  static std::span<const CatalogueEntry> effectCatalogue();
  static std::span<const CatalogueEntry> tuneCatalogue();
  static constexpr int kTunePasses = 100000;

  // Adds the catalogue and applies the saved sound setting (`soundNg` 1: off), and plays the
  // effects that the art's frame actions name. Sounds come from `library` (the game's own by
  // default).
  explicit SoundMaster(Main& main, pf::SoundLibrary* library = nullptr);
  ~SoundMaster();
  SoundMaster(const SoundMaster&) = delete;
  SoundMaster& operator=(const SoundMaster&) = delete;

  void playSE(const std::string& name) { mySoundManager->playSE(name); }
  void stopSE(const std::string& name) { mySoundManager->stopSE(name); }
  void stopSEAll() { mySoundManager->stopSEAll(); }
  void chudanSEAll() { mySoundManager->chudanSEAll(); }
  void rePlaySEAll() { mySoundManager->rePlaySEAll(); }
  void playBGM(const std::string& name) { mySoundManager->playBGM(name); }
  void playFadeBGM(const std::string& name, int msec = 1000) { mySoundManager->playFadeBGM(name, msec); }
  void stopBGM() { mySoundManager->stopBGM(); }
  void stopFadeBGM(int msec = 1000) { mySoundManager->stopFadeBGM(msec); }
  void chudanBGM() { mySoundManager->chudanBGM(); }
  void rePlayBGM() { mySoundManager->rePlayBGM(); }
  void volOffBGM() { mySoundManager->volOffBGM(); }
  void volOffSE() { mySoundManager->volOffSE(); }
  void volOnBGM() { mySoundManager->volOnBGM(); }
  void volOnSE() { mySoundManager->volOnSE(); }
  void clearBGM(const std::string& name) { mySoundManager->clearBGM(name); }
  void clearSE(const std::string& name) { mySoundManager->clearSE(name); }
  void resetBGM(const std::string& name) { mySoundManager->resetBGM(name); }
  void resetSE(const std::string& name) { mySoundManager->resetSE(name); }

  // The name of the current tune; empty when none.
  const std::string& nowBGM() const { return mySoundManager->nowBGM; }

  Main& main;
  std::unique_ptr<MySoundManager> mySoundManager;
};
