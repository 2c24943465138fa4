#pragma once
// Pure geometry on the path records: directions and turns in degrees (counted anticlockwise as
// seen on the page, y growing downwards), moving and lengthening segments, corner arcs and the
// cubic's point at a parameter.
#include <cmath>
#include <cstdint>
#include <limits>

#include "output/path_records.h"

// Direction of s in degrees, at least 0 and below 360; a zero-length segment has direction 0.
double SegmentDirection(const LineSegment& s);
// Turn from a's direction to b's, at least 0 and below 360: 90 is a left turn on the page.
double TurnAngle(const LineSegment& a, const LineSegment& b);
// True only when b's direction is within about 26.6 degrees of a's (|cross| <= dot / 2), so
// that TurnAngle(a, b) is below 30 or at least 330; false says nothing. Found without measuring
// angles, for the many small turns of a flattened curve. With finite products and a normal dot
// product the rounding is below 1e-15 of |a| |b|, far inside the 3.4 degrees to 30.
inline bool TurnsSlightly(const LineSegment& a, const LineSegment& b) {
  const double ax = a.x2 - a.x1;
  const double ay = a.y2 - a.y1;
  const double bx = b.x2 - b.x1;
  const double by = b.y2 - b.y1;
  const double dot = ax * bx + ay * by;
  const double cross = ax * by - ay * bx;
  // An overflowed product makes dot or cross infinite or not a number: the test then fails.
  return dot >= 1e-290 && dot <= 1.7e308 && std::fabs(cross) <= 0.5 * dot;
}
double PointDistance(const Point2D& p, const Point2D& q);
inline double SquaredLength(const LineSegment& s) {
  return (s.x2 - s.x1) * (s.x2 - s.x1) + (s.y2 - s.y1) * (s.y2 - s.y1);
}
inline double SegmentLength(const LineSegment& s) { return std::sqrt(SquaredLength(s)); }
// True when a segment of this length has a usable direction: the length is finite and positive.
inline bool GivesDirection(double length) { return std::isfinite(length) && length > 0.0; }
// GivesDirection(SegmentLength(s)) without the root: the root of a sum of squares is positive
// and finite exactly when the sum is (that of the least subnormal is 2^-537).
inline bool HasDirection(const LineSegment& s) {
  const double squared = SquaredLength(s);
  return squared > 0.0 && squared <= std::numeric_limits<double>::max();
}

// s moved by d along its own direction (negative d moves it backwards). A segment without a
// direction comes back unchanged, so no value that is not a number can come out. Inline: the
// tool offsets shift every segment.
inline LineSegment ShiftSegment(LineSegment s, double d) {
  const double length = SegmentLength(s);
  if (!GivesDirection(length)) return s;
  const double ux = (s.x2 - s.x1) * d / length;
  const double uy = (s.y2 - s.y1) * d / length;
  s.x1 += ux;
  s.y1 += uy;
  s.x2 += ux;
  s.y2 += uy;
  return s;
}

// s lengthened by d at each end (negative d shortens it); unchanged without a direction.
LineSegment ExtendSegment(LineSegment s, double d);
// n segments from a's end point around the corner to b's start point, in a path of the default
// style: the path they join gives them its own. n is at least 2.
CutPath ArcPolyline(const LineSegment& a, const LineSegment& b, std::int32_t n);
// The point of c at parameter t (de Casteljau); t is not clamped. Inline: the flattening asks
// for two points a step.
inline Point2D Lerp(const Point2D& p, const Point2D& q, double t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}
inline Point2D BezierPoint(const CurveSegment& c, double t) {
  const Point2D a = Lerp(c.start, c.control1, t);
  const Point2D b = Lerp(c.control1, c.control2, t);
  const Point2D d = Lerp(c.control2, c.end, t);
  const Point2D e = Lerp(a, b, t);
  const Point2D f = Lerp(b, d, t);
  return Lerp(e, f, t);
}
