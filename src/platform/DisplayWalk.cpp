#include "platform/DisplayWalk.h"

#include "platform/Stage.h"

namespace pf {

void drawTree(DisplayObject& obj, DrawContext& ctx, const DrawState& parent) {
  if (!obj.visible() || obj.isMask()) return;
  DrawState s;
  s.alpha = parent.alpha * obj.alpha();
  if (!(s.alpha > 0)) return;  // alpha multiplies down: nothing below can show
  s.toStage = obj.matrix().then(parent.toStage);
  s.color = obj.colorTransform().then(parent.color);
  s.clip = parent.clip;
  if (const auto& m = obj.mask()) s.clip = s.clip.intersection(m->getBounds(nullptr));
  if (s.clip.isEmpty()) return;

  obj.drawContent(ctx, s);
  if (DisplayObjectContainer* c = obj.asContainer()) {
    for (int i = 0; i < c->numChildren(); ++i) drawTree(*c->getChildAt(i), ctx, s);
  }
}

void drawStage(Stage& stage, DrawContext& ctx) {
  DrawState base;
  base.clip = kUnclipped;
  drawTree(stage, ctx, base);
}

}  // namespace pf
