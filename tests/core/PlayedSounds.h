#pragma once

#include <string>

#include "core/Main.h"
#include "core/MySoundManager.h"
#include "core/SoundMaster.h"
#include "platform/Audio.h"

// How often the effect of that catalogue name has been played through the test output so far
// (0 for an effect the sound service never made).
inline int effectPlays(const pf::ManualAudio& audio, const Main& main, const std::string& effect) {
  const MySound* s = main.soundMaster->mySoundManager->se(effect);
  if (!s || !s->sound) return 0;
  const pf::SoundDataPtr want = s->sound->data();
  int n = 0;
  for (const auto& p : audio.plays()) n += p.sound == want;
  return n;
}
