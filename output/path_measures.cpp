#include "output/path_measures.h"

#include <algorithm>
#include <cmath>
#include <vector>

Point2D PathMinCorner(const CutPath& path) { return PathCorners(path).min; }

// Every point of the path is the end of one of its segments or the start of one. Each
// coordinate is taken as std::min or std::max of the corner so far and the point would take
// it: the point only where it compares below (above) the corner, so that a NaN corner stays.
CornerPair PathCorners(const CutPath& path) {
  if (path.empty()) return {kEmptyCorner, kEmptyCorner};
  Point2D lo = path.points().front();
  Point2D hi = lo;
  for (const Point2D& p : path.points()) {
    lo.x = p.x < lo.x ? p.x : lo.x;
    lo.y = p.y < lo.y ? p.y : lo.y;
    hi.x = hi.x < p.x ? p.x : hi.x;
    hi.y = hi.y < p.y ? p.y : hi.y;
  }
  return {lo, hi};
}

Point2D PathListMinCorner(const CutPathList& paths) {
  bool any = false;
  Point2D corner = kEmptyCorner;
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
    const Point2D c = PathMinCorner(path);
    if (!any) {
      corner = c;
      any = true;
    } else {
      corner.x = std::min(corner.x, c.x);
      corner.y = std::min(corner.y, c.y);
    }
  }
  return corner;
}

bool IsClosedPath(const CutPath& path) {
  // Walked on the points: inside a piece a segment starts on the very point where the one
  // before ends, and a value meets itself exactly when it is finite (an infinity or a NaN
  // fails JointEqual). Only a piece's start is compared with the end before it.
  if (path.empty()) return false;
  const std::vector<Point2D>& points = path.points();
  const Point2D& first = points.front();
  const Point2D& last = points.back();
  if (!JointEqual(first.x, last.x) || !JointEqual(first.y, last.y)) return false;
  // Per axis 0 while every inner point is finite, NaN from the first that is not; two sums
  // side by side, one for each axis.
  Point2D inner{};
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    inner.x += points[i].x - points[i].x;
    inner.y += points[i].y - points[i].y;
  }
  if (inner.x + inner.y != 0.0) return false;
  for (std::size_t j = 0; j < path.pieceStarts().size(); ++j) {
    const Point2D& start = points[path.PieceStartPoint(j)];
    const Point2D& end = points[path.PieceStartPoint(j) - 1];  // the end of the piece before
    if (!JointEqual(start.x, end.x) || !JointEqual(start.y, end.y)) return false;
  }
  return true;
}

CutPath ReversePath(CutPath path) {
  std::vector<LineSegment> segments;
  CopySegments(path, segments);
  std::reverse(segments.begin(), segments.end());
  for (LineSegment& s : segments) {
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
  }
  path.assign(segments);
  return path;
}
