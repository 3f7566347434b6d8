#pragma once

#include "platform/DisplayObject.h"

namespace pf {

class Stage;

// Draws the tree in painter's order: transforms compound down the tree, alpha multiplies,
// colour transforms concatenate, masks intersect into a clip rectangle. Hidden elements,
// mask elements and subtrees with nothing left to show are skipped.
void drawTree(DisplayObject& root, DrawContext& ctx, const DrawState& base);
// The tree, then the stage's overlays in their order.
void drawStage(Stage& stage, DrawContext& ctx);

// Stage-space bounds of what drawing the tree shows of `obj` and its subtree: the ancestors'
// visibility, transparency and masks count as they do for drawing. Empty when nothing of it
// shows.
Rect drawnBounds(DisplayObject& obj);

// The clip of the whole drawing: large enough for any margin, small enough to stay exact.
inline constexpr Rect kUnclipped{-1e7, -1e7, 2e7, 2e7};

}  // namespace pf
