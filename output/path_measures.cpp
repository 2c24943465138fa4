#include "output/path_measures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

bool RelativelyEqual(double a, double b, double factor) {
  return std::min(std::fabs(a), std::fabs(b)) >= std::fabs(a - b) * factor;
}

// The corner that `extreme` (std::min or std::max of three values) picks over all end points.
template <typename Extreme>
Point2D PathCorner(const CutPath& path, Extreme extreme) {
  if (path.empty()) return kEmptyCorner;
  Point2D corner{path.front().x1, path.front().y1};
  for (const LineSegment& s : path) {
    corner.x = extreme({corner.x, s.x1, s.x2});
    corner.y = extreme({corner.y, s.y1, s.y2});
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

bool NearlyEqual(double a, double b) { return RelativelyEqual(a, b, 1e12); }

bool ExactlyEqual(double a, double b) { return a == b; }

bool JointEqual(double a, double b) { return RelativelyEqual(a, b, 1e6); }

bool SegmentsJoin(const LineSegment& a, const LineSegment& b) {
  return JointEqual(b.x1, a.x2) && JointEqual(b.y1, a.y2);
}

bool IsClosedPath(const CutPath& path) {
  if (path.empty()) return false;
  if (!JointEqual(path.front().x1, path.back().x2) || !JointEqual(path.front().y1, path.back().y2)) {
    return false;
  }
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (!SegmentsJoin(path[i - 1], path[i])) return false;
  }
  return true;
}

CutPath ReversePath(CutPath path) {
  std::reverse(path.begin(), path.end());
  for (LineSegment& s : path) {
    std::swap(s.x1, s.x2);
    std::swap(s.y1, s.y2);
  }
  return path;
}
