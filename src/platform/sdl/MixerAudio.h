#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace pf::sdl {

// Sound through SDL_mixer: the device opened at the sound data's own format (SDL converts
// to the hardware behind it), one mixer channel per pass, so every sound plays on a channel
// of its own. A pass starts anywhere in its sound; its position counts the frames the mixer
// has taken from it. The mixer's volume is 0..128; the channel keeps the exact volume it was
// given (volumes above 1 play at 128).
//
// Completion: SDL_mixer reports a finished channel on its audio thread (or inside a halt);
// a natural end is posted to the main thread, a stopped channel is forgotten before it is
// halted, so it never reports.
class MixerAudio : public AudioOutput, public std::enable_shared_from_this<MixerAudio> {
 public:
  // Opens the default device; null, with the reason on stderr, when none opens.
  static std::shared_ptr<MixerAudio> open();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  SoundChannelPtr play(const SoundDataPtr& sound, double startMillis, double volume) override;
  std::string name() const override { return "SDL_mixer"; }
  int mixerChannels() const;

  struct Pass;  // one pass on one mixer channel (shared with the audio thread)
  // The mixer's report of a finished channel (on its audio thread, or inside a halt).
  void finished(int mixerChannel);

 private:
  MixerAudio() = default;
  class Channel;
  friend class Channel;
  int takeFreeChannel(const std::shared_ptr<Pass>& pass);
  bool owns(int mixerChannel, const Pass* pass) const;
  bool release(int mixerChannel, const Pass* pass);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Pass>> owners_;  // by mixer channel; null when free
};

// Installs the mixer as the process's output, or the silent output when no device opens
// (the program then runs without sound). True when sound reaches a device.
bool installAudio();

}  // namespace pf::sdl
