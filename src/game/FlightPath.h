#pragma once

#include <array>

#include "platform/Geometry.h"

// The curve every heart of the room flies along, from where it starts (S) to where it goes (E):
// a quadratic Bezier curve sampled at 20 points, its control point on a side drawn anew for
// each flight. Built once when a flight starts; each step of the flight reads the next point.
struct FlightPath {
  static constexpr int kPoints = 20;

  // Draws the side (a whole number from 1 to 100, modulo 2) and builds the path.
  static FlightPath between(pf::Point s, pf::Point e);
  // The path on side 0 or 1. Side 0 bends toward E's column (100 left of E when S and E are
  // less than 50 apart across) a quarter of the way down; side 1 toward S's column (100 right
  // of S when that close) three quarters of the way.
  static FlightPath between(pf::Point s, pf::Point e, int side);

  pf::Point control;
  // Points 1 to 20 (index 0 to 19): one step of t = 0.05 apart, the first one step from S, the
  // last at E.
  std::array<pf::Point, kPoints> points{};
};
