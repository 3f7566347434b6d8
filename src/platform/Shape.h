#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DisplayObject.h"

namespace pf {

// Filled vector figures: what placeholders and hit rectangles need. Colours are 0xAARRGGBB.
class Shape : public DisplayObject {
 public:
  enum class Kind { Rect, RoundRect, Ellipse, Heart };
  struct Figure {
    Kind kind = Kind::Rect;
    Rect box;               // local bounds of the figure
    double radius = 0;      // corner radius of a rounded rectangle
    uint32_t fill = 0xFFFFFFFF;
    uint32_t line = 0;      // outline colour (alpha 0: none)
    double lineWidth = 0;
  };

  Shape();
  void clear();
  void addRect(const Rect& box, uint32_t fill, uint32_t line = 0, double lineWidth = 0);
  void addRoundRect(const Rect& box, double radius, uint32_t fill, uint32_t line = 0, double lineWidth = 0);
  void addEllipse(const Rect& box, uint32_t fill, uint32_t line = 0, double lineWidth = 0);
  // A heart whose point is at the bottom centre of `box`.
  void addHeart(const Rect& box, uint32_t fill, uint32_t line = 0, double lineWidth = 0);
  const std::vector<Figure>& figures() const { return figures_; }

  Rect contentBounds() const override;
  // Exact figure geometry, so transparent parts outside a figure are never hit.
  bool hitContent(Point local) const override;
  void drawContent(DrawContext& ctx, const DrawState& state) override;
  // A lone opaque rectangle, not turned, drawn opaque over the whole area.
  bool coversOpaquely(const DrawState& state, const Rect& area) const override;

  // Rasterised figures at `scale` device pixels per local unit (cached per scale step).
  BitmapDataPtr raster(double scale) const;
  // The figures over `area` (local units) in a w x h picture: the part of a shape magnified
  // far past what the screen shows (kept while the same part shows at the same size).
  BitmapDataPtr rasterPart(const Rect& area, int w, int h) const;

  static bool figureContains(const Figure& f, Point p);

 private:
  std::vector<Figure> figures_;
  mutable std::map<int, BitmapDataPtr> rasterCache_;  // by scale step
  mutable Rect partArea_;
  mutable BitmapDataPtr part_;
};

}  // namespace pf
