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

std::vector<SoundMaster::CatalogueEntry> everyEntry() {
  std::vector<SoundMaster::CatalogueEntry> all(SoundMaster::effectCatalogue().begin(), SoundMaster::effectCatalogue().end());
  all.insert(all.end(), SoundMaster::tuneCatalogue().begin(), SoundMaster::tuneCatalogue().end());
  return all;
}

int peak(const pf::SoundData& d, std::size_t fromFrame, std::size_t toFrame) {
  int p = 0;
  for (std::size_t i = fromFrame * 2; i < std::min(toFrame, d.frames()) * 2; ++i) p = std::max(p, std::abs(int{d.samples[i]}));
  return p;
}

}  // namespace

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
    sounds.insert(std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(d->samples.data()), d->samples.size() * sizeof(int16_t))));
  }
  EXPECT_EQ(symbols.size(), 76u);
  EXPECT_EQ(sounds.size(), 76u);
  EXPECT_EQ(std::set<std::string>(lib.symbols().begin(), lib.symbols().end()), symbols);  // nothing else
}

TEST(SoundCatalogue, TunesLastSecondsSoundAtOnceAndLoopCleanly) {
  for (const auto& e : SoundMaster::tuneCatalogue()) {
    SCOPED_TRACE(e.symbol);
    const auto d = pf::SoundLibrary::shared().data(e.symbol);
    ASSERT_NE(d, nullptr);
    EXPECT_GE(d->lengthMillis(), 3000);
    EXPECT_GT(peak(*d, 0, d->frameAt(100)), 1000);  // heard within its first 100 ms
    // Every pass starts at the start offset and the sound ends there too in silence, so the
    // seam between passes does not click.
    const std::size_t start = d->frameAt(e.startTime);
    EXPECT_LE(peak(*d, start, start + 1), 64);
    EXPECT_LE(peak(*d, d->frames() - 1, d->frames()), 64);
  }
}

// Through SDL_mixer on SDL's dummy audio driver: every catalogue sound loaded, a tune and an
// effect played in real time.
class SoundThroughTheMixer : public SpineTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SpineTest::SetUp();
  }
  void TearDown() override {
    SpineTest::TearDown();
    pf::setAudio(nullptr);
  }
  // Runs the event queue in real time until `done` or two seconds have passed.
  bool pumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pf::runtime().dispatchPending();
    }
    return true;
  }
};

TEST_F(SoundThroughTheMixer, ATuneAndAnEffectPlay) {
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
  EXPECT_DOUBLE_EQ(heya.soundChannel->volume(), 0.37);  // exact, beside the mixer's 47 of 128

  // The effect's end comes through the mixer's report, once; the tune moves on meanwhile.
  EXPECT_TRUE(pumpUntil([&] { return tap.playFlg == 0; }));
  EXPECT_EQ(tap.loop_cnt, 1);
  EXPECT_TRUE(pumpUntil([&] { return heya.soundChannel->position() > 300; }));

  // Stopped: no report, no next pass.
  const auto channel = heya.soundChannel;
  sm.stopBGM();
  EXPECT_TRUE(channel->stopped());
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
  EXPECT_EQ(sounding, 57);
  sm.stopSEAll();
}
