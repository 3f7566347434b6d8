#pragma once

namespace pf {

// Per-channel multiplier and offset: c' = c * multiplier + offset (offsets in 0..255 units).
// An element's alpha is a separate property; alphaMultiplier here is kept for completeness.
struct ColorTransform {
  double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
  double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

  // b < 0 darkens (multipliers 1 + b); b >= 0 lightens towards white (1 - b, offsets 255 b).
  static ColorTransform brightness(double b) {
    ColorTransform t;
    if (b < 0) {
      t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 + b;
    } else {
      t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - b;
      t.redOffset = t.greenOffset = t.blueOffset = 255 * b;
    }
    return t;
  }

  // The transform that applies *this first, then `outer` (a parent's transform).
  ColorTransform then(const ColorTransform& outer) const {
    ColorTransform r;
    r.redMultiplier = redMultiplier * outer.redMultiplier;
    r.greenMultiplier = greenMultiplier * outer.greenMultiplier;
    r.blueMultiplier = blueMultiplier * outer.blueMultiplier;
    r.alphaMultiplier = alphaMultiplier * outer.alphaMultiplier;
    r.redOffset = redOffset * outer.redMultiplier + outer.redOffset;
    r.greenOffset = greenOffset * outer.greenMultiplier + outer.greenOffset;
    r.blueOffset = blueOffset * outer.blueMultiplier + outer.blueOffset;
    r.alphaOffset = alphaOffset * outer.alphaMultiplier + outer.alphaOffset;
    return r;
  }

  bool isIdentity() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
           redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
  }
  bool hasOffset() const { return redOffset != 0 || greenOffset != 0 || blueOffset != 0; }

  friend bool operator==(const ColorTransform&, const ColorTransform&) = default;
};

}  // namespace pf
