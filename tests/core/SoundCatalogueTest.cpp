/*
 * Checks the sound catalogue at three levels: its table rows as the running service holds them,
 * the sample data behind each symbol, and real playback through SDL_mixer. The table test needs
 * start() first, because it reads the manager owned by the application object, while the two
 * SoundCatalogue tests use only the static catalogues and the shared sound library. The playback
 * fixture swaps the process-wide audio output and puts it back afterwards. There, time is real, so
 * results that depend on the mixer are awaited by pumping the event queue rather than by stepping
 * frames.
 */
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "SpineFixture.h"
#include "core/SoundMaster.h"
#include "platform/SoundLibrary.h"
#include "platform/sdl/MixerAudio.h"

namespace {

// Joins copies of both catalogues, effects before tunes: 57 + 19 = 76 entries.
std::vector<SoundMaster::CatalogueEntry> everyEntry() {
  std::vector<SoundMaster::CatalogueEntry> all(SoundMaster::effectCatalogue().begin(), SoundMaster::effectCatalogue().end());
  all.insert(all.end(), SoundMaster::tuneCatalogue().begin(), SoundMaster::tuneCatalogue().end());
  return all;
}

// Returns the largest absolute sample in the half-open frame range from fromFrame to toFrame. A
// range that is empty or starts past the end gives 0, so a caller expecting silence must pass a
// range that holds frames.
int peak(const pf::SoundData& d, std::size_t fromFrame, std::size_t toFrame) {
  int p = 0;
  // Samples are interleaved in pairs, so frames 0 to 2 cover indices 0 to 3. The end is clamped to
  // the sound's length, and the int result has room for 32768, the magnitude of the lowest 16-bit
  // sample.
  for (std::size_t i = fromFrame * 2; i < std::min(toFrame, d.frames()) * 2; ++i) p = std::max(p, std::abs(int{d.samples[i]}));
  return p;
}

}  // namespace

// The catalogue as the service holds it after its creation: every entry in the order it was
// added, with its symbol, start offset (ms), volume and passes.
TEST_F(SpineTest, TheSoundCatalogueHoldsItsFixedRows) {
  struct Row {
    // Selects the table the row belongs to: bgm() must find a tune and se() an effect.
    bool tune;
    const char* name;
    const char* symbol;
    double startTime;
    double volume;
    int passes;
  };
  // Order matters here: row i is compared with entry i of the effects followed by the tunes, so a
  // new effect goes before the first tune and not at the end.
  const Row rows[] = {
      {false, "meter", "SE_METER", 0, 1.0, 1},
      {false, "huriko", "SE_HURIKO", 0, 1.0, 1},
      {false, "kare", "SE_KARE", 0, 0.8, 1},
      {false, "tap", "SE_TAP", 0, 0.4, 1},
      {false, "button", "SE_BUTTON", 0, 0.8, 1},
      {false, "back", "SE_BACK", 0, 0.8, 1},
      {false, "kaiwaMax", "SE_KAIWA_MAX", 0, 0.6, 1},
      {false, "select", "SE_SENTAKUSI", 0, 1.0, 1},
      {false, "kaitoMaru", "SE_KAITO_MARU", 0, 1.0, 1},
      {false, "kaitoSankaku", "SE_KAITO_SANKAKU", 0, 1.0, 1},
      {false, "kaitoBatu", "SE_KAITO_BATU", 0, 1.0, 1},
      {false, "tansyuku", "SE_TANSYUKU", 0, 1.0, 1},
      {false, "newhukidasi", "SE_NEWHUKI", 0, 1.0, 1},
      {false, "henka", "SE_HENKA", 0, 0.6, 1},
      {false, "kiran", "SE_KIRAN", 0, 1.0, 1},
      {false, "poko", "SE_POKO", 0, 0.6, 1},
      {false, "kieru", "SE_heartKieru", 0, 1.0, 1},
      {false, "kigenUp", "SE_KIGENUP", 0, 1.0, 1},
      {false, "titleDoa", "SE_TITLEDOA", 0, 1.0, 1},
      {false, "meterIppai", "SE_IPPAI", 0, 1.0, 1},
      {false, "coffeeOto", "SE_COFFEEOTO", 0, 1.0, 1},
      {false, "titleButton", "SE_TITLEBUTTON", 0, 1.0, 1},
      {false, "endsinpaku", "SE_ENDSINPAKU", 0, 1.0, 1},
      {false, "prederu", "SE_PREDERU", 0, 1.0, 1},
      {false, "normalEnd", "SE_NORMALEND", 0, 1.0, 1},
      {false, "zibunclick", "SE_ZIBUNCLICK", 0, 1.0, 1},
      {false, "obi", "SE_OBI", 0, 1.0, 1},
      {false, "SE1", "SE1", 0, 1.0, 1},
      {false, "SE2", "SE2", 0, 1.0, 1},
      {false, "SE3", "SE3", 0, 1.0, 1},
      {false, "SE4", "SE4", 0, 1.0, 1},
      {false, "SE5", "SE5", 0, 1.0, 1},
      {false, "SE6", "SE6", 0, 1.0, 1},
      {false, "SE7", "SE7", 0, 1.0, 1},
      {false, "SE8", "SE8", 0, 1.0, 1},
      {false, "SE9", "SE9", 0, 1.0, 1},
      {false, "SE10", "SE10", 0, 1.0, 1},
      {false, "SE11", "SE11", 0, 1.0, 1},
      {false, "SE12", "SE12", 0, 1.0, 1},
      {false, "SE13", "SE13", 0, 1.0, 1},
      {false, "SE14", "SE14", 0, 1.0, 1},
      {false, "SE15", "SE15", 0, 1.0, 1},
      {false, "SE16", "SE16", 0, 1.0, 1},
      {false, "SE17", "SE17", 0, 1.0, 1},
      {false, "SE18", "SE18", 0, 1.0, 1},
      {false, "SE19", "SE19", 0, 1.0, 1},
      {false, "SE20", "SE20", 0, 1.0, 1},
      {false, "SE21", "SE21", 0, 1.0, 1},
      {false, "SE22", "SE22", 0, 1.0, 1},
      {false, "SE23", "SE23", 0, 1.0, 1},
      {false, "SE24", "SE24", 0, 1.0, 1},
      {false, "SE25", "SE25", 0, 1.0, 1},
      {false, "SE26", "SE26", 0, 1.0, 1},
      {false, "SE27", "SE27", 0, 1.0, 1},
      {false, "SE28", "SE28", 0, 1.0, 1},
      {false, "SE29", "SE29", 0, 1.0, 1},
      {false, "SE30", "SE30", 0, 1.0, 1},
      {true, "heya_bgm", "BGM_HEYA", 50, 1.0, 100000},
      {true, "seikaku_bgm", "BGM_SEIKAKU", 0, 0.3, 100000},
      {true, "op_bgm", "BGM_OP", 0, 0.5, 100000},
      {true, "fever_bgm", "BGM_FEVER", 40, 0.8, 100000},
      {true, "title_bgn", "BGM_TITLE", 50, 0.8, 100000},
      {true, "BGM1", "BGM1", 100, 0.7, 100000},
      {true, "BGM2", "BGM2", 30, 1.0, 100000},
      {true, "BGM3", "BGM3", 10, 0.7, 100000},
      {true, "BGM4", "BGM4", 15, 0.4, 100000},
      {true, "BGM5", "BGM5", 50, 0.6, 100000},
      {true, "BGM6", "BGM6", 25, 0.5, 100000},
      {true, "BGM7", "BGM7", 30, 0.8, 100000},
      {true, "BGM8", "BGM8", 30, 0.8, 100000},
      {true, "BGM9", "BGM9", 100, 0.6, 100000},
      {true, "BGM10", "BGM10", 0, 1.0, 100000},
      {true, "BGM11", "BGM11", 20, 0.4, 100000},
      {true, "BGM12", "BGM12", 50, 0.6, 100000},
      {true, "BGM13", "BGM13", 40, 0.3, 100000},
      {true, "BGM14", "BGM14", 50, 0.5, 100000},
  };
  start();
  const MySoundManager& manager = *main->soundMaster->mySoundManager;
  std::vector<std::string> order;
  for (const auto& e : SoundMaster::effectCatalogue()) order.push_back(e.name);
  for (const auto& e : SoundMaster::tuneCatalogue()) order.push_back(e.name);
  // Fatal on a mismatch, because the loop below indexes order by the number of rows and would read
  // past its end if the catalogue were shorter.
  ASSERT_EQ(order.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(order[i], r.name);
    const MySound* s = r.tune ? manager.bgm(r.name) : manager.se(r.name);
    ASSERT_NE(s, nullptr);
    // Looks the name up in the opposite table, which must not know it.
    EXPECT_EQ(r.tune ? manager.se(r.name) : manager.bgm(r.name), nullptr);  // in its own table only
    EXPECT_EQ(s->SoundClass, r.symbol);
    EXPECT_EQ(s->startTime, r.startTime);
    EXPECT_DOUBLE_EQ(s->defVol, r.volume);
    EXPECT_EQ(s->loops, r.passes);
  }
}

TEST(SoundCatalogue, EverySoundOfTheGameHasADistinctRecipe) {
  const pf::SoundLibrary& lib = pf::SoundLibrary::shared();
  EXPECT_TRUE(lib.errors().empty());
  std::set<std::string> symbols;
  std::set<std::size_t> sounds;
  for (const auto& e : everyEntry()) {
    SCOPED_TRACE(e.symbol);
    symbols.insert(e.symbol);
    const auto d = lib.data(e.symbol);
    ASSERT_NE(d, nullptr);
    EXPECT_GT(peak(*d, 0, d->frames()), 3000);  // audible
    // Hashes the raw sample bytes, so two symbols with identical audio collapse into one set
    // element.
    sounds.insert(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(d->samples.data()), d->samples.size() * sizeof(int16_t))));
  }
  // A symbol used by two entries would lower the first count; two symbols with the same samples
  // would lower the second.
  EXPECT_EQ(symbols.size(), 76u);
  EXPECT_EQ(sounds.size(), 76u);
  // Comparing whole sets works both ways: a library symbol that no entry uses fails here too.
  EXPECT_EQ(std::set<std::string>(lib.symbols().begin(), lib.symbols().end()), symbols);  // nothing else
}

TEST(SoundCatalogue, TunesLastSecondsSoundAtOnceAndLoopCleanly) {
  for (const auto& e : SoundMaster::tuneCatalogue()) {
    SCOPED_TRACE(e.symbol);
    const auto d = pf::SoundLibrary::shared().data(e.symbol);
    ASSERT_NE(d, nullptr);
    EXPECT_GE(d->lengthMillis(), 3000);
    // Measured from the beginning of the data, not from the entry's start offset.
    EXPECT_GT(peak(*d, 0, d->frameAt(100)), 1000);  // heard within its first 100 ms
    // Every pass starts at the start offset and the sound ends there too in silence, so the
    // seam between passes does not click.
    const std::size_t start = d->frameAt(e.startTime);
    // Looks at a single frame on each side of the seam: for an offset of 50 ms, the frame at 50 ms
    // and the very last one. The limit of 64 is about 0.2 percent of 16-bit full scale.
    EXPECT_LE(peak(*d, start, start + 1), 64);
    EXPECT_LE(peak(*d, d->frames() - 1, d->frames()), 64);
  }
}

// Through SDL_mixer on SDL's dummy audio driver: every catalogue sound loaded, a tune and an
// effect played in real time.
class SoundThroughTheMixer : public SpineTest {
 protected:
  void SetUp() override {
    // The final 0 keeps a driver already set in the environment; dummy is only the default. It has
    // to be set before the test body opens the audio device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SpineTest::SetUp();
  }
  // The output is dropped after the base teardown, so the mixer stays installed while that runs
  // and does not carry over into later tests.
  void TearDown() override {
    SpineTest::TearDown();
    pf::setAudio(nullptr);
  }
  // Runs the event queue in real time until `done` or two seconds have passed.
  bool pumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping, and one met by the last dispatch still counts.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pf::runtime().dispatchPending();
    }
    return true;
  }
};

TEST_F(SoundThroughTheMixer, ATuneAndAnEffectPlay) {
  // Fatal, since everything below relies on the mixer being the installed output.
  ASSERT_TRUE(pf::sdl::installAudio());
  EXPECT_EQ(pf::audio().name(), "SDL_mixer");
  start();
  SoundMaster& sm = *main->soundMaster;
  MySound& heya = *sm.mySoundManager->bgm("heya_bgm");
  MySound& tap = *sm.mySoundManager->se("tap");

  sm.playBGM("heya_bgm");
  sm.playSE("tap");
  ASSERT_NE(heya.soundChannel, nullptr);
  EXPECT_GE(heya.soundChannel->position(), 50);  // from its start offset
  heya.soundChannel->setVolume(0.37);
  // The mixer's own scale has 128 steps: 0.37 x 128 = 47.36, cut to 47, which would read back as
  // about 0.367. The channel must therefore return the value it was given.
  EXPECT_DOUBLE_EQ(heya.soundChannel->volume(), 0.37);  // exact, beside the mixer's 47 of 128

  // The effect's end comes through the mixer's report, once; the tune moves on meanwhile.
  EXPECT_TRUE(pumpUntil([&] { return tap.playFlg == 0; }));
  // An effect has one pass, so a single counted completion ends it.
  EXPECT_EQ(tap.loop_cnt, 1);
  EXPECT_TRUE(pumpUntil([&] { return heya.soundChannel->position() > 300; }));

  // Stopped: no report, no next pass.
  const auto channel = heya.soundChannel;
  // The local pointer taken above keeps the channel available for checking, because stopping
  // clears the entry's own.
  sm.stopBGM();
  EXPECT_TRUE(channel->stopped());
  // Gives a stray completion time to arrive and the dispatch a chance to deliver it; without both,
  // the zero loop count below would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pf::runtime().dispatchPending();
  EXPECT_EQ(heya.soundChannel, nullptr);
  EXPECT_EQ(heya.loop_cnt, 0);

  // Every effect at once: each on a channel of its own.
  for (const auto& e : SoundMaster::effectCatalogue()) sm.playSE(e.name);
  int sounding = 0;
  for (const auto& e : SoundMaster::effectCatalogue()) {
    if (const MySound* s = sm.mySoundManager->se(e.name)) sounding += s->playFlg;
  }
  // Adds up playFlg, 1 for each playing effect. The queue is not pumped between starting and
  // counting, so short effects are not yet reported as ended.
  EXPECT_EQ(sounding, 57);
  sm.stopSEAll();
}
