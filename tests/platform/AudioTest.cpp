/*
 * Checks playback timing and the sound catalogue without a real audio device. The channel tests
 * move time by hand, through an output that is advanced directly or a manual clock, and read back
 * position, volume and completions. A completion is queued when a channel reaches its end and
 * reaches listeners when the runtime's pending work is dispatched, so the tests pump before
 * counting. The catalogue tests write a JSON file, and sometimes WAV files, into a temporary
 * directory, load it, and compare lengths, samples and the exact error texts. The last ones check
 * that samples are made lazily, once, and alike on the worker and the caller.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "Fixture.h"
#include "TempDir.h"
#include "platform/Audio.h"
#include "platform/SoundLibrary.h"

namespace {

// A channel's completions, counted.
struct Ends {
  // The callback captures this, so an Ends has to stay where it was built and must not be copied
  // or moved while its channel can still complete.
  explicit Ends(const pf::SoundChannelPtr& ch)
      : listener(ch->addEventListener(pf::SoundChannel::SOUND_COMPLETE, [this](pf::Event&) { ++count; })) {}
  // Declared before the listener, so the count is already zero when the callback is registered.
  int count = 0;
  pf::Listener listener;
};

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A mono 8-bit WAV file of `frames` frames at `rate`, every sample `value`.
void writeWav(const std::filesystem::path& p, int rate, int frames, uint8_t value) {
  // Binary mode keeps the bytes as written; a text stream could expand a 0x0A inside the header or
  // samples on some platforms.
  std::ofstream out(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the format chunk with
  // its header and 8 for the data header make 36, plus one byte for each mono 8-bit frame.
  u32(36 + static_cast<uint32_t>(frames));
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes per second equal the sample rate here, since a frame is one channel of one byte.
  u32(static_cast<uint32_t>(rate));
  u16(1);
  u16(8);
  out << "data";
  u32(static_cast<uint32_t>(frames));
  for (int i = 0; i < frames; ++i) out.put(static_cast<char>(value));
}

}  // namespace

class AudioChannels : public PlayerTest {
 protected:
  pf::ManualAudio out;
  // One second of silence, so positions in milliseconds run from 0 to 1000 in the tests below.
  pf::SoundDataPtr second = pf::SoundData::silence(1000);
};

TEST_F(AudioChannels, PositionFollowsTheClockFromTheStartOffsetToTheEnd) {
  auto ch = out.play(second, 250, 0.7);
  Ends ends(ch);
  EXPECT_DOUBLE_EQ(ch->position(), 250);
  EXPECT_DOUBLE_EQ(ch->volume(), 0.7);
  out.advance(500);
  EXPECT_DOUBLE_EQ(ch->position(), 750);
  // 750 + 500 would be 1250, but the position stops at the sound's length, 1000.
  out.advance(500);
  EXPECT_DOUBLE_EQ(ch->position(), 1000);
  EXPECT_EQ(ends.count, 0);  // delivered between frames, not inside the device's report
  pf::runtime().dispatchPending();
  EXPECT_EQ(ends.count, 1);
  // Advancing past an end already reported must not queue a second completion.
  out.advance(500);
  pf::runtime().dispatchPending();
  EXPECT_EQ(ends.count, 1);  // one per natural end
  EXPECT_TRUE(out.running().empty());
}

TEST_F(AudioChannels, AStoppedChannelNeverCompletes) {
  // Stopped before its end, and stopped after its end was reached but before delivery.
  auto early = out.play(second, 0, 1);
  // The late channel reaches 1000 after 400 + 600 ms, so its completion is already waiting when
  // stop is called; stopping has to cancel it. The early one stays at 400 while the output runs
  // on.
  auto late = out.play(second, 0, 1);
  Ends earlyEnds(early), lateEnds(late);
  out.advance(400);
  early->stop();
  EXPECT_DOUBLE_EQ(early->position(), 400);
  out.advance(600);
  late->stop();
  pf::runtime().dispatchPending();
  EXPECT_EQ(earlyEnds.count + lateEnds.count, 0);
  EXPECT_DOUBLE_EQ(early->position(), 400);
}

TEST_F(AudioChannels, TheSilentOutputKeepsTimeByTheRunTimer) {
  auto clock = std::make_shared<pf::ManualClock>();
  // The manual clock is installed before the silent output is created and the sound starts, so the
  // whole playback is timed by it.
  pf::runtime().setClock(clock);
  pf::SilentAudio silent;
  auto ch = silent.play(second, 100, 1);
  Ends ends(ch);
  // Started at 100, the channel reads 700 after 600 ms with no step in between; another 300 ms
  // bring it to its end at 1000.
  clock->advance(600);
  EXPECT_DOUBLE_EQ(ch->position(), 700);
  clock->advance(300);
  pf::runtime().step();
  pf::runtime().dispatchPending();
  EXPECT_EQ(ends.count, 1);
}

TEST_F(AudioChannels, AChannelOutlivingItsOutputKeepsItsLastPositionAndStops) {
  pf::SoundChannelPtr ch;
  {
    // The output dies at the end of this block while the channel lives on, so the calls after it
    // must work without an output behind them.
    pf::ManualAudio gone;
    ch = gone.play(second, 0, 1);
    gone.advance(300);
  }
  EXPECT_DOUBLE_EQ(ch->position(), 300);
  ch->stop();
  ch->setVolume(0.5);
  EXPECT_DOUBLE_EQ(ch->position(), 300);
}

class SoundCatalogueFiles : public PlayerTest {
 protected:
  TempDir dir;
  pf::SoundLibrary lib;
};

TEST_F(SoundCatalogueFiles, RecipesMakeSoundsOfTheirLength) {
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [
    {"name": "ping", "wave": "sine", "notes": "A5/60 r/40 E6/100"},
    {"name": "tune", "tempo": 120, "lead": 50, "voices": [
      {"wave": "triangle", "env": "flat", "notes": "C5/1 E5/1"}, {"wave": "noise", "notes": "x/0.5"}]}
  ]})");
  // Without a tempo, note lengths are milliseconds: 60 + 40 + 100 = 200. With tempo 120 they are
  // beats of 500 ms, so two beats plus the lead of 50 give 1050. The noise voice lasts only half a
  // beat and does not shorten the sound.
  EXPECT_TRUE(lib.load(dir.path().string()));
  EXPECT_EQ(lib.symbols(), (std::vector<std::string>{"ping", "tune"}));
  EXPECT_NEAR(lib.data("ping")->lengthMillis(), 200, 0.05);
  const auto tune = lib.data("tune");
  EXPECT_NEAR(tune->lengthMillis(), 1050, 0.05);
  // The voices begin from silence at the lead; the sound ends in silence.
  EXPECT_EQ(tune->samples[tune->frameAt(50) * 2], 0);
  // Samples come two to a frame, so size - 2 is the first sample of the last frame. A small
  // remainder is accepted there, as the sound need not end on exact zero.
  EXPECT_LE(std::abs(tune->samples[tune->samples.size() - 2]), 64);
  EXPECT_EQ(lib.data("nothing"), nullptr);
  EXPECT_EQ(lib.createSound("nothing"), nullptr);
}

TEST_F(SoundCatalogueFiles, MalformedRecipesAreSilentAndNamedAndTheRestLoads) {
  // Each entry breaks one rule, apart from the first. For tooLong, a beat at tempo 20 lasts 3000
  // ms, so 20 beats make 60000. In badVoice one bad voice silences the whole sound, although the
  // other voice is valid.
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [
    {"name": "good", "notes": "C5/100"},
    {"name": "badPitch", "notes": "C5/100 H5/100"},
    {"name": "badWave", "wave": "organ", "notes": "C5/100"},
    {"name": "badLength", "notes": "C5/0"},
    {"name": "badVoice", "voices": [{"wave": "sine", "notes": "C5/100"}, {"wave": "sine", "notes": "x/10"}]},
    {"name": "tooLong", "tempo": 20, "notes": "C5/20"},
    {"name": "stray", "notes": "C5/100", "speed": 2},
    {"name": "good", "notes": "D5/100"},
    {"notes": "C5/100"}
  ]})");
  EXPECT_FALSE(lib.load(dir.path().string()));
  const std::string file = (dir.path() / "catalogue.json").string();
  const std::vector<std::string> want = {
      file + ": sound \"badPitch\": notes[1] \"H5/100\": no such pitch (C4, F#5, Bb3, a glide C5>C6, r for a rest); it plays as silence",
      file + ": sound \"badWave\": \"wave\" is \"organ\"; it is one of sine, triangle, square, saw, noise; it plays as silence",
      file + ": sound \"badLength\": notes[0] \"C5/0\": the length must be a number above 0; it plays as silence",
      file + ": sound \"badVoice\": voices[1]: notes[0] \"x/10\": \"x\" is a hit of a noise voice; it plays as silence",
      file + ": sound \"tooLong\": the sound lasts 60000 ms, more than 30000; it plays as silence",
      file + ": sound \"stray\": unknown field \"speed\"; it plays as silence",
      file + ": sound \"good\": the name is taken; left out",
      file + ": sounds[8]: needs a \"name\"; left out",
  };
  // Messages follow the order of the catalogue and indices count from zero, so the nameless ninth
  // entry is sounds[8].
  EXPECT_EQ(lib.errors(), want);
  // A malformed recipe keeps its name and yields one second of zeros, so code that plays it still
  // gets a sound with a length and an end.
  for (const char* silent : {"badPitch", "badWave", "badLength", "badVoice", "tooLong", "stray"}) {
    const auto d = lib.data(silent);
    ASSERT_NE(d, nullptr) << silent;
    EXPECT_NEAR(d->lengthMillis(), 1000, 0.05);
    EXPECT_TRUE(std::all_of(d->samples.begin(), d->samples.end(), [](int16_t s) { return s == 0; })) << silent;
  }
  // The duplicate was left out, so this is the first "good", and it has audible samples.
  const auto good = lib.data("good");
  EXPECT_TRUE(std::any_of(good->samples.begin(), good->samples.end(), [](int16_t s) { return s != 0; }));
}

TEST_F(SoundCatalogueFiles, AWavFileReplacesItsRecipe) {
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [{"name": "door", "notes": "C5/100"}, {"name": "bell", "notes": "C6/100"}]})");
  // 11025 frames at 22050 per second last 500 ms, which tells the file apart from the recipe's 100
  // ms.
  writeWav(dir.path() / "door.wav", 22050, 11025, 0xC0);  // half a second, mono, 8-bit
  // Four bytes are too few for a header, so the file is rejected and the recipe is used.
  writeFile(dir.path() / "bell.wav", "RIFF");
  writeWav(dir.path() / "stranger.wav", 22050, 100, 0x80);
  EXPECT_FALSE(lib.load(dir.path().string()));
  const auto door = lib.data("door");
  EXPECT_NEAR(door->lengthMillis(), 500, 1);
  EXPECT_GT(door->samples[door->samples.size() / 2], 8000);  // 0xC0 is a quarter up: 16384 after conversion
  EXPECT_NEAR(lib.data("bell")->lengthMillis(), 100, 0.05);   // the recipe stays
  const std::string at = dir.path().string() + "/";
  EXPECT_EQ(lib.errors(), (std::vector<std::string>{at + "bell.wav: cannot be read; the recipe plays instead",
                                                    at + "stranger.wav: names no sound of the catalogue"}));
}

TEST_F(SoundCatalogueFiles, AMissingOrBrokenCatalogueLoadsNothing) {
  EXPECT_FALSE(lib.load((dir.path() / "nowhere").string()));
  // The JSON breaks off inside the array, so parsing fails and no symbol may remain from it.
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [)");
  EXPECT_FALSE(lib.load(dir.path().string()));
  EXPECT_TRUE(lib.symbols().empty());
  EXPECT_EQ(lib.errors().size(), 2u);
}

// Loading makes no sound: each symbol's length comes from its recipe or its WAV header, and
// its samples are made the first time they are asked for, once.
TEST_F(SoundCatalogueFiles, SoundsAreMadeWhenFirstNeededAndOnlyOnce) {
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [
    {"name": "ping", "notes": "A5/60 r/40 E6/100"},
    {"name": "broken", "wave": "organ", "notes": "C5/100"},
    {"name": "door", "notes": "C5/100"}
  ]})");
  writeWav(dir.path() / "door.wav", 22050, 11025, 0xC0);
  // The result is not asserted, because the unknown wave in "broken" makes load return false.
  lib.load(dir.path().string());
  EXPECT_EQ(lib.madeCount(), 0);
  const struct {
    const char* symbol;
    double millis;
  } cases[] = {{"ping", 200}, {"broken", 1000}, {"door", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    const auto sound = lib.createSound(c.symbol);
    EXPECT_NEAR(sound->length(), c.millis, 0.05);
    // Creating the sound and asking its length must not make the samples; the call to data below
    // does.
    EXPECT_FALSE(lib.made(c.symbol));
    // The samples, once made, are exactly as long as the length told before.
    EXPECT_DOUBLE_EQ(sound->data()->lengthMillis(), sound->length());
    EXPECT_TRUE(lib.made(c.symbol));
    // Compares pointers: the library and the sound share one set of samples.
    EXPECT_EQ(lib.data(c.symbol), sound->data());
  }
  EXPECT_EQ(lib.madeCount(), 3);
}

// Sounds made ahead on the worker are the same samples the caller would have made, and a
// caller asking while the worker is at it gets the worker's sound rather than a second one.
TEST_F(SoundCatalogueFiles, PreparedSoundsAreMadeOnceOnTheWorker) {
  std::string list;
  for (int i = 0; i < 12; ++i) {
    // Twelve beats of 500 ms make six seconds of saw for each sound. Every entry also has a noise
    // voice, so the comparison below requires noise to come out the same in both libraries.
    list += std::string(i ? "," : "") + R"({"name": "s)" + std::to_string(i) + R"(", "tempo": 120, "voices": [
      {"wave": "saw", "notes": "C4/4 G4/4 C5/4"}, {"wave": "noise", "notes": "x/1 r/1 x/1"}]})";
  }
  writeFile(dir.path() / "catalogue.json", R"({"sounds": [)" + list + "]}");
  lib.load(dir.path().string());
  pf::SoundLibrary reference;
  reference.load(dir.path().string());
  // Nothing waits between queuing the sounds and asking for them, so a request may find its sound
  // finished, in progress or not begun. The reference library never uses prepare and makes its
  // samples on the calling thread.
  for (const auto& s : lib.symbols()) lib.prepare(s);
  for (const auto& s : lib.symbols()) EXPECT_EQ(lib.data(s)->samples, reference.data(s)->samples) << s;
  lib.awaitPrepared();
  // Twelve sounds, each both prepared and asked for, must count as 12; a higher count would mean
  // one was made twice.
  EXPECT_EQ(lib.madeCount(), 12);
  lib.prepare("s3");  // made already: nothing more
  lib.awaitPrepared();
  EXPECT_EQ(lib.madeCount(), 12);
}
