#pragma once
// Small measures on cut paths that the ordering, offset, strip and plot steps share.
#include <span>

#include "output/path_records.h"

// Corners over the start and end points of all segments; the empty corner without segments.
Point2D PathMinCorner(const CutPath& path);
Point2D PathMaxCorner(const CutPath& path);
Point2D PathListMinCorner(const CutPathList& paths);

// Equal to a relative 1e-12: min(|a|, |b|) >= |a - b| * 1e12. A value equals 0 only when it is 0.
bool NearlyEqual(double a, double b);
// The same double: a start a last bit away from the previous end is another point.
bool ExactlyEqual(double a, double b);
// Equal to a relative 1e-6: the test for joints and for a path's return to its start.
bool JointEqual(double a, double b);
// True when b starts where a ends, both coordinates equal to a relative 1e-6.
bool SegmentsJoin(const LineSegment& a, const LineSegment& b);

// A path is closed when it has segments, every joint meets and its end returns to its start.
bool IsClosedPath(const CutPath& path);
// The same for a path's segments taken out to be reworked.
bool IsClosedRun(std::span<const LineSegment> segments);
// The segments in reverse order, each run backwards; the style is kept as it is.
CutPath ReversePath(CutPath path);
