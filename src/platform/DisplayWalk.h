#pragma once

#include <cstdint>
#include <vector>

#include "platform/DisplayObject.h"

namespace pf {

class Stage;

// Draws the tree in painter's order: transforms compound down the tree, alpha multiplies,
// colour transforms concatenate, masks intersect into a clip rectangle. Hidden elements,
// mask elements and subtrees with nothing left to show are skipped, and so is the content of
// an element that lies wholly outside the clip (the output's visible area and the masks).
void drawTree(DisplayObject& root, DrawContext& ctx, const DrawState& base);
// The tree within the output's visible area, from the last opaque layer over all of it on
// (what such a layer hides is not drawn), then the stage's overlays in their order. An
// overlay that covers the whole visible area opaquely hides the tree and the overlays beneath
// it, which are then not drawn.
void drawStage(Stage& stage, DrawContext& ctx);
// Whether some element of the tree, walked from `base`, paints every point of `area` opaquely.
bool treeCoversOpaquely(DisplayObject& root, const DrawState& base, const Rect& area);

// Stage-space bounds of what drawing the tree shows of `obj` and its subtree: the ancestors'
// visibility, transparency and masks count as they do for drawing. Empty when nothing of it
// shows.
Rect drawnBounds(DisplayObject& obj);

// One frame's drawing as the walk hands it to a back end: every quad in painter's order, with
// the bitmap it shows (its identity and version), the part, where (the matrix), how (alpha
// and colour transform) and inside which clip. Whatever changes on screen (a transform, alpha,
// visibility, colour, a text, a bitmap replaced or modified, children added, removed or
// reordered, masks) changes the list, and a change that shows nothing (inside a hidden
// subtree) does not; so a window that shows one frame need not draw the next if the two
// lists are equal.
//
// The quads point at the bitmaps the tree holds: replay a list before the tree changes.
class DrawList final : public DrawContext {
 public:
  explicit DrawList(double deviceScale = 1) : deviceScale_(deviceScale) {}

  // Records the stage's drawing for an output that shows `visible` of the stage plane
  // (stage coordinates), replacing what was held.
  void record(Stage& stage, double deviceScale, const Rect& visible = kUnclipped);
  // Draws the recorded quads into a back end.
  void replay(DrawContext& ctx) const;
  std::size_t size() const { return quads_.size(); }
  bool operator==(const DrawList& other) const {
    return deviceScale_ == other.deviceScale_ && visible_ == other.visible_ && quads_ == other.quads_;
  }

  void drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                  const ColorTransform& color, const Rect& clip) override;
  double deviceScale() const override { return deviceScale_; }
  Rect visibleArea() const override { return visible_; }

 private:
  struct Quad {
    const BitmapData* bitmap;
    uint64_t id;
    uint64_t version;
    Rect src;
    Matrix toStage;
    double alpha;
    ColorTransform color;
    Rect clip;
    bool operator==(const Quad& o) const {
      return id == o.id && version == o.version && src == o.src && toStage == o.toStage && alpha == o.alpha &&
             color == o.color && clip == o.clip;
    }
  };
  double deviceScale_;
  Rect visible_ = kUnclipped;
  std::vector<Quad> quads_;
};

}  // namespace pf
