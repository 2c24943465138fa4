#pragma once
// Steps of the flattening walk that are sure to keep the chord going, told without their
// points. Most steps of a walk at a fine step size keep it, and each would cost two points of
// the curve and a distance.
//
// For the chord from B(s) to B(s + h) and any u between, the distance of B(u) from the chord's
// line is at most h²/8 · max|B''| (the error of linear interpolation), and the chord is at least
// h·|B'(s)| - h²/2 · max|B''| long (Taylor). The bound answers yes only when the first is at
// most 0.89 of the tolerance and the second at least 1.01 of it. The walk's points carry
// rounding errors under 2^-44 of the largest coordinate, which is at most 2^-20 of the
// tolerance here; with the chord that long they move the computed distance by less than 2^-16
// of it, and 0.9 stays far below 1 - 2^-40, ChordTolerance's margin: its squares, normal
// for chords that long with the tolerance in 2^-200..2^200, decide "within". The bounds
// themselves are computed with pads well above their own rounding, so every yes is certain; a
// no only means the walk decides the step as before.
#include <algorithm>
#include <cmath>

#include "output/chord_tolerance.h"
#include "output/path_geometry.h"
#include "output/path_records.h"

class ChordDeviationBound {
 public:
  ChordDeviationBound(const CurveSegment& c, double tolerance) {
    if (!(tolerance >= ChordTolerance::kLowestTolerance && tolerance <= ChordTolerance::kHighestTolerance)) return;
    const double largest = tolerance * kCoordinateRoom;
    for (const Point2D& p : {c.start, c.control1, c.control2, c.end}) {
      if (!(std::fabs(p.x) <= largest && std::fabs(p.y) <= largest)) return;  // NaN too
      coordinatePad_ = std::max({coordinatePad_, std::fabs(p.x), std::fabs(p.y)});
    }
    coordinatePad_ *= kRoundingPad;
    toControl1_ = {c.control1.x - c.start.x, c.control1.y - c.start.y};
    toControl2_ = {c.control2.x - c.control1.x, c.control2.y - c.control1.y};
    toEnd_ = {c.end.x - c.control2.x, c.end.y - c.control2.y};
    // B'' runs linearly between its ends, so its largest length is at one of them. A square
    // that underflows belongs to a length far below the pad whenever a chord can reach its
    // floor (the coordinates are then above 2^-204).
    const double atStart = PointDistance(toControl1_, toControl2_);
    const double atEnd = PointDistance(toControl2_, toEnd_);
    curvature_ = 6.0 * (std::max(atStart, atEnd) + coordinatePad_);
    chordFloor_ = 1.01 * tolerance;
    // The longest span whose midpoint stays within 0.89 of the tolerance; a step never spans 1.
    longest_ = std::min(std::sqrt(0.89 * tolerance / (curvature_ * 0.125)), 1.0);
    usable_ = true;
  }

  // The chord from now on starts at B(s): the spans it keeps are those from the shortest that
  // is surely long enough to the longest, as far as both ends are surely long enough (the
  // lower bound of the chord's length is a concave parabola in the span, so it stays above
  // the floor between two spans that are).
  void StartChordAt(double s) {
    shortest_ = INFINITY;
    if (!usable_) return;
    // B'(s) / 3 by de Casteljau on the differences; its larger coordinate is never above its
    // length.
    const Point2D a = Lerp(toControl1_, toControl2_, s);
    const Point2D b = Lerp(toControl2_, toEnd_, s);
    const Point2D v = Lerp(a, b, s);
    speedFloor_ = 3.0 * (std::max(std::fabs(v.x), std::fabs(v.y)) - coordinatePad_);
    const double discriminant = speedFloor_ * speedFloor_ - 2.0 * curvature_ * chordFloor_;
    if (!(speedFloor_ > 0.0 && discriminant >= 0.0)) return;
    // The smaller root of the parabola, in the form without cancellation, a little raised.
    const double shortest = 2.0 * chordFloor_ / (speedFloor_ + std::sqrt(discriminant)) * (1.0 + 0x1p-40);
    // The checks take each end a little outward, so that a span's own rounding stays inside.
    if (shortest <= longest_ && ChordFloor(shortest * (1.0 - 0x1p-50)) >= chordFloor_ &&
        ChordFloor(longest_ * (1.0 + 0x1p-50)) >= chordFloor_) {
      shortest_ = shortest;
    }
  }

  // Whether the step whose chord spans h of the parameter from the chord's start certainly
  // keeps the chord going.
  bool KeepsChord(double h) const { return h >= shortest_ && h <= longest_; }

 private:
  static constexpr double kCoordinateRoom = 0x1p24;
  static constexpr double kRoundingPad = 0x1p-44;

  // No chord that spans h from the chord's start is shorter.
  double ChordFloor(double h) const { return h * speedFloor_ - h * h * (curvature_ * 0.5); }

  bool usable_ = false;
  Point2D toControl1_, toControl2_, toEnd_;
  double coordinatePad_ = 0.0;
  double curvature_ = 0.0;  // never below |B''|
  double chordFloor_ = 0.0;
  double longest_ = 0.0;
  double speedFloor_ = 0.0;  // never above |B'| at the chord's start
  double shortest_ = INFINITY;
};
