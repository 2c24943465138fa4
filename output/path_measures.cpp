#include "output/path_measures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace {

// The corner that `extreme` (std::min or std::max of three values) picks over all end points;
// every point of the path is the end of one of its segments or the start of one.
template <typename Extreme>
Point2D PathCorner(const CutPath& path, Extreme extreme) {
  if (path.empty()) return kEmptyCorner;
  Point2D corner = path.points().front();
  for (const Point2D& p : path.points()) {
    corner.x = extreme({corner.x, p.x});
    corner.y = extreme({corner.y, p.y});
  }
  return corner;
}

}  // namespace

Point2D PathMinCorner(const CutPath& path) {
  return PathCorner(path, [](std::initializer_list<double> v) { return std::min(v); });
}

Point2D PathMaxCorner(const CutPath& path) {
  return PathCorner(path, [](std::initializer_list<double> v) { return std::max(v); });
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

namespace {

template <typename Segments>
bool ClosedRun(const Segments& path) {
  if (path.empty()) return false;
  const LineSegment first = path.front();
  const LineSegment last = path.back();
  if (!JointEqual(first.x1, last.x2) || !JointEqual(first.y1, last.y2)) return false;
  LineSegment previous = first;
  for (auto s = std::next(path.begin()); s != path.end(); ++s) {
    const LineSegment current = *s;
    if (!SegmentsJoin(previous, current)) return false;
    previous = current;
  }
  return true;
}

}  // namespace

bool IsClosedPath(const CutPath& path) { return ClosedRun(path); }
bool IsClosedRun(std::span<const LineSegment> segments) { return ClosedRun(segments); }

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
