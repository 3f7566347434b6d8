#pragma once

#include <string>

#include "platform/DisplayObject.h"
#include "platform/Geometry.h"

// Small stateless helpers every screen uses.
class MyUtil {
 public:
  // A uniformly drawn whole number from lo to hi, both included.
  static int xGetRandom(int lo, int hi);
  // Every occurrence of `find` replaced; an empty `find` leaves the text unchanged.
  static std::string xReplace(const std::string& source, const std::string& find, const std::string& replacement);
  // Without the leading and trailing runs of spaces, line feeds and carriage returns.
  static std::string trim(const std::string& text);
  // Digits 0 to 9 as full-width digits.
  static std::string Han2Zen(const std::string& text);
  // Opens an http or https address in the system browser; failures are swallowed.
  static void webOpen(const std::string& url);
  static void _review();
  // The element's position summed over its clip ancestors (scale and rotation ignored).
  static pf::Point localToStage(const pf::DisplayObject& element);
  // The stage position of the element's origin through every transform.
  static pf::Point getGlobalPoint(const pf::DisplayObject& element);
};

class Utility {
 public:
  static double _abs2pt(double a, double b) { return a < b ? b - a : a - b; }
};
