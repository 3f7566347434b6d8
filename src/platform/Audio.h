#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace pf {

// Decoded sound: signed 16-bit samples, interleaved stereo, at 44100 Hz. Every sound of the
// game is kept in this one format, so the mixer plays the samples as they are.
struct SoundData {
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  std::vector<int16_t> samples;  // kChannels per frame

  std::size_t frames() const { return samples.size() / kChannels; }
  double lengthMillis() const { return static_cast<double>(frames()) * 1000.0 / kRate; }
  // The first frame at or after `millis`, limited to the sound.
  std::size_t frameAt(double millis) const;
  static std::shared_ptr<SoundData> silence(double millis);
  static std::size_t framesOf(double millis);  // the frames of `millis` of sound, rounded
  // A WAV file converted to this format; nothing (and the reason on stderr) on failure.
  static std::shared_ptr<SoundData> loadWav(const std::string& path);
  // The frames a WAV file holds after conversion, from its header alone; nothing when the
  // header cannot be read or its format tells no length without decoding.
  static std::optional<std::size_t> wavFrames(const std::string& path);
};
using SoundDataPtr = std::shared_ptr<const SoundData>;

// Where a sound's samples come from. Its length is known at once; the samples are made the
// first time anything asks for them, on whichever thread asks first (a later caller waits for
// that one instead of making them again), and kept from then on.
class SoundSource {
 public:
  using Make = std::function<SoundDataPtr()>;
  // Samples of exactly `frames` frames, made by `make` when first needed (longer or shorter
  // results are cut or padded with silence, so the length never changes).
  SoundSource(std::size_t frames, Make make) : frames_(frames), make_(std::move(make)) {}
  explicit SoundSource(SoundDataPtr ready);
  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;

  std::size_t frames() const { return frames_; }
  double lengthMillis() const { return static_cast<double>(frames_) * 1000.0 / SoundData::kRate; }
  // The samples, made now if no one has made them yet (safe from any thread).
  SoundDataPtr data() const;
  bool made() const { return made_.load(std::memory_order_acquire); }

 private:
  std::size_t frames_;
  mutable Make make_;
  mutable std::once_flag once_;
  mutable SoundDataPtr data_;
  mutable std::atomic<bool> made_{false};
};
using SoundSourcePtr = std::shared_ptr<const SoundSource>;

// One pass of a sound through an output: where it is, how loud it plays, how to stop it.
//
// Completion: when the pass reaches the end of the sound the channel sends SOUND_COMPLETE,
// once, on the main thread (through the runtime's queue of events between frames). A
// stopped channel sends nothing, even when its end had already been reached and the signal
// was still on its way.
class SoundChannel : public EventDispatcher {
 public:
  static inline const std::string SOUND_COMPLETE = "soundComplete";

  // Milliseconds from the start of the sound (the start offset included).
  virtual double position() const = 0;
  // The volume exactly as last set (1.0 = the sound's own level); the output plays it as
  // closely as it can.
  double volume() const { return volume_; }
  void setVolume(double v);
  // Ends the pass at once. Stopping again does nothing.
  void stop();
  bool stopped() const { return stopped_; }
  bool completed() const { return completed_; }

 protected:
  explicit SoundChannel(double volume) : volume_(volume) {}
  virtual void applyVolume(double v) = 0;
  virtual void halt() = 0;
  // The output's report that the pass reached its end, on the main thread.
  void complete();

 private:
  double volume_;
  bool stopped_ = false;
  bool completed_ = false;
};
using SoundChannelPtr = std::shared_ptr<SoundChannel>;

// Where sound goes. One output serves the process (`audio()`).
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Plays the sound once from `startMillis` at `volume`; null when it cannot be played.
  virtual SoundChannelPtr play(const SoundDataPtr& sound, double startMillis, double volume) = 0;
  virtual std::string name() const = 0;
};

// The output in use: the one installed, else a silent one.
AudioOutput& audio();
// Installs an output; null puts the silent one back.
void setAudio(std::shared_ptr<AudioOutput> output);

// A sound made from a library symbol: its length at once, its samples when it first plays
// (or earlier, made ahead on the library's worker), played through `audio()`.
class Sound {
 public:
  explicit Sound(SoundDataPtr data) : source_(std::make_shared<SoundSource>(std::move(data))) {}
  explicit Sound(SoundSourcePtr source) : source_(std::move(source)) {}
  double length() const { return source_ ? source_->lengthMillis() : 0; }
  SoundDataPtr data() const { return source_ ? source_->data() : nullptr; }
  const SoundSourcePtr& source() const { return source_; }
  SoundChannelPtr play(double startMillis = 0, double volume = 1) const;

 private:
  SoundSourcePtr source_;
};

// An output whose channels run on a clock of their own and make no sound. Positions follow
// the clock; a channel completes when its position reaches the end of its sound.
class TimedAudio : public AudioOutput {
 public:
  // Channels that outlive their output keep their last position and stay safe to stop.
  ~TimedAudio() override;
  SoundChannelPtr play(const SoundDataPtr& sound, double startMillis, double volume) override;
  // The channels still running, in the order they started.
  std::vector<SoundChannelPtr> running();

 protected:
  virtual double now() const = 0;
  // Posts the completion of every running channel that has reached its end.
  void poll();
  // Takes every running channel's position from the clock once more; an output calls it from
  // its destructor while its clock still answers.
  void freezeChannels();

 private:
  class Channel;
  std::vector<std::weak_ptr<Channel>> channels_;
};

// No device: time runs with the runtime's run timer, checked every frame.
class SilentAudio : public TimedAudio {
 public:
  ~SilentAudio() override { freezeChannels(); }
  SoundChannelPtr play(const SoundDataPtr& sound, double startMillis, double volume) override;
  std::string name() const override { return "silent"; }

 protected:
  double now() const override;

 private:
  std::shared_ptr<EventDispatcher> ticker_ = std::make_shared<EventDispatcher>();
  Listener frame_;
};

// For tests: time moves only when the test says so.
class ManualAudio : public TimedAudio {
 public:
  ~ManualAudio() override { freezeChannels(); }
  SoundChannelPtr play(const SoundDataPtr& sound, double startMillis, double volume) override;
  std::string name() const override { return "manual"; }
  struct Played {
    SoundDataPtr sound;
    double startMillis;
    double volume;
  };
  // Every play so far, in order.
  const std::vector<Played>& plays() const { return plays_; }
  // Moves every running channel on by `millis`; those that reach their end post their
  // completion (delivered by the runtime's dispatchPending, as from a device).
  void advance(double millis);

 protected:
  double now() const override { return now_; }

 private:
  double now_ = 0;
  std::vector<Played> plays_;
};

}  // namespace pf
