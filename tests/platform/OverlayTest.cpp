// Stage overlays: their layers, one that takes every pointer event, one that hides all beneath.
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/Bitmap.h"
#include "platform/DisplayWalk.h"
#include "platform/Shape.h"

using namespace pf;

namespace {

// Draws one picture over `box`, takes presses inside it and records what it got.
class Panel : public StageOverlay {
 public:
  Panel(std::string name, Rect box, bool opaque) : name_(std::move(name)), box_(box) {
    // One colour throughout, with alpha 0xFF or 0x80, so a single pixel tells whether the whole
    // picture is opaque.
    picture_ = std::make_shared<BitmapData>(4, 4, opaque ? 0xFF102030 : 0x80102030);
  }
  void drawOverlay(DrawContext& ctx) override {
    // Stretches the 4 x 4 picture over the box. For the box {0, 860, 640, 100} the scale is 160
    // across and 25 down, and the offset puts the corner at 0, 860.
    ctx.drawBitmap(*picture_, {0, 0, 4, 4}, Matrix{box_.width / 4, 0, 0, box_.height / 4, box_.x, box_.y}, 1,
                   ColorTransform{}, ctx.visibleArea());
  }
  bool overlayPress(Point p) override {
    // Returning false declines the press and leaves it for whatever lies beneath. With takesAll
    // set, the box no longer matters.
    if (!takesAll && !box_.contains(p.x, p.y)) return false;
    got.push_back("press");
    return true;
  }
  void overlayMove(Point) override { got.push_back("move"); }
  void overlayRelease(Point) override { got.push_back("release"); }
  void overlayCancel() override {}
  bool overlayTakesAll() const override { return takesAll; }
  bool overlayCoversOpaquely(const Rect& area) override {
    // The intersection equals the area just when the box contains all of it. For an output of 640
    // x 960, a box of 640 x 900 gives a shorter intersection and the answer is false.
    return picture_->getPixel32(0, 0) >> 24 == 0xFF && box_.intersection(area) == area;
  }

  bool takesAll = false;
  std::vector<std::string> got;
  // The tests compare this address with those a Recorder kept, to tell which panel was drawn.
  const BitmapData* picture() const { return picture_.get(); }

 private:
  std::string name_;
  Rect box_;
  BitmapDataPtr picture_;
};

// Records the bitmaps drawn, in order.
class Recorder : public DrawContext {
 public:
  void drawBitmap(const BitmapData& b, const Rect&, const Matrix&, double, const ColorTransform&, const Rect&) override {
    // Keeps the address alone, so the bitmaps must outlive the comparison.
    drawn.push_back(&b);
  }
  Rect visibleArea() const override { return {0, 0, 640, 960}; }
  std::vector<const BitmapData*> drawn;
};

}  // namespace

class Overlays : public PlayerTest {};

TEST_F(Overlays, AHigherLayerStaysOnTopTakesPressesFirstAndMayTakeEveryEvent) {
  auto player = std::make_shared<Panel>("player", Rect{0, 0, 640, 960}, false);
  auto page = std::make_shared<Panel>("page", Rect{0, 860, 640, 100}, false);
  stage().addOverlay(player, Stage::kNativeLayer);
  stage().addOverlay(page);  // added later, in the lower layer
  // The list runs from bottom to top: the layer counts before the order of adding.
  EXPECT_EQ(stage().overlays(), (std::vector<std::shared_ptr<StageOverlay>>{page, player}));

  auto tree = make<Sprite>();
  auto area = make<Shape>();
  // Fills the stage, so that a pointer event the overlays leave alone finds a target inside the
  // tree.
  area->addRect({0, 0, 640, 960}, 0xFF00FF00);
  tree->addChild(area);
  stage().addChild(tree);
  int treeMoves = 0;
  Listener l = tree->addEventListener(MouseEvent::MOUSE_MOVE, [&](Event&) { ++treeMoves; });

  stage().pointerDown(320, 900);  // inside both: the player's
  stage().pointerUp(320, 900);
  EXPECT_EQ(player->got, (std::vector<std::string>{"press", "release"}));
  EXPECT_TRUE(page->got.empty());
  stage().pointerMove(100, 100);  // a hover goes to the tree ...
  EXPECT_EQ(treeMoves, 1);
  player->takesAll = true;  // ... unless the top overlay takes everything
  player->got.clear();
  // The move is the telling step. The player's box covers 5, 5 as well, so it would take the press
  // below even without takesAll.
  stage().pointerMove(110, 100);
  stage().pointerDown(5, 5);
  stage().pointerUp(5, 5);
  EXPECT_EQ(treeMoves, 1);
  EXPECT_EQ(player->got, (std::vector<std::string>{"move", "press", "release"}));
}

TEST_F(Overlays, AnOpaqueOverlayOverTheOutputHidesTheTreeAndTheOverlaysBeneath) {
  auto backdrop = make<Bitmap>(std::make_shared<BitmapData>(640, 960, 0xFF203040));
  stage().addChild(backdrop);
  auto page = std::make_shared<Panel>("page", Rect{0, 860, 640, 100}, true);
  // Reaches from -100 to 740 across and from -100 to 1060 down, so it overlaps the output on all
  // sides and still counts as covering it.
  auto player = std::make_shared<Panel>("player", Rect{-100, -100, 840, 1160}, true);
  auto badge = std::make_shared<Panel>("badge", Rect{0, 0, 50, 50}, false);
  stage().addOverlay(page);
  stage().addOverlay(player, Stage::kNativeLayer);
  stage().addOverlay(badge, Stage::kNativeLayer);
  Recorder out;
  drawStage(stage(), out);
  // The backdrop and the page lie beneath the player and are skipped. The badge shares the
  // player's layer but was added later, so it lies above and is drawn.
  EXPECT_EQ(out.drawn, (std::vector<const BitmapData*>{player->picture(), badge->picture()}));

  // Not covering the whole output (or not opaque), it hides nothing.
  stage().removeOverlay(player.get());
  // Opaque, but it ends at 900 and leaves the last 60 rows of the output open.
  auto partial = std::make_shared<Panel>("partial", Rect{0, 0, 640, 900}, true);
  stage().addOverlay(partial, Stage::kNativeLayer);
  Recorder again;
  drawStage(stage(), again);
  // The backdrop, the page, the badge and the partial panel, with the backdrop at the bottom and
  // so drawn first.
  EXPECT_EQ(again.drawn.size(), 4u);
  EXPECT_EQ(again.drawn.front(), backdrop->bitmapData().get());
}
