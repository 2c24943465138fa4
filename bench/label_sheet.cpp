/*
 * Builds the benchmark label sheet in memory. Each label is a closed rounded rectangle of four
 * lines and four quarter-circle cubics, followed by its hole, a circle of four quarters. The
 * labels sit on a grid at a fixed pitch. Lines are cubics whose controls sit on their ends, so
 * every segment can be passed on as a cubic. The shuffle's fixed seed gives the same order on
 * every call.
 */
#include "label_sheet.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "plugin/units.h"

namespace {

constexpr double kWidth = Millimetres(50);
constexpr double kHeight = Millimetres(30);
constexpr double kCorner = Millimetres(3);
constexpr double kHoleRadius = Millimetres(2.5);
constexpr double kHoleTop = Millimetres(3);
// The pitch exceeds the label size by 5 mm each way, which leaves a 5 mm gap between neighbours.
constexpr double kPitchX = Millimetres(55);
constexpr double kPitchY = Millimetres(35);
constexpr double kKappa = 0.5522847498307936;  // cubic handle length of a quarter circle

CurveSegment Line(Point2D a, Point2D b) { return {a, a, b, b, 2, 0.0, {}, {}}; }

// A quarter arc about c from angle a0 (degrees, y down) sweeping 90 degrees in the given sense.
CurveSegment Quarter(Point2D c, double r, double a0, double sense) {
  const double a = a0 * 3.14159265358979323846 / 180.0;
  const double b = a + sense * 3.14159265358979323846 / 2;
  const Point2D p0{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  const Point2D p3{c.x + r * std::cos(b), c.y + r * std::sin(b)};
  // Unit tangents point in the sweep direction, and each control lies r * kKappa along one of them
  // from its end.
  const Point2D t0{-std::sin(a) * sense, std::cos(a) * sense};
  const Point2D t3{-std::sin(b) * sense, std::cos(b) * sense};
  return {p0,
          {p0.x + t0.x * r * kKappa, p0.y + t0.y * r * kKappa},
          {p3.x - t3.x * r * kKappa, p3.y - t3.y * r * kKappa},
          p3,
          2,
          0.0,
          {},
          {}};
}

CurvePath RoundedRectangle(double x, double y) {
  const double r = kCorner;
  const double w = kWidth;
  const double h = kHeight;
  // The outline starts at the top edge's left end and runs clockwise on screen. Each piece ends
  // where the next one starts, and the last quarter ends at (x + r, y), which closes the path.
  return {Line({x + r, y}, {x + w - r, y}),
          Quarter({x + w - r, y + r}, r, -90, 1),
          Line({x + w, y + r}, {x + w, y + h - r}),
          Quarter({x + w - r, y + h - r}, r, 0, 1),
          Line({x + w - r, y + h}, {x + r, y + h}),
          Quarter({x + r, y + h - r}, r, 90, 1),
          Line({x, y + h - r}, {x, y + r}),
          Quarter({x + r, y + r}, r, 180, 1)};
}

CurvePath Hole(double x, double y) {
  // The hole is centred across the label, with its top kHoleTop below the label's top edge. It
  // starts and ends at its lowest point (90 degrees, y down).
  const Point2D c{x + kWidth / 2, y + kHoleTop + kHoleRadius};
  return {Quarter(c, kHoleRadius, 90, 1), Quarter(c, kHoleRadius, 180, 1),
          Quarter(c, kHoleRadius, 270, 1), Quarter(c, kHoleRadius, 0, 1)};
}

}  // namespace

CurvePathList LabelSheet(std::size_t count, bool shuffled) {
  // For 1000 labels the square root is 31.6, so there are 32 columns and 32 rows, the last row
  // holding 8 labels. A count of zero gives zero columns, but the loop then never divides.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  CurvePathList sheet;
  sheet.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = 0.5 + static_cast<double>(i % columns) * kPitchX;
    const double y = 0.5 + static_cast<double>(i / columns) * kPitchY;
    sheet.push_back(RoundedRectangle(x, y));
    sheet.push_back(Hole(x, y));
  }
  if (shuffled) std::shuffle(sheet.begin(), sheet.end(), std::mt19937(12345));
  return sheet;
}
