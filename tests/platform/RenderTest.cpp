#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Fixture.h"
#include "TempDir.h"
#include "app/DemoScene.h"
#include "platform/Bitmap.h"
#include "platform/DisplayWalk.h"
#include "platform/Shape.h"
#include "platform/sdl/Headless.h"

using namespace pf;

namespace {

std::shared_ptr<Shape> rect(const Rect& r, uint32_t argb) {
  auto s = make<Shape>();
  s->addRect(r, argb);
  return s;
}

int red(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
int green(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
int blue(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// A bitmap with four coloured quadrants, to see where each part of it lands.
constexpr uint32_t kTL = 0xFFFF0000, kTR = 0xFF00FF00, kBL = 0xFF0000FF, kBR = 0xFFFFFF00;
BitmapDataPtr quadrants(int w, int h) {
  auto b = std::make_shared<BitmapData>(w, h);
  b->fillRect(0, 0, w / 2, h / 2, kTL);
  b->fillRect(w / 2, 0, w - w / 2, h / 2, kTR);
  b->fillRect(0, h / 2, w / 2, h - h / 2, kBL);
  b->fillRect(w / 2, h / 2, w - w / 2, h - h / 2, kBR);
  return b;
}

// The device pixel whose centre is nearest a stage point (1:1 output).
uint32_t at(const sdl::HeadlessBackend& out, Point p) {
  return out.pixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

class Render : public PlayerTest {
 protected:
  sdl::HeadlessBackend out;
  void draw() { out.render(stage()); }
};

}  // namespace

TEST_F(Render, MasksClipDrawingAndNestedMasksIntersect) {
  auto outer = make<Sprite>();
  auto inner = make<Sprite>();
  inner->addChild(rect({0, 0, 640, 960}, 0xFFFFFFFF));
  outer->addChild(inner);
  auto outerMask = rect({100, 100, 200, 200}, 0xFFFFFFFF);
  auto innerMask = rect({200, 150, 200, 200}, 0xFFFFFFFF);
  outer->setMask(outerMask);
  inner->setMask(innerMask);
  stage().addChild(outerMask);
  stage().addChild(innerMask);
  stage().addChild(outer);
  // A bitmap in the masked subtree, crossing both masks' edges.
  auto bmp = make<Bitmap>(std::make_shared<BitmapData>(300, 300, 0xFF00FF00));
  bmp->setPosition(150, 120);
  inner->addChild(bmp);
  draw();

  struct Case {
    int x, y;
    uint32_t want;
  } cases[] = {
      {250, 250, 0xFF00FF00},  // inside both masks, on the bitmap
      {210, 160, 0xFF00FF00},  // just inside both corners
      {199, 250, 0xFF000000},  // outer mask only
      {200, 149, 0xFF000000},  // above the inner mask
      {299, 299, 0xFF00FF00},  // last pixel of the intersection
      {300, 250, 0xFF000000},  // inner mask only
      {250, 300, 0xFF000000},
      {50, 50, 0xFF000000},    // outside both
      {120, 120, 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(out.pixel(c.x, c.y), c.want) << c.x << "," << c.y;

  // The bitmap left out of the masked area: white from the rectangle underneath shows
  // where the bitmap does not reach.
  bmp->setX(260);
  draw();
  EXPECT_EQ(out.pixel(250, 250), 0xFFFFFFFFu);
  EXPECT_EQ(out.pixel(270, 250), 0xFF00FF00u);
}

TEST_F(Render, ColourTransformsAndAlphaReachTheDrawnPixels) {
  struct Case {
    const char* name;
    uint32_t fill;
    double alpha, parentAlpha;
    ColorTransform own, parent;
    double rotation;
    int r, g, b;
  } cases[] = {
      {"white at brightness -0.3", 0xFFFFFFFF, 1, 1, ColorTransform::brightness(-0.3), {}, 0, 178, 178, 178},
      {"black at brightness +0.5", 0xFF000000, 1, 1, ColorTransform::brightness(0.5), {}, 0, 128, 128, 128},
      {"grey at brightness +0.5", 0xFF808080, 1, 1, ColorTransform::brightness(0.5), {}, 0, 192, 192, 192},
      {"white at alpha 0.5", 0xFFFFFFFF, 0.5, 1, {}, {}, 0, 128, 128, 128},
      {"alpha multiplies down", 0xFFFFFFFF, 0.5, 0.5, {}, {}, 0, 64, 64, 64},
      {"transforms compound", 0xFF000000, 1, 1, ColorTransform::brightness(0.5), ColorTransform::brightness(-0.5), 0,
       64, 64, 64},
      {"red multiplier", 0xFFFFFFFF, 1, 1, {0.5, 1, 1, 1, 0, 0, 0, 0}, {}, 0, 128, 255, 255},
      {"brightness and alpha", 0xFF000000, 0.5, 1, ColorTransform::brightness(1), {}, 0, 128, 128, 128},
      {"rotated, darkened", 0xFFFFFFFF, 1, 1, ColorTransform::brightness(-0.3), {}, 30, 178, 178, 178},
      {"rotated, lightened, half alpha", 0xFF000000, 0.5, 1, ColorTransform::brightness(0.5), {}, 30, 64, 64, 64},
  };
  for (const auto& c : cases) {
    for (const bool asBitmap : {false, true}) {
      runtime().resetForTest();
      auto parent = make<Sprite>();
      DisplayObjectPtr el;
      if (asBitmap) {
        el = make<Bitmap>(std::make_shared<BitmapData>(100, 100, c.fill));
      } else {
        el = rect({0, 0, 100, 100}, c.fill);
      }
      el->setPosition(-50, -50);
      auto holder = make<Sprite>();
      holder->addChild(el);
      holder->setRotation(c.rotation);
      holder->setPosition(320, 480);
      holder->setAlpha(c.alpha);
      holder->setColorTransform(c.own);
      parent->setAlpha(c.parentAlpha);
      parent->setColorTransform(c.parent);
      parent->addChild(holder);
      stage().addChild(parent);
      draw();
      const uint32_t px = out.pixel(320, 480);
      const std::string what = std::string(c.name) + (asBitmap ? " (bitmap)" : " (shape)");
      EXPECT_NEAR(red(px), c.r, 1) << what;
      EXPECT_NEAR(green(px), c.g, 1) << what;
      EXPECT_NEAR(blue(px), c.b, 1) << what;
    }
  }
}

TEST_F(Render, RotatedScaledAndMirroredBitmapsLandWhereTheMatrixSays) {
  struct Case {
    const char* name;
    double scaleX, scaleY, rotation;
  } cases[] = {
      {"plain", 1, 1, 0},           {"mirrored across", -1, 1, 0},      {"mirrored down", 1, -1, 0},
      {"turned 90", 1, 1, 90},      {"turned 180", 1, 1, 180},          {"turned -30", 1, 1, -30},
      {"magnified 2.5", 2.5, 2.5, 0}, {"minified, mirrored", -0.75, 0.75, 0}, {"mirrored, turned 45", -1.5, 1.5, 45},
  };
  auto data = quadrants(120, 80);
  for (const auto& c : cases) {
    runtime().resetForTest();
    auto b = make<Bitmap>(data);
    b->setPosition(320, 480);
    b->setScaleX(c.scaleX);
    b->setScaleY(c.scaleY);
    b->setRotation(c.rotation);
    stage().addChild(b);
    draw();
    // Each quadrant's centre, and the bitmap's middle, where the matrix maps them.
    const struct {
      Point local;
      uint32_t want;
    } probes[] = {{{30, 20}, kTL}, {{90, 20}, kTR}, {{30, 60}, kBL}, {{90, 60}, kBR}};
    for (const auto& p : probes) {
      EXPECT_EQ(at(out, b->localToGlobal(p.local)), p.want) << c.name << " at " << p.local.x << "," << p.local.y;
    }
    // Just outside each corner: nothing drawn.
    for (const Point corner : {Point{-2, -2}, Point{122, -2}, Point{-2, 82}, Point{122, 82}}) {
      EXPECT_EQ(at(out, b->localToGlobal(corner)), 0xFF000000u) << c.name << " outside " << corner.x << "," << corner.y;
    }
  }
}

TEST_F(Render, ZoomOfOver1200StaysExactAtTheCentre) {
  // Every texel its own colour, or a checkerboard of single texels.
  const auto unique = [](int x, int y) {
    return 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) | (static_cast<uint32_t>(y & 0xFF) << 8) |
           static_cast<uint32_t>(((x >> 8) << 4) | (y >> 8));
  };
  const auto checker = [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u; };
  struct Case {
    const char* name;
    uint32_t (*colour)(int, int);
    double rotation;
    Point local;   // the point of the picture the screen zooms about
    uint32_t want;  // at the centre
  } cases[] = {
      {"on a texel's centre", +unique, 0, {320.5, 430.5}, unique(320, 430)},
      {"turned, on a texel's centre", +unique, 30, {400.5, 200.5}, unique(400, 200)},
      {"on a texel corner: the four mix", +checker, 0, {320, 430}, 0xFF7F7F7F},
  };
  for (const auto& c : cases) {
    runtime().resetForTest();
    auto data = std::make_shared<BitmapData>(640, 960);
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 640; ++x) data->setPixel32(x, y, c.colour(x, y));
    }
    auto screen = make<Sprite>();
    auto picture = make<Bitmap>(data);
    screen->addChild(picture);
    auto blob = make<Shape>();
    blob->addEllipse({c.local.x - 70, c.local.y - 50, 140, 100}, 0x80FFFFFF);
    blob->setVisible(false);
    screen->addChild(blob);  // a figure under the same zoom (its raster stays small)
    screen->setRotation(c.rotation);
    stage().addChild(screen);
    const Point centre = screen->localToGlobal(c.local);
    for (int i = 0; i < 122; ++i) {
      const Matrix m = screen->matrix()
                           .then(Matrix::translation(-centre.x, -centre.y))
                           .then(Matrix::scaling(1.06, 1.06))
                           .then(Matrix::translation(centre.x, centre.y));
      screen->setMatrix(m);
    }
    ASSERT_GT(screen->scaleX(), 1200) << c.name;
    draw();
    const uint32_t got = at(out, centre);
    EXPECT_NEAR(red(got), red(c.want), 1) << c.name;
    EXPECT_NEAR(green(got), green(c.want), 1) << c.name;
    EXPECT_NEAR(blue(got), blue(c.want), 1) << c.name;
    // Far from the centre, the texel there shows (a texel is over 1200 pixels wide).
    for (const Point p : {Point{5, 5}, Point{635, 955}}) {
      const Point l = picture->globalToLocal(p);
      const uint32_t texel = c.colour(static_cast<int>(std::floor(l.x)), static_cast<int>(std::floor(l.y)));
      EXPECT_NEAR(red(at(out, p)), red(texel), 128) << c.name << " at " << p.x << "," << p.y;
    }
    blob->setVisible(true);
    draw();  // the figure's raster at the largest scale step
    EXPECT_NE(at(out, centre), got) << c.name;
  }
}

TEST_F(Render, TexturesFollowBitmapChangesAndUnusedOnesAreDropped) {
  auto data = std::make_shared<BitmapData>(10, 10, 0xFFFF0000);
  auto b = make<Bitmap>(data);
  b->setPosition(5, 5);
  stage().addChild(b);
  draw();
  EXPECT_EQ(out.pixel(10, 10), 0xFFFF0000u);
  data->fillRect(0, 0, 10, 10, 0xFF0000FF);
  draw();
  EXPECT_EQ(out.pixel(10, 10), 0xFF0000FFu);
  EXPECT_EQ(out.context().cachedTextures(), 1u);

  b->removeFromParent();
  for (uint64_t i = 0; i < sdl::SdlDrawContext::kKeepFrames + 40; ++i) draw();
  EXPECT_EQ(out.context().cachedTextures(), 0u);
}

// Shapes of the same figures share one raster. A lone figure copies rows whose spans match
// the row above; the same figure beside an invisible one is covered row by row, and the two
// rasters agree byte for byte.
TEST_F(Render, ShapesOfTheSameFiguresShareOneRasterAndCopiedRowsMatchCoveredOnes) {
  const Rect box{0.5, 0.25, 301, 207};
  const std::vector<std::function<void(Shape&)>> figures = {
      [&](Shape& s) { s.addRect(box, 0xFFF8BBD0, 0xFFC2185B, 6); },
      [&](Shape& s) { s.addRoundRect(box, 24, 0xC0FFB74D, 0xFFEF6C00, 4); },
      [&](Shape& s) { s.addEllipse(box, 0xFFEF6C00, 0x80FFFFFF, 4); },
      [&](Shape& s) { s.addHeart(box, 0xFFEC407A); },
  };
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(i);
    Shape a, b, full;
    figures[i](a);
    figures[i](b);
    figures[i](full);
    full.addRect({box.x + 10, box.y + 10, 20, 20}, 0x00000000);
    const BitmapDataPtr shared = a.raster(1);
    EXPECT_EQ(b.raster(1), shared);
    const BitmapDataPtr covered = full.raster(1);
    ASSERT_NE(covered, shared);
    ASSERT_EQ(covered->width(), shared->width());
    ASSERT_EQ(covered->height(), shared->height());
    const std::size_t bytes = static_cast<std::size_t>(shared->width()) * static_cast<std::size_t>(shared->height()) * 4;
    EXPECT_TRUE(std::equal(shared->rgba(), shared->rgba() + bytes, covered->rgba()));
  }
}

// A lone rectangle is drawn without a raster, as its fill and the band of its outline; on
// whole pixels it looks as its raster would, under alpha and colour transforms too (to the
// rounding of the blend).
TEST_F(Render, ALoneRectangleDrawsAsItsRasterWould) {
  auto drawn = make<Shape>();
  drawn->addRect({0, 0, 120, 80}, 0xFFF8BBD0, 0x80C2185B, 6);
  auto pictured = make<Bitmap>(drawn->raster(1));
  for (auto* o : {static_cast<DisplayObject*>(drawn.get()), static_cast<DisplayObject*>(pictured.get())}) {
    o->setAlpha(0.6);
    o->setColorTransform(ColorTransform{0.5, 1, 1, 1, 40, 0, 0, 0});
  }
  drawn->setPosition(13, 21);
  pictured->setPosition(13 - 3, 300 - 3);  // the raster starts at the outline's outer edge
  stage().addChild(drawn);
  stage().addChild(pictured);
  draw();
  // The colours (the frame's own alpha shows nowhere: the output is opaque).
  for (int y = -6; y < 90; ++y) {
    for (int x = -6; x < 130; ++x) {
      const uint32_t a = out.pixel(13 + x, 21 + y), b = out.pixel(13 + x, 300 + y);
      ASSERT_NEAR(red(a), red(b), 1) << x << "," << y;
      ASSERT_NEAR(green(a), green(b), 1) << x << "," << y;
      ASSERT_NEAR(blue(a), blue(b), 1) << x << "," << y;
    }
  }
  EXPECT_EQ(drawn->raster(1)->width(), 126);
}

TEST_F(Render, DemoPngIsByteIdenticalAcrossRuns) {
  const TempDir dir;  // its own folder: test programs of other builds run beside this one
  std::vector<std::string> files;
  for (int run = 0; run < 2; ++run) {
    runtime().resetForTest();
    demo::DemoScene scene(stage());
    runtime().steps(37);
    // Press the button on the way: it darkens while held.
    const Point b = scene.button()->localToGlobal({140, 50});
    stage().pointerDown(b.x, b.y);
    sdl::HeadlessBackend png;
    png.render(stage());
    EXPECT_LT(red(png.pixel(static_cast<int>(b.x) - 60, static_cast<int>(b.y))), 0x39) << "pressed button is darker";
    const std::string file = (dir.path() / ("demo-" + std::to_string(run) + ".png")).string();
    ASSERT_TRUE(png.savePng(file));
    files.push_back(file);
    // The file reads back as the frame drawn.
    const BitmapDataPtr drawn = png.snapshot(), read = BitmapData::loadPng(file);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->width(), drawn->width());
    ASSERT_EQ(read->height(), drawn->height());
    const std::size_t bytes = static_cast<std::size_t>(drawn->width()) * static_cast<std::size_t>(drawn->height()) * 4;
    EXPECT_TRUE(std::equal(drawn->rgba(), drawn->rgba() + bytes, read->rgba()));
  }
  const auto bytes = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  const auto first = bytes(files[0]);
  EXPECT_GT(first.size(), 1000u);
  EXPECT_EQ(first, bytes(files[1]));
}

namespace {

// Content that counts how often the walk draws it.
class Counted : public DisplayObject {
 public:
  explicit Counted(Rect box) : box_(box) {}
  Rect contentBounds() const override { return box_; }
  void drawContent(DrawContext&, const DrawState&) override { ++draws; }
  int draws = 0;

 private:
  Rect box_;
};

// A context that shows the stage's own 640 x 960 and records the pictures it is given.
class Recorder : public DrawContext {
 public:
  void drawBitmap(const BitmapData& bitmap, const Rect&, const Matrix&, double, const ColorTransform&,
                  const Rect&) override {
    sizes.push_back({static_cast<double>(bitmap.width()), static_cast<double>(bitmap.height())});
  }
  Rect visibleArea() const override { return {0, 0, 640, 960}; }
  std::vector<Point> sizes;
};

}  // namespace

// What lies wholly outside the output is neither rasterised nor drawn, and what an opaque
// layer over the whole output hides is not drawn either.
TEST_F(Render, TheWalkSkipsWhatCannotShow) {
  struct Case {
    const char* what;
    Rect at;                       // the counted element, in stage coordinates
    std::function<void(Stage&)> cover;  // what is put above it
    bool drawn;
  } cases[] = {
      {"inside", {100, 100, 10, 10}, nullptr, true},
      {"touching the edge from inside", {635, 955, 10, 10}, nullptr, true},
      {"wholly left of the output", {-20, 100, 10, 10}, nullptr, false},
      {"wholly below the output", {100, 970, 10, 10}, nullptr, false},
      {"under an opaque cover", {100, 100, 10, 10}, [](Stage& s) { s.addChild(rect({-5, -5, 700, 1000}, 0xFF202020)); },
       false},
      {"under an outlined opaque cover", {100, 100, 10, 10},
       [](Stage& s) {
         auto r = make<Shape>();
         r->addRect({2, 2, 636, 956}, 0xFF202020, 0xFF000000, 4);
         s.addChild(r);
       },
       false},
      {"under a nearly opaque cover", {100, 100, 10, 10},
       [](Stage& s) {
         auto r = rect({0, 0, 640, 960}, 0xFF202020);
         r->setAlpha(0.99);
         s.addChild(r);
       },
       true},
      {"under a translucent fill", {100, 100, 10, 10}, [](Stage& s) { s.addChild(rect({0, 0, 640, 960}, 0xFE202020)); },
       true},
      {"under a cover one pixel short", {100, 100, 10, 10}, [](Stage& s) { s.addChild(rect({0, 0, 640, 959}, 0xFF202020)); },
       true},
      {"under a turned cover", {100, 100, 10, 10},
       [](Stage& s) {
         auto r = rect({-2000, -2000, 4000, 4000}, 0xFF202020);
         r->setRotation(1);
         s.addChild(r);
       },
       true},
      {"under a masked cover", {100, 100, 10, 10},
       [](Stage& s) {
         auto r = rect({0, 0, 640, 960}, 0xFF202020);
         auto m = rect({0, 0, 320, 960}, 0xFFFFFFFF);
         s.addChild(m);
         r->setMask(m);
         s.addChild(r);
       },
       true},
      {"over an opaque cover", {100, 100, 10, 10}, nullptr, true},
  };
  for (const auto& c : cases) {
    runtime().resetForTest();
    if (std::string(c.what) == "over an opaque cover") stage().addChild(rect({0, 0, 640, 960}, 0xFF202020));
    auto probe = make<Counted>(Rect{0, 0, c.at.width, c.at.height});
    probe->setPosition(c.at.x, c.at.y);
    stage().addChild(probe);
    if (c.cover) c.cover(stage());
    Recorder ctx;
    drawStage(stage(), ctx);
    EXPECT_EQ(probe->draws, c.drawn ? 1 : 0) << c.what;
  }
}

// A figure magnified far past the output is rasterised only where it shows, at the scale it
// shows at: the picture stays the output's size, and its edge lands where the figure's is.
TEST_F(Render, AMagnifiedFigureIsRasterisedOnlyWhereItShows) {
  auto disc = make<Shape>();
  disc->addEllipse({-50, -50, 100, 100}, 0xFFEC407A);
  // Scaled 400 times about a point 0.5 inside its right edge: the edge crosses the output
  // 200 pixels right of the centre, nearly straight.
  disc->setScale(400);
  disc->setPosition(320 - 400 * 49.5, 480);
  stage().addChild(rect({0, 0, 640, 960}, 0xFF203040));
  stage().addChild(disc);
  Recorder ctx;
  drawStage(stage(), ctx);
  ASSERT_EQ(ctx.sizes.size(), 2u);
  EXPECT_LE(ctx.sizes[1].x, 642);
  EXPECT_LE(ctx.sizes[1].y, 962);

  draw();
  EXPECT_EQ(out.pixel(300, 480), 0xFFEC407Au);
  EXPECT_EQ(out.pixel(518, 480), 0xFFEC407Au);
  EXPECT_EQ(out.pixel(522, 480), 0xFF203040u);
  // Far from the axis the edge has curved in: 400 * (50 - sqrt(50^2 - 1.2^2)) = 5.8 px at 480 px.
  EXPECT_EQ(out.pixel(512, 0), 0xFFEC407Au);
  EXPECT_EQ(out.pixel(516, 0), 0xFF203040u);
}

// Pictures of every shape decode to their pixels: one row, a single column, heights that do and
// do not divide into the encoder's strips, alpha and colours varying from row to row.
TEST(PngEncoding, PicturesOfEveryShapeDecodeToTheirPixels) {
  const struct {
    int width, height;
  } cases[] = {{1, 1}, {5, 1}, {1, 200}, {3, 63}, {7, 64}, {9, 65}, {33, 257}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    BitmapData picture(c.width, c.height);
    uint8_t* p = picture.rgbaMutable();
    for (int i = 0; i < c.width * c.height * 4; ++i) p[i] = static_cast<uint8_t>(i * 37 + i / 11);
    const std::vector<uint8_t> png = encodePng(picture);
    const BitmapDataPtr back = BitmapData::decodeImage(png.data(), png.size());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), c.width);
    ASSERT_EQ(back->height(), c.height);
    EXPECT_TRUE(std::equal(picture.rgba(), picture.rgba() + c.width * c.height * 4, back->rgba()));
  }
}
