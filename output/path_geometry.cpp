#include "output/path_geometry.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kFullTurn = 360.0;

// A value that equals 360 to a relative 1e-12 is the same direction as 0.
double WrapFullTurn(double a) {
  if (std::fmin(std::fabs(a), kFullTurn) >= std::fabs(a - kFullTurn) * 1e12) return 0.0;
  return a;
}

// The turn from one direction to another, at least 0 and below 360.
double TurnBetween(double fromDirection, double toDirection) {
  double d = toDirection - fromDirection;
  if (d < 0.0) d += kFullTurn;
  return WrapFullTurn(d);
}

}  // namespace

double SegmentDirection(const LineSegment& s) {
  const double dx = s.x2 - s.x1;
  const double dy = s.y2 - s.y1;
  double a = std::atan2(-dy, dx) * kFullTurn / (2.0 * std::numbers::pi);
  if (a < 0.0) a += kFullTurn;
  return WrapFullTurn(a);
}

double TurnAngle(const LineSegment& a, const LineSegment& b) {
  return TurnBetween(SegmentDirection(a), SegmentDirection(b));
}

double PointDistance(const Point2D& p, const Point2D& q) {
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

LineSegment ExtendSegment(LineSegment s, double d) {
  const double length = SegmentLength(s);
  if (!GivesDirection(length)) return s;
  const double ux = (s.x2 - s.x1) * d / length;
  const double uy = (s.y2 - s.y1) * d / length;
  s.x1 -= ux;
  s.y1 -= uy;
  s.x2 += ux;
  s.y2 += uy;
  return s;
}

CutPath ArcPolyline(const LineSegment& a, const LineSegment& b, std::int32_t n) {
  const Point2D aEnd{a.x2, a.y2};
  const Point2D bStart{b.x1, b.y1};
  const Point2D midpoint{(aEnd.x + bStart.x) * 0.5, (aEnd.y + bStart.y) * 0.5};

  // Turn about the crossing of the two lines when it is nearer than the gap to be bridged;
  // parallel lines, or a crossing far away, turn about the middle of the gap.
  Point2D centre = midpoint;
  const double det = (b.x1 - b.x2) * (a.y2 - a.y1) - (b.y1 - b.y2) * (a.x2 - a.x1);
  if (det != 0.0 && std::isfinite(det)) {
    const double s = ((a.x1 - b.x1) * (b.y1 - b.y2) - (a.y1 - b.y1) * (b.x1 - b.x2)) / det;
    const Point2D crossing{a.x1 + s * (a.x2 - a.x1), a.y1 + s * (a.y2 - a.y1)};
    if (PointDistance(aEnd, crossing) < PointDistance(aEnd, bStart)) centre = crossing;
  }

  // The arc turns with the path and takes the shorter way round.
  const double turn = TurnAngle(a, b);
  const double sweep = turn < 180.0 ? -turn : kFullTurn - turn;

  CutPath arc;
  arc.reserve(static_cast<std::size_t>(n));
  Point2D from = aEnd;
  for (std::int32_t i = 1; i <= n; ++i) {
    Point2D to = bStart;
    if (i < n) {
      const double phi = i * (sweep / n) * std::numbers::pi / 180.0;
      const double rx = aEnd.x - centre.x;
      const double ry = aEnd.y - centre.y;
      to = {centre.x + std::cos(phi) * rx - std::sin(phi) * ry,
            centre.y + std::sin(phi) * rx + std::cos(phi) * ry};
    }
    arc.push_back({from.x, from.y, to.x, to.y});
    from = to;
  }
  return arc;
}
