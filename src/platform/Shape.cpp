#include "platform/Shape.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// The heart is the union of two circles and a triangle-like lower part, in a unit box
// (0..1 both ways, point at (0.5, 1)).
bool unitHeartContains(double u, double v) {
  const double r = 0.25;
  const double cy = 0.3;
  if (std::hypot(u - 0.25, v - cy) <= r || std::hypot(u - 0.75, v - cy) <= r) return true;
  if (v < cy || v > 1) return false;
  // Below the circles' centres the sides run straight from the circles' outer tangents to the point.
  const double t = (v - cy) / (1 - cy);
  const double half = 0.5 * (1 - t);
  return std::abs(u - 0.5) <= half;
}

bool roundRectContains(const Rect& b, double radius, Point p) {
  if (!b.contains(p.x, p.y)) return false;
  const double r = std::clamp(radius, 0.0, std::min(b.width, b.height) / 2);
  const double cx = std::clamp(p.x, b.x + r, b.right() - r);
  const double cy = std::clamp(p.y, b.y + r, b.bottom() - r);
  return std::hypot(p.x - cx, p.y - cy) <= r;
}

}  // namespace

Shape::Shape() = default;

void Shape::clear() {
  figures_.clear();
  rasterCache_.clear();
}

void Shape::addRect(const Rect& box, uint32_t fill, uint32_t line, double lineWidth) {
  figures_.push_back({Kind::Rect, box, 0, fill, line, lineWidth});
  rasterCache_.clear();
}

void Shape::addRoundRect(const Rect& box, double radius, uint32_t fill, uint32_t line, double lineWidth) {
  figures_.push_back({Kind::RoundRect, box, radius, fill, line, lineWidth});
  rasterCache_.clear();
}

void Shape::addEllipse(const Rect& box, uint32_t fill, uint32_t line, double lineWidth) {
  figures_.push_back({Kind::Ellipse, box, 0, fill, line, lineWidth});
  rasterCache_.clear();
}

void Shape::addHeart(const Rect& box, uint32_t fill, uint32_t line, double lineWidth) {
  figures_.push_back({Kind::Heart, box, 0, fill, line, lineWidth});
  rasterCache_.clear();
}

Rect Shape::contentBounds() const {
  Rect r;
  for (const auto& f : figures_) {
    const double pad = (f.line >> 24) ? f.lineWidth / 2 : 0;
    r = r.united({f.box.x - pad, f.box.y - pad, f.box.width + 2 * pad, f.box.height + 2 * pad});
  }
  return r;
}

bool Shape::figureContains(const Figure& f, Point p) {
  const Rect& b = f.box;
  if (b.isEmpty()) return false;
  switch (f.kind) {
    case Kind::Rect:
      return b.contains(p.x, p.y);
    case Kind::RoundRect:
      return roundRectContains(b, f.radius, p);
    case Kind::Ellipse: {
      const double u = (p.x - (b.x + b.width / 2)) / (b.width / 2);
      const double v = (p.y - (b.y + b.height / 2)) / (b.height / 2);
      return u * u + v * v <= 1;
    }
    case Kind::Heart:
      return unitHeartContains((p.x - b.x) / b.width, (p.y - b.y) / b.height);
  }
  return false;
}

bool Shape::hitContent(Point local) const {
  // A figure whose fill and outline are both fully transparent is not drawn, so not hit.
  return std::any_of(figures_.begin(), figures_.end(), [&](const Figure& f) {
    return ((f.fill >> 24) != 0 || (f.line >> 24) != 0) && figureContains(f, local);
  });
}

}  // namespace pf
