#include "platform/DisplayWalk.h"

#include <vector>

#include "platform/Bitmap.h"
#include "platform/Stage.h"

namespace pf {

namespace {

// The walk of drawTree: calls `visit(obj, state)` for every element whose content may show, in
// painter's order.
template <class Visit>
void walk(DisplayObject& obj, const DrawState& parent, Visit& visit) {
  if (!obj.visible() || obj.isMask()) return;
  DrawState s;
  s.alpha = parent.alpha * obj.alpha();
  if (!(s.alpha > 0)) return;  // alpha multiplies down: nothing below can show
  s.toStage = obj.matrix().then(parent.toStage);
  s.color = obj.colorTransform().then(parent.color);
  s.clip = parent.clip;
  if (const auto& m = obj.mask()) s.clip = s.clip.intersection(m->getBounds(nullptr));
  if (s.clip.isEmpty()) return;

  // Content wholly outside the clip is never seen: it is neither rasterised nor drawn.
  const Rect own = obj.contentBounds();
  if (own.isEmpty() || !s.toStage.applyRect(own).intersection(s.clip).isEmpty()) visit(obj, s);
  if (DisplayObjectContainer* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) walk(*c->getChildAt(i), s, visit);
  }
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

}  // namespace

void drawTree(DisplayObject& root, DrawContext& ctx, const DrawState& base) {
  auto draw = [&](DisplayObject& obj, const DrawState& s) { obj.drawContent(ctx, s); };
  walk(root, base, draw);
}

bool treeCoversOpaquely(DisplayObject& root, const DrawState& base, const Rect& area) {
  bool covers = false;
  auto find = [&](DisplayObject& obj, const DrawState& s) {
    if (inside(area, s.clip) && obj.coversOpaquely(s, area)) covers = true;
  };
  walk(root, base, find);
  return covers;
}

void drawStage(Stage& stage, DrawContext& ctx) {
  DrawState base;
  base.clip = kUnclipped.intersection(ctx.visibleArea());
  // The topmost overlay that hides everything beneath it: neither the tree nor the overlays
  // under it are drawn.
  const auto overlays = stage.overlays();
  std::size_t first = 0;
  bool treeHidden = false;
  for (std::size_t i = overlays.size(); i-- > 0;) {
    if (overlays[i]->overlayCoversOpaquely(base.clip)) {
      first = i;
      treeHidden = true;
      break;
    }
  }
  if (!treeHidden) {
    // What an opaque layer over the whole output hides is not drawn: find the last such layer,
    // then draw from it on.
    long count = 0, cover = 0;
    auto find = [&](DisplayObject& obj, const DrawState& s) {
      if (inside(base.clip, s.clip) && obj.coversOpaquely(s, base.clip)) cover = count;
      ++count;
    };
    walk(stage, base, find);
    count = 0;
    auto draw = [&](DisplayObject& obj, const DrawState& s) {
      if (count++ >= cover) obj.drawContent(ctx, s);
    };
    walk(stage, base, draw);
  }
  for (std::size_t i = first; i < overlays.size(); ++i) overlays[i]->drawOverlay(ctx);
}

void DrawList::record(Stage& stage, double deviceScale, const Rect& visible) {
  deviceScale_ = deviceScale;
  visible_ = visible;
  quads_.clear();
  drawStage(stage, *this);
}

void DrawList::replay(DrawContext& ctx) const {
  for (const Quad& q : quads_) ctx.drawBitmap(*q.bitmap, q.src, q.toStage, q.alpha, q.color, q.clip);
}

void DrawList::drawBitmap(const BitmapData& bitmap, const Rect& src, const Matrix& toStage, double alpha,
                          const ColorTransform& color, const Rect& clip) {
  quads_.push_back({&bitmap, bitmap.id(), bitmap.version(), src, toStage, alpha, color, clip});
}

namespace {

// Records where the walk draws instead of drawing.
class BoundsRecorder : public DrawContext {
 public:
  void drawBitmap(const BitmapData&, const Rect& src, const Matrix& toStage, double, const ColorTransform&,
                  const Rect& clip) override {
    bounds = bounds.united(toStage.applyRect(src).intersection(clip));
  }
  Rect bounds;
};

}  // namespace

Rect drawnBounds(DisplayObject& obj) {
  std::vector<DisplayObject*> ancestors;  // the root first
  for (DisplayObject* p = obj.parent(); p; p = p->parent()) ancestors.insert(ancestors.begin(), p);
  // The state the walk reaches `obj` with, as drawTree builds it on the way down.
  DrawState s;
  s.clip = kUnclipped;
  for (DisplayObject* a : ancestors) {
    if (!a->visible() || a->isMask()) return {};
    s.alpha *= a->alpha();
    s.toStage = a->matrix().then(s.toStage);
    s.color = a->colorTransform().then(s.color);
    if (const auto& m = a->mask()) s.clip = s.clip.intersection(m->getBounds(nullptr));
  }
  if (!(s.alpha > 0) || s.clip.isEmpty()) return {};
  BoundsRecorder recorder;
  drawTree(obj, recorder, s);
  return recorder.bounds;
}

}  // namespace pf
