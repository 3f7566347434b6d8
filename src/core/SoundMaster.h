#pragma once

#include <string>

// The sound service: effects by name and one looping tune at a time.
class SoundMaster {
 public:
  SoundMaster() = default;
  void playSE(const std::string&) {}
  void playBGM(const std::string&) {}
  void playFadeBGM(const std::string&, int = 1000) {}
  void stopBGM() {}
  void stopFadeBGM(int = 1000) {}
  void stopSEAll() {}
  void chudanBGM() {}
  void rePlayBGM() {}
  void chudanSEAll() {}
  void rePlaySEAll() {}
};
