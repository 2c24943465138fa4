/*
 * Builds the simulated host's plane geometry: axis-aligned boxes that grow one point or box at a
 * time, rotation and scaling transforms about a given point, and the tight bounding box of a cubic
 * Bezier. The cubic box combines the curve's two end points with the points where the derivative
 * of x or y vanishes inside the curve.
 */
#include "hostsim/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hostsim {

void Box::Add(Point p) {
  // The first point sets all four edges; without the empty flag a fresh box would wrongly take in
  // the origin.
  if (empty) {
    left = right = p.x;
    bottom = top = p.y;
    empty = false;
    return;
  }
  left = std::min(left, p.x);
  right = std::max(right, p.x);
  bottom = std::min(bottom, p.y);
  top = std::max(top, p.y);
}

void Box::Add(const Box& other) {
  if (other.empty) return;
  // Two opposite corners are enough to cover the whole other box.
  Add(Point{other.left, other.bottom});
  Add(Point{other.right, other.top});
}

Affine Affine::Rotation(double degrees, Point center) {
  const double r = degrees * std::numbers::pi / 180.0;
  double cs = std::cos(r), sn = std::sin(r);
  // Quarter turns land exactly, so rotated boxes keep exact sizes.
  const double quarter = degrees / 90.0;
  // std::cos at a right angle gives a tiny non-zero value, so whole quarter turns use exact
  // values; 270 and -90 both reduce to q = 3, giving cos 0 and sin -1.
  if (quarter == std::round(quarter)) {
    const long q = ((static_cast<long>(quarter) % 4) + 4) % 4;
    const double cosTable[] = {1, 0, -1, 0}, sinTable[] = {0, 1, 0, -1};
    cs = cosTable[q];
    sn = sinTable[q];
  }
  Affine t{cs, sn, -sn, cs, 0, 0};
  // The translation is chosen so that the centre maps onto itself: Apply(center) = moved + (center
  // - moved).
  const Point moved = t.ApplyLinear(center);
  t.e = center.x - moved.x;
  t.f = center.y - moved.y;
  return t;
}

Affine Affine::Scaling(double sx, double sy, Point fixed) {
  return {sx, 0, 0, sy, fixed.x - sx * fixed.x, fixed.y - sy * fixed.y};
}

namespace {
// Roots in (0, 1) of the derivative of one coordinate of a cubic.
void AddExtrema(std::vector<double>& ts, double p0, double p1, double p2, double p3) {
  // These are the derivative's coefficients divided by 3, so B'(t)/3 = a t^2 + b t + c.
  const double a = -p0 + 3 * p1 - 3 * p2 + p3;
  const double b = 2 * (p0 - 2 * p1 + p2);
  const double c = p1 - p0;
  auto keep = [&](double t) {
    if (t > 0 && t < 1) ts.push_back(t);
  };
  const double scale = std::max({std::abs(a), std::abs(b), std::abs(c)});
  if (scale == 0) return;
  // When a is negligible beside the other coefficients, the root comes from the linear equation,
  // which avoids dividing by a nearly zero a.
  if (std::abs(a) <= 1e-12 * scale) {
    if (b != 0) keep(-c / b);
    return;
  }
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  keep((-b + root) / (2 * a));
  keep((-b - root) / (2 * a));
}

Point CubicAt(double t, Point p0, Point p1, Point p2, Point p3) {
  const double u = 1 - t;
  return (u * u * u) * p0 + (3 * u * u * t) * p1 + (3 * u * t * t) * p2 + (t * t * t) * p3;
}
}  // namespace

void AddCubicToBox(Box& box, Point p0, Point p1, Point p2, Point p3) {
  box.Add(p0);
  box.Add(p3);
  std::vector<double> ts;
  AddExtrema(ts, p0.x, p1.x, p2.x, p3.x);
  AddExtrema(ts, p0.y, p1.y, p2.y, p3.y);
  // At most four interior values (two per coordinate) are added, alongside the two end points.
  for (double t : ts) box.Add(CubicAt(t, p0, p1, p2, p3));
}

}  // namespace hostsim
