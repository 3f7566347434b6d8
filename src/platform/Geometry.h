#pragma once

#include <algorithm>
#include <cmath>

namespace pf {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Axis-aligned rectangle; width or height <= 0 is empty.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool isEmpty() const { return !(width > 0) || !(height > 0); }
  bool contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  Rect intersection(const Rect& o) const {
    const double l = std::max(x, o.x), t = std::max(y, o.y);
    const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (!(r > l) || !(b > t)) return {};
    return {l, t, r - l, b - t};
  }
  // Union that ignores empty operands.
  Rect united(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    const double l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// 2D affine matrix in the (a b c d tx ty) layout: x' = a x + c y + tx, y' = b x + d y + ty.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Point applyVector(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }

  // The matrix that applies *this first, then `next`.
  Matrix then(const Matrix& next) const {
    return {a * next.a + b * next.c,   a * next.b + b * next.d,
            c * next.a + d * next.c,   c * next.b + d * next.d,
            tx * next.a + ty * next.c + next.tx, tx * next.b + ty * next.d + next.ty};
  }
  double determinant() const { return a * d - b * c; }
  bool invertible() const {
    const double det = determinant();
    return std::isfinite(det) && det != 0;
  }
  // Identity when singular, so callers never divide by zero.
  Matrix inverted() const {
    const double det = determinant();
    if (!std::isfinite(det) || det == 0) return {};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  // Bounding box of a transformed rectangle.
  Rect applyRect(const Rect& r) const {
    if (r.isEmpty()) return {};
    const Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                        apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
      l = std::min(l, q.x);
      t = std::min(t, q.y);
      rr = std::max(rr, q.x);
      bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace pf
