/*
 * Loads a JSON catalogue of named sounds and turns their text recipes into 16-bit samples, unless
 * a WAV file with the same name replaces a recipe. load() checks and measures the recipes, then
 * stores for a name a source that knows its frame count and holds a function to make the samples
 * later. A recipe passes from JSON through Recipe, Voice and Note to synthesize(), which mixes the
 * notes as floats and converts the result. prepare() queues sources for a background thread, which
 * starts from a task posted to the runtime or from awaitPrepared(). Lookups of names that load()
 * did not store give null or false.
 */
#include "platform/SoundLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/PackageFiles.h"
#include "platform/Runtime.h"

namespace pf {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr const char* kCatalogue = "catalogue.json";
constexpr double kSilentMillis = 1000;  // what a malformed recipe plays
constexpr double kMaxMillis = 30000;    // longest sound a recipe may make

// Recipes --------------------------------------------------------------------------------------

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class Envelope { Pluck, Flat, Pad };

struct Note {
  double startMs = 0;
  double lengthMs = 0;
  double from = 0;  // Hz; 0 for a rest
  double to = 0;    // Hz at the end (a glide when it differs)
};

struct Voice {
  Wave wave = Wave::Sine;
  Envelope envelope = Envelope::Pluck;
  double gain = 0.3;
  std::vector<Note> notes;
  // Sum of the note lengths, rests included and the recipe's lead left out.
  double lengthMs = 0;
};

struct Recipe {
  std::string name;
  double leadMs = 0;
  std::vector<Voice> voices;
  // The lead plus the longest voice. It sets the size of the mix, so shorter voices end in
  // silence.
  double lengthMs = 0;
};

// Thrown while a recipe is read and caught in load(), which gives that one sound silence and goes
// on with the rest of the catalogue.
struct BadRecipe {
  std::string what;
};

// Being noreturn lets readWave() and readEnvelope() end in a call to it without a return value.
[[noreturn]] void bad(const std::string& what) { throw BadRecipe{what}; }

void allowOnly(const json& j, std::initializer_list<const char*> keys) {
  for (const auto& item : j.items()) {
    const std::string& key = item.key();  // a plain name: clang 14 cannot capture a binding
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end()) {
      bad("unknown field \"" + key + "\"");
    }
  }
}

// An absent key gives the fallback, which is not checked against the range. readRecipe() relies on
// this: tempo must lie in 20 to 400 when given, while its fallback of 0 means there is none. The
// type is tested before get(), so a wrong type ends as a BadRecipe and not as an exception of the
// JSON library, which load() does not catch.
double number(const json& j, const char* key, double fallback, double lo, double hi) {
  if (!j.contains(key)) return fallback;
  const json& v = j.at(key);
  if (!v.is_number()) bad(std::string("\"") + key + "\" must be a number");
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) {
    bad(std::string("\"") + key + "\" is " + v.dump() + ", outside " + json(lo).dump() + " to " + json(hi).dump());
  }
  return d;
}

std::string text(const json& j, const char* key) {
  if (!j.contains(key)) return {};
  if (!j.at(key).is_string()) bad(std::string("\"") + key + "\" must be a text");
  return j.at(key).get<std::string>();
}

Wave readWave(const json& j) {
  // Only an absent field means sine; a field that is present must hold one of the listed names.
  const std::string w = j.contains("wave") ? text(j, "wave") : "sine";
  if (w == "sine") return Wave::Sine;
  if (w == "triangle") return Wave::Triangle;
  if (w == "square") return Wave::Square;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  bad("\"wave\" is \"" + w + "\"; it is one of sine, triangle, square, saw, noise");
}

Envelope readEnvelope(const json& j) {
  const std::string e = j.contains("env") ? text(j, "env") : "pluck";
  if (e == "pluck") return Envelope::Pluck;
  if (e == "flat") return Envelope::Flat;
  if (e == "pad") return Envelope::Pad;
  bad("\"env\" is \"" + e + "\"; it is one of pluck, flat, pad");
}

// "C4", "F#5", "Bb3" in Hz; nothing for anything else.
std::optional<double> pitch(std::string_view p) {
  // Semitones above the C of the same octave, indexed by letter from A. Octave numbers change at
  // C, so A and B are the highest entries and not the lowest.
  static constexpr std::array<int, 7> semis = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (p.size() < 2 || p[0] < 'A' || p[0] > 'G') return std::nullopt;
  int semi = semis[static_cast<std::size_t>(p[0] - 'A')];
  std::size_t i = 1;
  if (p[i] == '#') {
    ++semi;
    ++i;
  } else if (p[i] == 'b') {
    --semi;
    ++i;
  }
  // The digit must be the last character. The size test comes first because for "C#" i is already
  // past the end, and p[i] must not be read then.
  if (i + 1 != p.size() || p[i] < '0' || p[i] > '8') return std::nullopt;
  // MIDI numbering, where A4 is 69 and 440 Hz. "A4" gives 12 * 5 + 9 = 69, and "C4" gives 60,
  // about 261.6 Hz. "Cb4" has semi -1 and gives 59, the same key as "B3".
  const int midi = 12 * (p[i] - '0' + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C5/1 E5/0.5 r/1 C5>C6/2": pitch (or a glide "from>to", or "r" for a rest; "x" for a hit
// of noise) and length (beats with a tempo, else milliseconds).
void readNotes(Voice& v, const std::string& notes, double msPerUnit, const std::string& at) {
  // Notes lie end to end: t is the start of the next one. At tempo 120 a beat is 500 ms, so "C5/1
  // E5/0.5 r/1" starts notes at 0, 500 and 750 and makes the voice 1250 ms long.
  std::size_t pos = 0;
  int index = 0;
  double t = 0;
  while (pos < notes.size()) {
    if (notes[pos] == ' ') {
      ++pos;
      continue;
    }
    // The last token has no space after it; find() then returns npos, which min() turns into the
    // end of the text.
    const std::size_t end = std::min(notes.find(' ', pos), notes.size());
    const std::string token = notes.substr(pos, end - pos);
    pos = end;
    const std::string where = at + "notes[" + std::to_string(index++) + "] \"" + token + "\": ";
    const auto slash = token.find('/');
    if (slash == std::string::npos) bad(where + "a note is pitch/length");
    const std::string p = token.substr(0, slash);
    const std::string len = token.substr(slash + 1);
    char* stop = nullptr;
    const double units = std::strtod(len.c_str(), &stop);
    // strtod stops at the first character it cannot use, so *stop rejects a tail as in "1x".
    // Writing !(units > 0) turns away NaN along with zero and negative lengths.
    if (len.empty() || *stop != '\0' || !(units > 0)) bad(where + "the length must be a number above 0");
    Note n;
    n.startMs = t;
    n.lengthMs = units * msPerUnit;
    // A rest keeps from at 0, which synthesize() skips, but it is still stored and still moves t
    // forward.
    if (p == "r") {
      // a rest
    } else if (p == "x") {
      if (v.wave != Wave::Noise) bad(where + "\"x\" is a hit of a noise voice");
      // Not a pitch to be heard: noise does not use the phase. The value only has to be above 0,
      // so that synthesize() does not take the hit for a rest, and equal at both ends, so that
      // there is no glide.
      n.from = n.to = 1;
    } else {
      const auto glide = p.find('>');
      // Without a ">" glide is npos, and substr(0, npos) is the whole text, so a and b become the
      // same pitch.
      const auto a = pitch(p.substr(0, glide));
      const auto b = glide == std::string::npos ? a : pitch(p.substr(glide + 1));
      if (!a || !b) bad(where + "no such pitch (C4, F#5, Bb3, a glide C5>C6, r for a rest)");
      n.from = *a;
      n.to = *b;
    }
    t += n.lengthMs;
    v.notes.push_back(n);
  }
  if (v.notes.empty()) bad(at + "\"notes\" holds no note");
  v.lengthMs = t;
}

Voice readVoice(const json& j, double msPerUnit, const std::string& at) {
  if (!j.is_object()) bad(at + "a voice is an object");
  Voice v;
  v.wave = readWave(j);
  v.envelope = readEnvelope(j);
  v.gain = number(j, "gain", 0.3, 0, 1);
  if (!j.contains("notes")) bad(at + "a voice needs \"notes\"");
  readNotes(v, text(j, "notes"), msPerUnit, at);
  return v;
}

// Accepts two forms: a list under "voices", or a single voice whose fields stand directly in the
// sound. "note" is allowed but not read. The caller must pass an object.
Recipe readRecipe(const json& j) {
  Recipe r;
  r.name = text(j, "name");
  allowOnly(j, {"name", "note", "tempo", "lead", "voices", "wave", "env", "gain", "notes"});
  const double tempo = number(j, "tempo", 0, 20, 400);
  // Milliseconds in one unit of note length: 500 at tempo 120, and 1 without a tempo, so that
  // lengths are then plain milliseconds.
  const double msPerUnit = tempo > 0 ? 60000.0 / tempo : 1.0;
  r.leadMs = number(j, "lead", 0, 0, 1000);
  if (j.contains("voices")) {
    for (const char* k : {"wave", "env", "gain", "notes"}) {
      if (j.contains(k)) bad(std::string("\"") + k + "\" belongs in a voice when \"voices\" is given");
    }
    const json& vs = j.at("voices");
    if (!vs.is_array() || vs.empty()) bad("\"voices\" must be a list of voices");
    for (std::size_t i = 0; i < vs.size(); ++i) {
      r.voices.push_back(readVoice(vs[i], msPerUnit, "voices[" + std::to_string(i) + "]: "));
    }
  } else {
    if (!j.contains("notes")) bad("a sound needs \"notes\" (or \"voices\")");
    // The sound object itself is read as its only voice, so messages need no "voices[i]" prefix.
    r.voices.push_back(readVoice(j, msPerUnit, ""));
  }
  for (const Voice& v : r.voices) r.lengthMs = std::max(r.lengthMs, r.leadMs + v.lengthMs);
  // Checked while reading, before synthesize() reserves a buffer for the whole length.
  if (r.lengthMs > kMaxMillis) bad("the sound lasts " + std::to_string(std::lround(r.lengthMs)) + " ms, more than 30000");
  return r;
}

// Synthesis ------------------------------------------------------------------------------------

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// One full sine turn, built on the first call. The extra last entry repeats the start of the turn,
// so waveAt() can read idx + 1 even when idx is 4095.
const std::array<float, kTableSize + 1>& sineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * i / kTableSize));
    }
    return t;
  }();
  return table;
}

// FNV-1a over the name, mixed with the voice index, so a sound gets the same noise in each run and
// its voices start from different seeds. Zero is replaced by 1 because the xorshift in waveAt()
// would stay at zero for good.
uint32_t nameSeed(const std::string& name, std::size_t voice) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  h ^= static_cast<uint32_t>(voice) * 0x9E3779B9u;
  return h ? h : 1;
}

std::size_t frameOf(double ms) { return static_cast<std::size_t>(std::llround(ms * SoundData::kRate / 1000.0)); }

// One sample of a wave at a phase (a full turn is 2^32).
template <Wave W>
float waveAt(uint32_t phase, uint32_t& noise) {
  if constexpr (W == Wave::Sine) {
    const auto& table = sineTable();
    constexpr int shift = 32 - kTableBits;
    // The top 12 bits pick the table entry and the low 20 bits blend towards the next one. Phase
    // 0x40000000, a quarter turn, gives idx 1024 and frac 0, the peak of the sine.
    const uint32_t idx = phase >> shift;
    const float frac = static_cast<float>(phase & ((1u << shift) - 1)) * (1.0f / (1u << shift));
    return table[idx] + (table[idx + 1] - table[idx]) * frac;
  } else if constexpr (W == Wave::Triangle) {
    // Starts at -1, crosses 0 at a quarter turn, reaches 1 at half a turn and falls back.
    return 1.0f - 4.0f * std::fabs(static_cast<float>(phase) * (1.0f / 4294967296.0f) - 0.5f);
  } else if constexpr (W == Wave::Square) {
    return phase < 0x80000000u ? 1.0f : -1.0f;
  } else if constexpr (W == Wave::Saw) {
    return static_cast<float>(phase) * (2.0f / 4294967296.0f) - 1.0f;
  } else {
    // One xorshift step. The state is the caller's and runs on from note to note, so repeated hits
    // in a voice do not sound identical.
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return static_cast<float>(static_cast<int32_t>(noise)) * (1.0f / 2147483648.0f);
  }
}

// The samples of one note, added to `out`: a rise over `attack` samples, a decay by
// `decayStep` a sample, a fall to silence over the last `release` samples.
struct NoteShape {
  int count, attack, release;
  float gain, decayStep;
  double inc, glide;  // phase step, and its factor a sample
};

template <Wave W>
void renderWave(float* out, const NoteShape& n, uint32_t& noise) {
  uint32_t phase = 0;
  double inc = n.inc;
  float level = n.gain;
  const float rise = 1.0f / static_cast<float>(n.attack), fall = 1.0f / static_cast<float>(n.release);
  // The three calls below share phase, inc and level, so the wave and the decay run on unbroken
  // across attack, middle and release. The phase wraps at 2^32, which is exactly one turn. The
  // first and last samples get a ramp of 0, which avoids clicks where notes meet.
  auto run = [&](int from, int to, auto ramp) {
    for (int i = from; i < to; ++i) {
      out[i] += waveAt<W>(phase, noise) * level * ramp(i);
      level *= n.decayStep;
      phase += static_cast<uint32_t>(inc);
      if (n.glide != 1.0) inc *= n.glide;
    }
  };
  const int sustainEnd = n.count - n.release;
  run(0, n.attack, [&](int i) { return static_cast<float>(i) * rise; });
  run(n.attack, sustainEnd, [](int) { return 1.0f; });
  run(sustainEnd, n.count, [&](int i) { return static_cast<float>(n.count - 1 - i) * fall; });
}

// Adds one note to the mix: the wave under its envelope, from zero and back to zero.
void renderNote(std::vector<float>& mix, const Voice& v, const Note& n, double offsetMs, uint32_t& noise) {
  // Both ends are rounded from times counted from the start of the sound, not from a rounded
  // length, so rounding errors do not add up over a long tune.
  const std::size_t a = frameOf(offsetMs + n.startMs);
  const std::size_t b = std::min(mix.size(), frameOf(offsetMs + n.startMs + n.lengthMs));
  if (b <= a) return;
  NoteShape shape{};
  shape.count = static_cast<int>(b - a);
  // A pad rises over a quarter of the note, at most 150 ms, and falls for as long: 100 ms each for
  // a 400 ms note. Other envelopes rise in 4 ms.
  const double attackMs = v.envelope == Envelope::Pad ? std::min(150.0, n.lengthMs / 4) : 4.0;
  const double releaseMs = v.envelope == Envelope::Pad ? attackMs : v.envelope == Envelope::Flat ? 10.0 : 5.0;
  // At least 1, since renderWave() divides by it, and at most half the note, so that rise and fall
  // do not overlap in notes of two samples or more.
  shape.attack = std::clamp(static_cast<int>(frameOf(attackMs)), 1, std::max(1, shape.count / 2));
  shape.release = std::clamp(static_cast<int>(frameOf(releaseMs)), 1, std::max(1, shape.count / 2));
  // After count steps the level has dropped to e^-4, about 2% of the gain, whatever the length of
  // the note.
  shape.decayStep = v.envelope == Envelope::Pluck ? static_cast<float>(std::exp(-4.0 / shape.count)) : 1.0f;
  shape.gain = static_cast<float>(v.gain);
  // The share of a turn made in one sample, scaled so that a full turn is 2^32.
  shape.inc = n.from / SoundData::kRate * 4294967296.0;
  // Multiplying by this count times turns from into to, a glide even in pitch. One octave over
  // 1000 samples gives 2^(1/1000), about 1.0007 a sample.
  shape.glide = n.to != n.from ? std::pow(n.to / n.from, 1.0 / shape.count) : 1.0;
  float* out = mix.data() + a;
  switch (v.wave) {
    case Wave::Sine: renderWave<Wave::Sine>(out, shape, noise); break;
    case Wave::Triangle: renderWave<Wave::Triangle>(out, shape, noise); break;
    case Wave::Square: renderWave<Wave::Square>(out, shape, noise); break;
    case Wave::Saw: renderWave<Wave::Saw>(out, shape, noise); break;
    case Wave::Noise: renderWave<Wave::Noise>(out, shape, noise); break;
  }
}

// Used both for the length that load() gives the source and for the size of the mix, so the two
// agree.
std::size_t recipeFrames(const Recipe& r) { return frameOf(r.lengthMs); }

std::shared_ptr<SoundData> synthesize(const Recipe& r) {
  std::vector<float> mix(recipeFrames(r), 0.0f);
  // A lead-in before the voices: the first voice's first note, short, back to silence where
  // the voices begin (where the game starts each pass of a tune).
  if (r.leadMs >= 20) {
    const Voice& first = r.voices.front();
    // Skips rests at the start of the voice; a voice of rests alone gets no lead-in.
    const auto it = std::find_if(first.notes.begin(), first.notes.end(), [](const Note& n) { return n.from > 0; });
    if (it != first.notes.end()) {
      Voice lead = first;
      lead.envelope = Envelope::Pluck;
      lead.gain = first.gain * 0.6;
      Note n = *it;
      n.startMs = 0;
      n.lengthMs = r.leadMs;
      n.to = n.from;
      uint32_t noise = nameSeed(r.name, 99);
      renderNote(mix, lead, n, 0, noise);
    }
  }
  for (std::size_t vi = 0; vi < r.voices.size(); ++vi) {
    const Voice& v = r.voices[vi];
    uint32_t noise = nameSeed(r.name, vi);
    for (const Note& n : v.notes) {
      if (n.from > 0) renderNote(mix, v, n, r.leadMs, noise);
    }
  }
  auto data = std::make_shared<SoundData>();
  // The loop below writes the same sample twice for each frame, so it depends on kChannels being
  // 2.
  data->samples.resize(mix.size() * SoundData::kChannels);
  int16_t* out = data->samples.data();
  for (float m : mix) {
    // Voices simply add up and can pass full scale, so the sum is cut to -1 to 1 here. Results lie
    // between -32767 and 32767, and the rounding cannot overflow int16_t.
    const float x = std::clamp(m, -1.0f, 1.0f) * 32767.0f;
    const auto s = static_cast<int16_t>(x + (x < 0 ? -0.5f : 0.5f));  // rounded half away from zero
    *out++ = s;
    *out++ = s;
  }
  return data;
}

}  // namespace

// One thread that makes the sounds asked for ahead, in the order asked; it waits while there
// is nothing to do and ends with the library.
class SoundLibrary::Worker {
 public:
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // A sound being made is finished first; those still in the queue are dropped. The lock is
    // already released here, as run() needs it to see stop_.
    if (thread_.joinable()) thread_.join();
  }
  // Queues the source; the thread runs once start() has been called.
  void add(SoundSourcePtr source) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(source));
    }
    wake_.notify_all();
  }
  void start() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  // Starts the thread itself if the posted start has not run yet; otherwise a filled queue would
  // never drain and the wait would not end.
  void await() {
    start();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return queue_.empty() && !busy_; });
  }

 private:
  void run() {
    // Below the game's own thread, which stays first for the processor while it starts and
    // draws (Linux keeps a niceness for each thread).
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      SoundSourcePtr next = std::move(queue_.front());
      queue_.pop_front();
      // Set before the lock is released, so await() does not take the empty queue for finished
      // work while the last sound is still being made.
      busy_ = true;
      // The sound is made without the lock, so add() does not have to wait for it.
      lock.unlock();
      try {
        next->data();  // made here, or already made by whoever asked first
      } catch (...) {
        // Out of memory: nothing was kept, and whoever needs the sound tries again itself.
      }
      // The reference is dropped before busy_ is cleared, so the worker holds no source once
      // await() returns.
      next.reset();
      lock.lock();
      busy_ = false;
      if (queue_.empty()) done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<SoundSourcePtr> queue_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

SoundLibrary::SoundLibrary() = default;
SoundLibrary::~SoundLibrary() = default;

SoundLibrary& SoundLibrary::shared() {
  static SoundLibrary* library = [] {
    auto* lib = new SoundLibrary();  // lives for the process
    lib->load(defaultDirectory());
    return lib;
  }();
  return *library;
}

std::string SoundLibrary::defaultDirectory() { return programPackagePath("assets/sound"); }

void SoundLibrary::error(const std::string& message) {
  std::cerr << "sound: " << message << "\n";
  errors_.push_back(message);
}

// Returns true only if this call added no error. False does not mean that nothing was loaded: one
// bad recipe or unknown field is enough, and the other sounds are still usable.
bool SoundLibrary::load(const std::string& directory) {
  const std::size_t errorsBefore = errors_.size();
  const fs::path root(directory);
  const std::string file = (root / kCatalogue).string();

  json doc;
  {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error(file + ": cannot be read; no sounds from it");
      return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // The last argument turns off exceptions, so bad text comes back as a discarded value, tested
    // next.
    doc = json::parse(content.str(), nullptr, false);
    if (doc.is_discarded()) {
      error(file + ": is not valid JSON; no sounds from it");
      return false;
    }
  }
  if (!doc.is_object() || !doc.contains("sounds") || !doc.at("sounds").is_array()) {
    error(file + ": needs a list \"sounds\"; no sounds from it");
    return false;
  }
  for (const auto& [key, value] : doc.items()) {
    if (key != "sounds" && key != "note") error(file + ": unknown field \"" + key + "\"");
  }

  const json& list = doc.at("sounds");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    // Read ahead of readRecipe(), so that a broken recipe can still be reported and stored under
    // its name. A sound without a usable name could not be looked up and is left out.
    std::string name = j.is_object() && j.contains("name") && j.at("name").is_string() ? j.at("name").get<std::string>() : "";
    if (name.empty()) {
      error(file + ": sounds[" + std::to_string(i) + "]: needs a \"name\"; left out");
      continue;
    }
    // The first entry with a name wins, also over those of a later load() call on the same
    // library.
    if (sounds_.count(name)) {
      error(file + ": sound \"" + name + "\": the name is taken; left out");
      continue;
    }
    std::shared_ptr<SoundSource> source;
    try {
      auto recipe = std::make_shared<const Recipe>(readRecipe(j));
      const std::size_t frames = recipeFrames(*recipe);
      // Nothing is synthesized yet. The function shares ownership of the recipe, which therefore
      // outlives this loop, and the counter rises only when the samples are made.
      source = std::make_shared<SoundSource>(frames, [recipe, made = made_] {
        ++*made;
        return synthesize(*recipe);
      });
    } catch (const BadRecipe& e) {
      error(file + ": sound \"" + name + "\": " + e.what + "; it plays as silence");
      source = std::make_shared<SoundSource>(SoundData::framesOf(kSilentMillis), [made = made_] {
        ++*made;
        return SoundData::silence(kSilentMillis);
      });
    }
    sounds_.emplace(name, std::move(source));
    order_.push_back(name);
  }

  // Real sounds replace recipes.
  std::error_code ec;
  std::vector<fs::path> wavs;
  for (const auto& item : fs::directory_iterator(root, ec)) {
    if (item.is_regular_file() && item.path().extension() == ".wav") wavs.push_back(item.path());
  }
  // Directory order is unspecified; sorting makes the messages come in the same order each time.
  std::sort(wavs.begin(), wavs.end());
  for (const fs::path& p : wavs) {
    const std::string name = p.stem().string();
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
      error(p.string() + ": names no sound of the catalogue");
      continue;
    }
    // The header tells the length; the samples are decoded when first needed. A format whose
    // length only decoding tells is decoded now.
    const std::string path = p.string();
    if (const auto frames = SoundData::wavFrames(path)) {
      it->second = std::make_shared<SoundSource>(*frames, [path, made = made_]() -> SoundDataPtr {
        ++*made;
        if (auto real = SoundData::loadWav(path)) return real;
        // Not reported through error(): this may run on the worker thread, and errors_ has no
        // lock.
        std::cerr << "sound: " << path << ": cannot be decoded; it plays as silence\n";
        return nullptr;  // silence of the header's length
      });
    } else if (auto real = SoundData::loadWav(path)) {
      ++*made_;
      // Also replaces the silence of a malformed recipe, though the error already noted for that
      // recipe stays.
      it->second = std::make_shared<SoundSource>(std::move(real));
    } else {
      error(path + ": cannot be read; the recipe plays instead");
    }
  }
  return errors_.size() == errorsBefore;
}

bool SoundLibrary::has(std::string_view symbol) const { return sounds_.count(std::string(symbol)) != 0; }

SoundSourcePtr SoundLibrary::source(std::string_view symbol) const {
  const auto it = sounds_.find(std::string(symbol));
  return it == sounds_.end() ? nullptr : it->second;
}

// Makes the samples during the call if nobody has yet, so the first call for a sound can be slow;
// prepare() moves that work ahead.
SoundDataPtr SoundLibrary::data(std::string_view symbol) const {
  const SoundSourcePtr s = source(symbol);
  return s ? s->data() : nullptr;
}

std::shared_ptr<Sound> SoundLibrary::createSound(std::string_view symbol) const {
  SoundSourcePtr s = source(symbol);
  return s ? std::make_shared<Sound>(std::move(s)) : nullptr;
}

bool SoundLibrary::made(std::string_view symbol) const {
  const SoundSourcePtr s = source(symbol);
  return s && s->made();
}

// Does nothing for unknown names or sounds already made. Asking twice before the sound is made
// queues it twice, and the second turn finds it ready.
void SoundLibrary::prepare(std::string_view symbol) const {
  SoundSourcePtr s = source(symbol);
  if (!s || s->made()) return;
  if (!worker_) {
    worker_ = std::make_shared<Worker>();
    // Sounds added before the runtime gets to this task wait in the queue. The weak pointer lets
    // the library go away first: the task then finds no worker and does nothing.
    runtime().post([w = std::weak_ptr<Worker>(worker_)] {
      if (auto worker = w.lock()) worker->start();
    });
  }
  worker_->add(std::move(s));
}

// Returns at once if nothing was ever queued; otherwise it waits for the whole queue, not for one
// particular sound.
void SoundLibrary::awaitPrepared() const {
  if (worker_) worker_->await();
}

}  // namespace pf
