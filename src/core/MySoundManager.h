#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/MySound.h"
#include "platform/DisplayObject.h"
#include "platform/Event.h"

namespace pf {
class SoundLibrary;
}

// Two tables of sound entries by name, effects and tunes, with one current tune; sound off
// and on; and a step on every display frame that advances fades and volume envelopes.
//
// A name that is in neither table is ignored (and noted once on stderr) before it touches
// anything: asking for an unknown tune leaves the current one playing.
class MySoundManager {
 public:
  static constexpr double VOLME_0 = 0.0, VOLME_10 = 0.1, VOLME_20 = 0.2, VOLME_30 = 0.3, VOLME_40 = 0.4,
                          VOLME_50 = 0.5, VOLME_60 = 0.6, VOLME_70 = 0.7, VOLME_80 = 0.8, VOLME_90 = 0.9,
                          VOLME_100 = 1.0, VOLME_110 = 1.1, VOLME_120 = 1.2, VOLME_130 = 1.3, VOLME_140 = 1.4,
                          VOLME_150 = 1.5, VOLME_160 = 1.6, VOLME_170 = 1.7, VOLME_180 = 1.8, VOLME_190 = 1.9,
                          VOLME_200 = 2.0, VOLME_210 = 2.1, VOLME_220 = 2.2, VOLME_230 = 2.3, VOLME_240 = 2.4,
                          VOLME_250 = 2.5;

  // Sounds come from `library` (the game's own by default).
  explicit MySoundManager(pf::SoundLibrary* library = nullptr);
  ~MySoundManager();
  MySoundManager(const MySoundManager&) = delete;
  MySoundManager& operator=(const MySoundManager&) = delete;

  void addSE(const std::string& name, const std::string& SoundClass, double startTime, int loops, double volume,
             bool sugu = false);
  void addBGM(const std::string& name, const std::string& SoundClass, double startTime, int loops, double volume,
              bool sugu = false);

  void playBGM(const std::string& name);
  void playFadeBGM(const std::string& name, int msec);
  void stopBGM();
  void stopFadeBGM(int msec);
  void chudanBGM();
  void rePlayBGM();
  void playSE(const std::string& name);
  void stopSE(const std::string& name);
  void stopSEAll();
  void chudanSEAll();
  void rePlaySEAll();
  void volOffBGM();
  void volOffSE();
  void volOnBGM();
  void volOnSE();
  void startVolSE(const std::string& name, double volume);
  void endVolSE(const std::string& name, double volume);
  void insertVolSE(const std::string& name, double millisecond, double volume);
  void startVolBGM(const std::string& name, double volume);
  void endVolBGM(const std::string& name, double volume);
  void insertVolBGM(const std::string& name, double millisecond, double volume);
  void resetSE(const std::string& name);
  void resetBGM(const std::string& name);
  void clearSE(const std::string& name);
  void clearBGM(const std::string& name);

  // The frame step: runs on every display frame through `sprite`.
  void loop();

  // Entries by name; null when the table has none.
  MySound* se(const std::string& name) const { return mySoundSEArr.find(name); }
  MySound* bgm(const std::string& name) const { return mySoundBGMArr.find(name); }
  pf::SoundLibrary& library() const { return *library_; }

  std::string nowBGM;
  std::string fadeBGM;
  int fadeFlg = 0;

 private:
  // Entries in the order they were added, found by name.
  struct Table {
    std::vector<std::unique_ptr<MySound>> entries;
    std::unordered_map<std::string, MySound*> byName;
    MySound* find(const std::string& name) const {
      const auto it = byName.find(name);
      return it == byName.end() ? nullptr : it->second;
    }
  };
  void add(Table& table, const std::string& name, const std::string& SoundClass, double startTime, int loops,
           double volume, bool sugu);
  MySound* known(const Table& table, const std::string& name, const char* kind);
  void switchBGM(const std::string& name, int msec);
  static void volOff(Table& table);
  static void volOn(Table& table);

  pf::SoundLibrary* library_;
  Table mySoundSEArr;
  Table mySoundBGMArr;
  std::set<std::string> noted_;
  std::shared_ptr<pf::Sprite> sprite = std::make_shared<pf::Sprite>();
  pf::Listener frame_;
};
