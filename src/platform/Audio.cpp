/*
 * Converts between milliseconds and sample frames, makes sample data on demand, and plays it
 * through whichever output is installed. A play call fetches the samples, hands them to the
 * current output and gets back a channel, which the caller must hold because the timed outputs
 * keep only weak references. Timed channels compute their position from the output's clock.
 * Polling finds those at their end and posts an event that later completes them, so a stop made in
 * between still wins.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"

namespace pf {

std::size_t SoundData::frameAt(double millis) const {
  // Written as a negation so that NaN also gives frame 0.
  if (!(millis > 0)) return 0;
  // The small subtraction keeps floating-point error just above a whole number from skipping a
  // frame. 1 ms is 44.1 frames and gives 45 here, while framesOf rounds it to 44.
  const double f = std::ceil(millis * kRate / 1000.0 - 1e-9);
  return std::min(frames(), static_cast<std::size_t>(f));
}

std::size_t SoundData::framesOf(double millis) {
  return static_cast<std::size_t>(std::max(0.0, std::round(millis * kRate / 1000.0)));
}

std::shared_ptr<SoundData> SoundData::silence(double millis) {
  auto s = std::make_shared<SoundData>();
  s->samples.assign(framesOf(millis) * kChannels, 0);
  return s;
}

// Sources -----------------------------------------------------------------------------------------

SoundSource::SoundSource(SoundDataPtr ready) : frames_(ready ? ready->frames() : 0), data_(std::move(ready)) {
  // Spends the once flag, so data() skips its lambda and cannot replace the ready samples with
  // silence.
  std::call_once(once_, [] {});
  made_.store(true, std::memory_order_release);
}

SoundDataPtr SoundSource::data() const {
  std::call_once(once_, [this] {
    SoundDataPtr made = make_ ? make_() : nullptr;
    // Holds the length promised by frames(). With 500 frames promised and 480 made, 960 samples
    // grow to 1000 and the last 40 are zero. The copy is needed because the made data is const.
    if (!made || made->frames() != frames_) {
      auto fitted = std::make_shared<SoundData>();
      if (made) fitted->samples = made->samples;
      fitted->samples.resize(frames_ * SoundData::kChannels, 0);
      made = std::move(fitted);
    }
    data_ = std::move(made);
    make_ = nullptr;  // what it captured (a recipe, a path) is no longer needed
    made_.store(true, std::memory_order_release);
  });
  return data_;
}

// Channels -------------------------------------------------------------------------------------

void SoundChannel::setVolume(double v) {
  volume_ = v;
  // A finished channel only remembers the number; its output is not told.
  if (!stopped_ && !completed_) applyVolume(v);
}

void SoundChannel::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (!completed_) halt();
}

void SoundChannel::complete() {
  if (stopped_ || completed_) return;
  // Set before dispatching, so listeners already see completed() as true and a nested call does
  // nothing.
  completed_ = true;
  Event e(SOUND_COMPLETE);
  dispatchEvent(e);
}

// The output in use ------------------------------------------------------------------------------

namespace {
std::shared_ptr<AudioOutput>& installed() {
  static auto* out = new std::shared_ptr<AudioOutput>();  // lives for the process
  return *out;
}
}  // namespace

AudioOutput& audio() {
  auto& out = installed();
  // Created on first use, and again after setAudio(null). The returned reference is good only
  // while that output stays installed.
  if (!out) out = std::make_shared<SilentAudio>();
  return *out;
}

void setAudio(std::shared_ptr<AudioOutput> output) { installed() = std::move(output); }

SoundChannelPtr Sound::play(double startMillis, double volume) const {
  // The first play of a sound may make its samples here, on the calling thread.
  SoundDataPtr d = data();
  if (!d) return nullptr;
  return audio().play(d, startMillis, volume);
}

// Outputs on a clock of their own ---------------------------------------------------------------

class TimedAudio::Channel : public SoundChannel {
 public:
  Channel(const TimedAudio& out, double startMillis, double lengthMillis, double volume)
      : SoundChannel(volume), out_(&out), start_(std::clamp(startMillis, 0.0, lengthMillis)),
        length_(lengthMillis), began_(out.now()) {}

  double position() const override {
    if (stopped() || completed() || !out_) return last_;
    // Started at 300 when the clock read 50, a channel is at 500 when the clock reads 250. The
    // result is kept for when the clock can no longer be asked.
    last_ = std::min(length_, start_ + (out_->now() - began_));
    return last_;
  }
  // The output is going: the channel keeps the last position it had and asks it nothing more.
  void detach() { out_ = nullptr; }
  bool atEnd() const { return position() >= length_; }
  void deliverEnd() { complete(); }
  // Stops poll() from queuing a second completion while the first awaits delivery.
  bool posted = false;

 protected:
  void applyVolume(double) override {}
  void halt() override { position(); }

 private:
  const TimedAudio* out_;
  double start_;
  double length_;
  double began_;
  mutable double last_ = 0;
};

TimedAudio::~TimedAudio() {
  for (auto& w : channels_) {
    // now() belongs to the derived class, already destroyed at this point, so surviving channels
    // must lose their pointer to the output.
    if (auto c = w.lock()) c->detach();
  }
}

void TimedAudio::freezeChannels() {
  for (auto& w : channels_) {
    if (auto c = w.lock()) c->position();
  }
}

SoundChannelPtr TimedAudio::play(const SoundDataPtr& sound, double startMillis, double volume) {
  if (!sound) return nullptr;
  auto ch = std::make_shared<Channel>(*this, startMillis, sound->lengthMillis(), volume);
  // Drops finished and abandoned channels on each play, which keeps the list from growing without
  // limit.
  std::erase_if(channels_, [](const std::weak_ptr<Channel>& w) {
    auto c = w.lock();
    return !c || c->stopped() || c->completed();
  });
  channels_.push_back(ch);
  poll();  // a pass that starts at the end is over at once
  return ch;
}

std::vector<SoundChannelPtr> TimedAudio::running() {
  std::vector<SoundChannelPtr> out;
  for (auto& w : channels_) {
    if (auto c = w.lock(); c && !c->stopped() && !c->completed()) out.push_back(c);
  }
  return out;
}

void TimedAudio::poll() {
  for (auto& w : channels_) {
    auto c = w.lock();
    if (!c || c->posted || c->stopped() || !c->atEnd()) continue;
    c->posted = true;
    // The weak capture lets a channel released before delivery vanish without a completion.
    runtime().post([weak = std::weak_ptr<Channel>(c)] {
      if (auto ch = weak.lock()) ch->deliverEnd();
    });
  }
}

SoundChannelPtr SilentAudio::play(const SoundDataPtr& sound, double startMillis, double volume) {
  if (!frame_.active()) {
    frame_ = ticker_->addEventListener(Event::ENTER_FRAME, [this](Event&) { poll(); });
  }
  return TimedAudio::play(sound, startMillis, volume);
}

double SilentAudio::now() const { return static_cast<double>(runtime().runTimer()); }

SoundChannelPtr ManualAudio::play(const SoundDataPtr& sound, double startMillis, double volume) {
  // Records the start as requested, before the channel clamps it to the sound's length.
  if (sound) plays_.push_back({sound, startMillis, volume});
  return TimedAudio::play(sound, startMillis, volume);
}

void ManualAudio::advance(double millis) {
  now_ += millis;
  poll();
}

}  // namespace pf
