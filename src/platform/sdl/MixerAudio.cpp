#include "platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>

#include "platform/LoadedLibrary.h"
#include "platform/Runtime.h"

namespace pf::sdl {

namespace {

constexpr int kFirstChannels = 32;
constexpr int kBytesPerFrame = static_cast<int>(sizeof(int16_t)) * SoundData::kChannels;

std::atomic<MixerAudio*> openMixer{nullptr};

// SDL_mixer, opened when a device is first opened: it and the codec libraries behind it (some
// twenty shared libraries) would otherwise be loaded, at a cost of milliseconds, by every
// run of the program, also by those that never play a sound. The functions used, by name.
struct MixerLibrary {
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_ChannelFinished) ChannelFinished = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_RegisterEffect) RegisterEffect = nullptr;
  decltype(&::Mix_UnregisterAllEffects) UnregisterAllEffects = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
};

// The library, loaded once (main thread); null, with the reason on stderr, when it cannot be.
const MixerLibrary* mixerLibrary() {
  static const MixerLibrary* loaded = loadLibrary<MixerLibrary>(
      ROOMMATE_MIXER_LIBRARY, {"sound", "SDL_mixer", "the game runs without sound"}, [](MixerLibrary& lib, auto& find) {
        find(lib.OpenAudioDevice, "Mix_OpenAudioDevice");
        find(lib.CloseAudio, "Mix_CloseAudio");
        find(lib.AllocateChannels, "Mix_AllocateChannels");
        find(lib.ChannelFinished, "Mix_ChannelFinished");
        find(lib.HaltChannel, "Mix_HaltChannel");
        find(lib.Volume, "Mix_Volume");
        find(lib.RegisterEffect, "Mix_RegisterEffect");
        find(lib.UnregisterAllEffects, "Mix_UnregisterAllEffects");
        find(lib.PlayChannelTimed, "Mix_PlayChannelTimed");
      });
  return loaded;
}

// The loaded library; only called once a device is open, so it exists.
const MixerLibrary& mix() { return *mixerLibrary(); }

int mixerLevel(double v) {
  if (!(v > 0)) return 0;
  return static_cast<int>(std::lround(std::min(1.0, v) * MIX_MAX_VOLUME));
}

}  // namespace

struct MixerAudio::Pass {
  SoundDataPtr sound;  // keeps the samples alive while the mixer reads them
  Mix_Chunk chunk{};   // a view of the samples from the start frame on
  double startMillis = 0;
  double lengthMillis = 0;
  std::atomic<int64_t> bytesMixed{0};
  std::weak_ptr<Channel> channel;
};

class MixerAudio::Channel : public SoundChannel {
 public:
  Channel(std::weak_ptr<MixerAudio> out, std::shared_ptr<Pass> pass, int mixerChannel, double volume)
      : SoundChannel(volume), out_(std::move(out)), pass_(std::move(pass)), mixerChannel_(mixerChannel) {}
  ~Channel() override { stop(); }

  double position() const override {
    const double mixed = static_cast<double>(pass_->bytesMixed.load() / kBytesPerFrame) * 1000.0 / SoundData::kRate;
    return std::min(pass_->lengthMillis, pass_->startMillis + mixed);
  }
  void deliverEnd() { complete(); }

 protected:
  void applyVolume(double v) override {
    auto out = out_.lock();
    if (out && out->owns(mixerChannel_, pass_.get())) mix().Volume(mixerChannel_, mixerLevel(v));
  }
  void halt() override {
    // Forgotten first, so the halt's own finish report finds no owner.
    auto out = out_.lock();
    if (out && out->release(mixerChannel_, pass_.get())) mix().HaltChannel(mixerChannel_);
  }

 private:
  std::weak_ptr<MixerAudio> out_;
  std::shared_ptr<Pass> pass_;
  int mixerChannel_;
};

namespace {

void countFrames(int, void*, int len, void* udata) {
  (*static_cast<std::shared_ptr<MixerAudio::Pass>*>(udata))->bytesMixed += len;
}

void dropCounter(int, void* udata) { delete static_cast<std::shared_ptr<MixerAudio::Pass>*>(udata); }

void channelFinished(int mixerChannel) {
  if (MixerAudio* out = openMixer.load()) out->finished(mixerChannel);
}

}  // namespace

std::shared_ptr<MixerAudio> MixerAudio::open() {
  if (openMixer.load()) {
    std::cerr << "sound: the audio device is open already\n";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::cerr << "sound: no audio (" << SDL_GetError() << "); the game runs without sound\n";
    return nullptr;
  }
  if (!mixerLibrary()) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The device takes the sound data's own format; SDL converts to the hardware's.
  if (mix().OpenAudioDevice(SoundData::kRate, AUDIO_S16SYS, SoundData::kChannels, 1024, nullptr, 0) != 0) {
    std::cerr << "sound: no audio device (" << SDL_GetError() << "); the game runs without sound\n";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::shared_ptr<MixerAudio> out(new MixerAudio());
  out->owners_.resize(static_cast<std::size_t>(mix().AllocateChannels(kFirstChannels)));
  openMixer = out.get();
  mix().ChannelFinished(&channelFinished);
  return out;
}

MixerAudio::~MixerAudio() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& o : owners_) o.reset();
  }
  mix().HaltChannel(-1);
  mix().ChannelFinished(nullptr);
  openMixer = nullptr;
  mix().CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::mixerChannels() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(owners_.size());
}

void MixerAudio::finished(int mixerChannel) {
  std::shared_ptr<Pass> pass;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mixerChannel < 0 || static_cast<std::size_t>(mixerChannel) >= owners_.size()) return;
    pass = std::move(owners_[static_cast<std::size_t>(mixerChannel)]);
    owners_[static_cast<std::size_t>(mixerChannel)].reset();
  }
  if (!pass) return;  // stopped by the game: no report
  runtime().post([weak = pass->channel] {
    if (auto ch = weak.lock()) ch->deliverEnd();
  });
}

int MixerAudio::takeFreeChannel(const std::shared_ptr<Pass>& pass) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::size_t count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = std::find(owners_.begin(), owners_.end(), nullptr);
      if (it != owners_.end()) {
        *it = pass;
        return static_cast<int>(it - owners_.begin());
      }
      count = owners_.size();
    }
    // Every channel is busy: twice as many (the mixer keeps those that play). Not under the
    // lock: the mixer takes the audio lock, under which its finish reports take ours.
    const int now = mix().AllocateChannels(static_cast<int>(count * 2));
    std::lock_guard<std::mutex> lock(mutex_);
    if (static_cast<std::size_t>(now) > owners_.size()) owners_.resize(static_cast<std::size_t>(now));
  }
  return -1;
}

bool MixerAudio::owns(int mixerChannel, const Pass* pass) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mixerChannel >= 0 && static_cast<std::size_t>(mixerChannel) < owners_.size() &&
         owners_[static_cast<std::size_t>(mixerChannel)].get() == pass;
}

bool MixerAudio::release(int mixerChannel, const Pass* pass) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (mixerChannel < 0 || static_cast<std::size_t>(mixerChannel) >= owners_.size()) return false;
  auto& o = owners_[static_cast<std::size_t>(mixerChannel)];
  if (o.get() != pass) return false;
  o.reset();
  return true;
}

SoundChannelPtr MixerAudio::play(const SoundDataPtr& sound, double startMillis, double volume) {
  if (!sound) return nullptr;
  auto pass = std::make_shared<Pass>();
  pass->sound = sound;
  pass->lengthMillis = sound->lengthMillis();
  const std::size_t first = sound->frameAt(startMillis);
  pass->startMillis = static_cast<double>(first) * 1000.0 / SoundData::kRate;
  pass->chunk.allocated = 0;
  pass->chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(sound->samples.data())) + first * kBytesPerFrame;
  pass->chunk.alen = static_cast<Uint32>((sound->frames() - first) * kBytesPerFrame);
  pass->chunk.volume = MIX_MAX_VOLUME;

  const int ch = takeFreeChannel(pass);
  if (ch < 0) {
    std::cerr << "sound: no mixer channel is free; a sound is left out\n";
    return nullptr;
  }
  auto channel = std::make_shared<Channel>(weak_from_this(), pass, ch, volume);
  pass->channel = channel;
  mix().Volume(ch, mixerLevel(volume));
  auto* counter = new std::shared_ptr<Pass>(pass);
  if (!mix().RegisterEffect(ch, &countFrames, &dropCounter, counter)) delete counter;
  if (pass->chunk.alen == 0 || mix().PlayChannelTimed(ch, &pass->chunk, 0, -1) < 0) {
    // Nothing to play (a start at the end) or the mixer refused: the pass is over at once.
    if (release(ch, pass.get())) mix().HaltChannel(ch);
    mix().UnregisterAllEffects(ch);
    if (pass->chunk.alen != 0) std::cerr << "sound: cannot play (" << SDL_GetError() << ")\n";
    runtime().post([weak = std::weak_ptr<Channel>(channel)] {
      if (auto c = weak.lock()) c->deliverEnd();
    });
  }
  return channel;
}

bool installAudio() {
  auto mixer = MixerAudio::open();
  const bool on = mixer != nullptr;
  setAudio(std::move(mixer));  // null: the silent output
  return on;
}

}  // namespace pf::sdl
