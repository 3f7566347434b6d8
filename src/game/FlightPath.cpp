#include "game/FlightPath.h"

#include "core/MyUtil.h"
#include "core/Tables.h"

namespace {
// Across this distance S and E count as one above the other, and the curve bows out instead.
constexpr double kNearAcross = 50;
constexpr double kBow = 100;
constexpr double kStep = 0.05;
}  // namespace

FlightPath FlightPath::between(pf::Point s, pf::Point e) { return between(s, e, MyUtil::xGetRandom(1, 100) % 2); }

FlightPath FlightPath::between(pf::Point s, pf::Point e, int side) {
  FlightPath path;
  const bool near = Utility::_abs2pt(s.x, e.x) < kNearAcross;
  const double midY = (s.y + e.y) / 2;
  if (side == 0) {
    path.control = {near ? e.x - kBow : e.x, midY - (midY - s.y) / 2};
  } else {
    path.control = {near ? s.x + kBow : s.x, midY + (midY - s.y) / 2};
  }
  // Steps of 0.05 until t reaches 1: twenty of them in double precision.
  double t = 0;
  int n = 0;
  do {
    t += kStep;
    path.points[static_cast<std::size_t>(n++)] = Tables::QuadraticBezPoint(s, path.control, e, t);
  } while (static_cast<int>(t) != 1 && n < kPoints);
  return path;
}
