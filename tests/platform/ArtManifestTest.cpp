// The game's own art manifest (assets/art): it loads cleanly and makes every symbol.

#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "platform/ArtLibrary.h"

using namespace pf;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

}  // namespace

using Manifest = PlayerTest;

TEST_F(Manifest, LoadsWithoutErrorAndMakesEverySymbol) {
  ArtLibrary library;
  ASSERT_TRUE(library.load(ArtLibrary::defaultDirectory())) << joined(library.errors());
  ASSERT_FALSE(library.symbols().empty());
  for (const std::string& name : library.symbols()) {
    const DisplayObjectPtr made = library.createObject(name);
    ASSERT_TRUE(made) << name;
    if (library.isBitmap(name)) {
      const BitmapDataPtr bmp = library.bitmap(name);
      ASSERT_TRUE(bmp) << name;
      EXPECT_GT(bmp->width(), 0) << name;
    }
  }
  EXPECT_TRUE(library.errors().empty()) << joined(library.errors());
}

// The scene change relies on the curtain's frames.
TEST_F(Manifest, TheCurtainCoversByFrameTenAndRemovesItselfAtEighteen) {
  ArtLibrary library;
  ASSERT_TRUE(library.load(ArtLibrary::defaultDirectory())) << joined(library.errors());
  auto curtain = library.createClip("Loading");
  ASSERT_TRUE(curtain);
  EXPECT_EQ(curtain->totalFrames(), 18);
  EXPECT_EQ(curtain->currentFrame(), 1);
  EXPECT_FALSE(curtain->isPlaying());
  EXPECT_FALSE(curtain->visible());
  EXPECT_EQ(curtain->x(), -3000);

  stage().addChild(curtain);
  curtain->gotoAndPlay(2);
  EXPECT_TRUE(curtain->visible());
  EXPECT_EQ(curtain->x(), 320);
  EXPECT_EQ(curtain->y(), 480);
  // Corners and centre of the stage, and margins of a taller screen.
  const Point probes[] = {{0, 0}, {639, 0}, {0, 959}, {639, 959}, {320, 480}, {320, -200}, {320, 1159}};
  auto covered = [&] {
    for (const Point& p : probes) {
      if (!curtain->hitTestPoint(p.x, p.y, true)) return false;
    }
    return true;
  };
  EXPECT_FALSE(curtain->hitTestPoint(320, 480, true));  // open at the start of the cover
  runtime().steps(7);
  EXPECT_EQ(curtain->currentFrame(), 9);
  EXPECT_FALSE(covered());
  runtime().step();
  EXPECT_EQ(curtain->currentFrame(), 10);
  EXPECT_TRUE(covered());
  runtime().step();
  curtain->stop();  // the scene controller holds frame 11 while its gate waits
  runtime().steps(5);
  EXPECT_EQ(curtain->currentFrame(), 11);
  EXPECT_TRUE(covered());
  curtain->play();
  runtime().steps(6);
  EXPECT_EQ(curtain->currentFrame(), 17);
  EXPECT_EQ(curtain->parent(), &stage());
  runtime().step();
  EXPECT_EQ(curtain->currentFrame(), 18);
  EXPECT_FALSE(curtain->isPlaying());
  EXPECT_EQ(curtain->parent(), nullptr);
}
