#pragma once
// Plain geometry values of the simulated host: page inches, y up.
#include <vector>

namespace hostsim {

inline constexpr double kMillimetresPerInch = 25.4;

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(double k, Point p) { return {k * p.x, k * p.y}; }

// An axis-aligned box; empty until a point is added.
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool empty = true;

  void Add(Point p);
  void Add(const Box& other);
  double Width() const { return empty ? 0 : right - left; }
  double Height() const { return empty ? 0 : top - bottom; }
  Point Center() const { return {(left + right) / 2, (bottom + top) / 2}; }
  Point TopLeft() const { return {left, top}; }
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point Apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The linear part only: for direction vectors.
  Point ApplyLinear(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  static Affine Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // Counter-clockwise by degrees about a centre.
  static Affine Rotation(double degrees, Point center);
  // Scales by (sx, sy) keeping `fixed` in place.
  static Affine Scaling(double sx, double sy, Point fixed);
};

// The exact box of a cubic Bezier: its ends plus the extrema of each coordinate inside (0, 1).
void AddCubicToBox(Box& box, Point p0, Point p1, Point p2, Point p3);

}  // namespace hostsim
