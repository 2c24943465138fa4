#pragma once
// Small measures on cut paths that the ordering, offset, strip and plot steps share.
#include <algorithm>
#include <cmath>

#include "output/path_records.h"

// Corners over the start and end points of all segments; the empty corner without segments.
Point2D PathMinCorner(const CutPath& path);
// Both corners in one walk over the points, for the steps that need the path's box.
struct CornerPair {
  Point2D min;
  Point2D max;
};
CornerPair PathCorners(const CutPath& path);
Point2D PathListMinCorner(const CutPathList& paths);

// Equal to a relative factor: min(|a|, |b|) >= |a - b| * factor. Inline: the chain asks it of
// every joint.
inline bool RelativelyEqual(double a, double b, double factor) {
  return std::min(std::fabs(a), std::fabs(b)) >= std::fabs(a - b) * factor;
}
// Equal to a relative 1e-12. A value equals 0 only when it is 0.
inline bool NearlyEqual(double a, double b) { return RelativelyEqual(a, b, 1e12); }
// The same double: a start a last bit away from the previous end is another point.
inline bool ExactlyEqual(double a, double b) { return a == b; }
// Equal to a relative 1e-6: the test for joints and for a path's return to its start.
inline bool JointEqual(double a, double b) { return RelativelyEqual(a, b, 1e6); }
// True when b starts where a ends, both coordinates equal to a relative 1e-6.
inline bool SegmentsJoin(const LineSegment& a, const LineSegment& b) {
  return JointEqual(b.x1, a.x2) && JointEqual(b.y1, a.y2);
}

// A path is closed when it has segments, every joint meets and its end returns to its start.
bool IsClosedPath(const CutPath& path);
// The segments in reverse order, each run backwards; the style is kept as it is.
CutPath ReversePath(CutPath path);
