/*
 * Plays one catalogue sound on one channel, pass after pass, and steers its volume while it runs.
 * _play picks the starting volume and position, the completion handler starts the next pass until
 * loops are used up, and sound_loop, called repeatedly, moves the volume on. Fades and the
 * envelope share a grid of 100 ms intervals, with nowPos as the last interval handled. The volume
 * comes from a running fade or else from the envelope, which falls back to defVol. Stopping,
 * pausing and resuming work through shared flags, so their order inside the methods matters.
 */
#include "core/MySound.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/MySoundManager.h"
#include "platform/SoundLibrary.h"

MySound::MySound(MySoundManager& manager, std::string soundClass, double start, int passes, double volume, bool sugu)
    : mySoundManager(&manager), SoundClass(std::move(soundClass)), defVol(volume), startTime(start),
      loops(std::max(1, passes)) {
  if (sugu) {
    // The sound object now; its samples are made on the library's worker ahead of the first
    // play, so neither the start nor that play waits for them.
    soundNew();
    if (sound) mySoundManager->library().prepare(SoundClass);
  }
}

MySound::~MySound() {
  // The completion listener captures this object, so it goes before the channel is stopped.
  complete_.reset();
  if (soundChannel) soundChannel->stop();
}

void MySound::setVolume(double v) {
  soundTran = v;
  if (soundChannel) soundChannel->setVolume(v);
}

double MySound::fadeAt(int step) const {
  // Without a table a fade-in counts as silent, and otherwise the fade's reference volume is used.
  if (fadeArray.empty()) return fadeFlg == 2 ? 0 : fadeVol;
  return fadeArray[static_cast<std::size_t>(std::clamp(step, 0, static_cast<int>(fadeArray.size()) - 1))];
}

double MySound::envelopeAt(int interval) const {
  if (volumeArr.empty()) return defVol;
  const double v = volumeArr[static_cast<std::size_t>(std::clamp(interval, 0, static_cast<int>(volumeArr.size()) - 1))];
  // A negative value marks an interval for which no volume was set; setKey therefore never stores
  // one.
  return v < 0 ? defVol : v;
}

// Sound data ---------------------------------------------------------------------------------------

void MySound::soundNew() {
  if (sound) return;
  sound = mySoundManager->library().createSound(SoundClass);
  if (!sound) {
    if (!noSoundNoted_) std::cerr << "sound: no sound \"" << SoundClass << "\" in the catalogue; it stays silent\n";
    noSoundNoted_ = true;
    return;
  }
  // Whole intervals from startTime to the end: a length of 1250 and a start of 50 give 12, and the
  // table gets 13 entries, 0 to 12. A start beyond the end gives 0 and a single entry.
  soundLen = std::max(0, static_cast<int>(std::floor((sound->length() - startTime) / 100)));
  volumeArr.assign(static_cast<std::size_t>(soundLen) + 1, -1.0);
}

void MySound::soundDelete() {
  if (!sound) return;
  _stop();
  sound.reset();
  soundLen = 0;
  volumeArr.clear();
}

// Passes ---------------------------------------------------------------------------------------------

void MySound::_play(int msec) {
  soundNew();
  if (!sound) return;
  if (soundChannel) {
    complete_.reset();  // that pass ends without a completion
    soundChannel->stop();
    soundChannel.reset();
  }

  double vol;
  // With sound off the pass still starts, at volume 0, so its position and completions run on.
  if (offFlg == 1) {
    vol = 0;
  } else {
    // A resumed pass keeps nowPos, so the envelope is read at the interval where the pause came.
    if (rePlayFlg == 0) nowPos = 0;
    // An envelope takes precedence: msec is ignored when keys have been set.
    if (namiFlg == 1) {
      vol = envelopeAt(nowPos);
    } else if (msec > 0) {
      fadeFlg = 2;
      fadeCnt = 0;
      fadeVol = defVol;
      fadeLen = msec / 100;
      fadeArray.clear();
      // Of no steps, the table holds the fade's start only: silence until the first step.
      if (fadeLen == 0) fadeArray.push_back(0);
      // With defVol 0.8 and 400 ms there are 4 steps and the table is 0, 0.2, 0.4, 0.6, 0.8; min
      // keeps rounding from going above the target.
      for (int i = 0; i <= fadeLen && fadeLen > 0; ++i) fadeArray.push_back(std::min(fadeVol, fadeVol / fadeLen * i));
      vol = 0;
    } else if (fadeFlg != 0) {
      // A fade still running at a pause or at the end of a pass goes on from its step count.
      vol = fadeAt(fadeCnt);
    } else {
      vol = defVol;
    }
  }

  const double from = rePlayFlg == 1 ? chudan_position : startTime;
  soundTran = vol;
  soundChannel = sound->play(from, vol);
  if (soundChannel) {
    complete_ = soundChannel->addEventListener(pf::SoundChannel::SOUND_COMPLETE, [this](pf::Event&) {
      onPlaybackComplete();
    });
  }
  playFlg = soundChannel ? 1 : 0;
  // The resume position serves one start only; the next pass begins at startTime.
  rePlayFlg = 0;
}

void MySound::onPlaybackComplete() {
  // With loops 3, the first two completions start another pass and the third ends the tune. The
  // count returns to 0 in _stop, not here.
  loop_cnt += 1;
  if (loop_cnt >= loops) {
    complete_.reset();
    soundChannel.reset();
    playFlg = 0;  // a tune whose passes are used up stays current, silent
  } else {
    _play();
  }
}

void MySound::_stop() {
  playFlg = 0;
  chudanFlg = 0;
  loop_cnt = 0;
  fadeFlg = 0;
  if (soundChannel) {
    // The position must be read before the channel is stopped and released.
    chudan_position = static_cast<int>(soundChannel->position());
    complete_.reset();
    soundChannel->stop();
    soundChannel.reset();
  }
}

void MySound::_chudan() {
  // _stop clears fadeFlg and chudanFlg, so the fade kind is saved before it and both are set after
  // it. The pass count is cleared too: after a resume, counting starts afresh.
  const int kind = fadeFlg;
  _stop();
  chudanFlg = 1;
  fadeFlg = kind;  // the fade's table and step count survive the pause
}

void MySound::_rePlay() {
  // Only a pause can be resumed, and only once, as the flag is cleared next.
  if (chudanFlg != 1) return;
  chudanFlg = 0;
  if (chudan_position >= 0) rePlayFlg = 1;
  _play();
}

void MySound::_stop_fade(int msec) {
  if (!soundChannel) {
    mySoundManager->stopBGM();  // paused: stopped at once
    return;
  }
  fadeFlg = 1;
  fadeCnt = 0;
  // Starts from the volume heard now rather than defVol, so the fade begins without a jump.
  fadeVol = soundChannel->volume();
  fadeLen = msec / 100;
  fadeArray.clear();
  // Of no steps, the table holds the fade's start only: the present volume until the first step.
  if (fadeLen == 0) fadeArray.push_back(fadeVol);
  // From 0.6 over 300 ms the table is 0.6, 0.4, 0.2, 0. sound_loop sets 0.4 and 0.2 on the first
  // two steps and stops the sound on the third.
  for (int i = 0; i <= fadeLen && fadeLen > 0; ++i) fadeArray.push_back(std::max(0.0, fadeVol - fadeVol / fadeLen * i));
}

// The step ---------------------------------------------------------------------------------------

void MySound::sound_loop() {
  if (!soundChannel) return;
  // Positions above 0 up to 100 are interval 1, those up to 200 interval 2. Calls within the same
  // interval do nothing, so fades advance by intervals seen, not by calls.
  const int p = static_cast<int>(std::ceil(soundChannel->position() / 100));
  if (p == nowPos) return;
  const double current = soundChannel->volume();
  if (offFlg == 1 && current == 0) return;  // silent while sound is off: fades stand still
  if (offFlg == 0) {
    nowPos = p;
    if (fadeFlg == 1) {
      fadeCnt += 1;
      if (fadeCnt >= fadeLen) {
        // The manager's current tune is stopped through the manager, any other sound by itself.
        if (mySoundManager->bgm(mySoundManager->nowBGM) == this) {
          mySoundManager->stopBGM();
        } else {
          _stop();
        }
      } else {
        setVolume(fadeAt(fadeCnt));
      }
      return;
    }
    if (fadeFlg == 2) {
      fadeCnt += 1;
      if (fadeCnt >= fadeLen) {
        setVolume(fadeVol);
        fadeFlg = 0;
      } else {
        setVolume(fadeAt(fadeCnt));
      }
      return;
    }
    // Avoids setting the same volume again. After sound is switched back on, the channel is still
    // at 0, which differs from a nonzero envelope value, so the volume is restored below.
    if (current == envelopeAt(nowPos)) return;
  }
  setVolume(offFlg == 1 ? 0 : envelopeAt(nowPos));
}

// Volume envelope ------------------------------------------------------------------------------

void MySound::setKey(int interval, double vol) {
  // The table is sized from the sound, so the sound must exist before a key can be placed.
  soundNew();
  if (volumeArr.empty()) return;  // no sound to shape
  namiFlg = 1;
  // A key beyond the end lands on the last interval: with soundLen 12, interval 50 becomes 12.
  interval = std::clamp(interval, 0, soundLen);
  volumeArr[static_cast<std::size_t>(interval)] = std::max(0.0, vol);
  // Each interval is listed once; a second key there just replaces the volume. createArr2 relies
  // on this and on the sorting.
  if (std::find(posArr.begin(), posArr.end(), interval) == posArr.end()) posArr.push_back(interval);
  std::sort(posArr.begin(), posArr.end());
  createArr2();
}

void MySound::_start_vol(double vol) { setKey(0, vol); }
void MySound::_end_vol(double vol) { setKey(soundLen, vol); }
void MySound::_insert_vol(double millisecond, double vol) {
  // Times below 100 ms count as interval 1, which leaves interval 0 to _start_vol unless the sound
  // has no full interval; 250 ms gives interval 2.
  setKey(static_cast<int>(std::floor(std::max(100.0, millisecond) / 100)), vol);
}

void MySound::createArr2() {
  for (std::size_t k = 0; k + 1 < posArr.size(); ++k) {
    const int a = posArr[k], b = posArr[k + 1];
    const double s = volumeArr[static_cast<std::size_t>(a)], e = volumeArr[static_cast<std::size_t>(b)];
    for (int j = 0; j <= b - a; ++j) {
      // Draws a straight line between neighbouring keys: 0.2 at interval 0 and 1.0 at interval 4
      // give 0.2, 0.4, 0.6, 0.8, 1.0. Distinct sorted keys keep b - a above 0. Values drawn for
      // earlier keys are overwritten, as they are not in posArr.
      volumeArr[static_cast<std::size_t>(a + j)] = std::max(0.0, s + (e - s) / (b - a) * j);
    }
  }
  // Outside the keys the nearest key's volume holds.
  if (!posArr.empty()) {
    const double first = volumeArr[static_cast<std::size_t>(posArr.front())];
    const double last = volumeArr[static_cast<std::size_t>(posArr.back())];
    std::fill(volumeArr.begin(), volumeArr.begin() + posArr.front(), first);
    std::fill(volumeArr.begin() + posArr.back() + 1, volumeArr.end(), last);
  }
  // Stays 0 only for at most two keys with equal volume at both ends, a flat envelope.
  loopFlg = posArr.size() > 2 || volumeArr.front() != volumeArr.back() ? 1 : 0;
}

void MySound::_reset_vol() {
  posArr.clear();
  volumeArr.clear();
  namiFlg = 0;
  loopFlg = 0;
  playFlg = 0;
  chudanFlg = 0;
  complete_.reset();
  if (soundChannel) soundChannel->stop();
  soundChannel.reset();
  // soundNew returns early while a sound is held, so the sound has to go for volumeArr to be sized
  // and filled again.
  sound.reset();  // made anew at the next play
  soundLen = 0;
}
