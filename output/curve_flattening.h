#pragma once
// Curve segments into straight chords: a straight segment stays one line, a cubic becomes
// chords grown step by step while the curve's midpoint stays within the tolerance of them.
#include "output/chord_tolerance.h"
#include "output/path_records.h"

// The parameter steps an edition accepts, both ends included.
struct FlattenStepRange {
  double lowest;
  double highest;
};
inline constexpr FlattenStepRange kFirstEditionStepRange{0.005, 0.05};
inline constexpr FlattenStepRange kSecondEditionStepRange{0.01, 0.1};

// The chords of c from its start to its end, in a path with c's pen and dash data. A step
// outside the accepted range gives a path without segments.
CutPath FlattenCurves(const CurveSegment& c, double step, double tolerance,
                      FlattenStepRange accepted = kFirstEditionStepRange);

// One curve path after another into a cut path of its own: the chords of its segments in
// order, in storage of their own with room for the few segments that the later steps add, and
// the style of its first segment (a shape's segments share their outline).
class CurvePathFlattener {
 public:
  CurvePathFlattener(double step, double tolerance, FlattenStepRange accepted);
  CutPath operator()(const CurvePath& curve);

 private:
  double step_;
  ChordTolerance tolerance_;
  FlattenStepRange accepted_;
  CutPath scratch_;  // the chords of the path in hand, kept for the next path's use
};

// One cut path per curve path, in order, each holding its segments' chords in order; a path
// without segments stays as an empty cut path.
CutPathList FlattenCurvePaths(const CurvePathList& curves, double step, double tolerance,
                              FlattenStepRange accepted = kFirstEditionStepRange);
