// Bitmap families whose labels show a line of text per symbol from a file of the art directory.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Fixture.h"
#include "TempDir.h"
#include "platform/ArtLibrary.h"

namespace {

// The sizes are compared first, so memcmp reads the same number of bytes from both buffers, four
// for each pixel.
bool samePixels(const pf::BitmapData& a, const pf::BitmapData& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.rgba(), b.rgba(), static_cast<std::size_t>(a.width() * a.height() * 4)) == 0;
}

}  // namespace

class ArtTexts : public PlayerTest {
 protected:
  // The manifest goes into symbols/ and the texts file beside that directory, because "texts" is
  // resolved against the directory given to load, not against the manifest's own. The directories
  // must exist before the streams open, since ofstream creates none.
  void write(const std::string& manifest, const std::string& lines) {
    std::filesystem::create_directories(dir.path() / "symbols");
    std::ofstream(dir.path() / "symbols" / "lines.json") << manifest;
    std::ofstream(dir.path() / "lines.json") << lines;
  }
  std::string file() const { return (dir.path() / "symbols" / "lines.json").string(); }
  TempDir dir;
  pf::ArtLibrary lib;
};

TEST_F(ArtTexts, ALabelShowsEachSymbolsLine) {
  write(R"({"bitmaps": [{"pattern": "line_{n}", "ranges": {"n": "1-3"}, "size": [120, 60], "texts": "lines.json",
              "look": {"shape": "rect", "fill": "#ffffff", "label": "{text}"}}]})",
        R"({"line_1": "あいう", "line_2": "あいう"})");
  // One symbol without a text makes load return false, yet all three bitmaps are still made.
  EXPECT_FALSE(lib.load(dir.path().string()));
  EXPECT_EQ(lib.errors(), std::vector<std::string>{file() + ": bitmap \"line_{n}\": texts \"lines.json\" has no text for \"line_3\""});
  const auto one = lib.bitmap("line_1"), two = lib.bitmap("line_2"), three = lib.bitmap("line_3");
  ASSERT_TRUE(one && two && three);
  EXPECT_TRUE(samePixels(*one, *two));     // the same line: the same picture
  EXPECT_FALSE(samePixels(*one, *three));  // no line: the figure alone
}

// Separates a reported problem from a lost symbol. Entries a and b name a texts file that cannot
// be used and keep their pictures, while c names none, so its {text} is an undefined placeholder
// and the whole entry is dropped.
TEST_F(ArtTexts, AnUnreadableTextsFileIsReportedAndThePicturesStay) {
  write(R"({"bitmaps": [
      {"name": "a", "size": [10, 10], "texts": "nowhere.json", "look": {"label": "{text}"}},
      {"name": "b", "size": [10, 10], "texts": "lines.json", "look": {"label": "{text}"}},
      {"name": "c", "size": [10, 10], "look": {"label": "{text}"}}]})",
        R"(["not", "an", "object"])");
  EXPECT_FALSE(lib.load(dir.path().string()));
  const std::vector<std::string> want = {
      file() + ": bitmap \"a\": texts \"nowhere.json\" cannot be read",
      file() + ": bitmap \"b\": texts \"lines.json\" should be a JSON object of symbol name -> text",
      file() + ": bitmap \"c\": look: label \"{text}\" uses {text}, which the entry does not define",
  };
  // The errors are compared as a whole list, so their order, that of the manifest's entries, is
  // checked too.
  EXPECT_EQ(lib.errors(), want);
  EXPECT_TRUE(lib.bitmap("a"));
  EXPECT_TRUE(lib.bitmap("b"));
  EXPECT_FALSE(lib.has("c"));
}
