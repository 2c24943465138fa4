#include <algorithm>
#include <cmath>
#include <vector>

#include "output/path_geometry.h"
#include "output/path_measures.h"
#include "output/path_ordering.h"

namespace {

bool SegmentHolds(const LineSegment& s, const Point2D& p) {
  return std::min(s.x1, s.x2) <= p.x && p.x <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= p.y &&
         p.y <= std::max(s.y1, s.y2) &&
         std::fabs((s.y2 - s.y1) * (p.x - s.x1) - (s.x2 - s.x1) * (p.y - s.y1)) < 1e-6;
}

using Segments = std::vector<LineSegment>;

// The rotation, on the path's segments copied into work.
void RotateToPoint(CutPath& path, Point2D p, Segments& work) {
  CopySegments(path, work);
  const auto holder = std::find_if(work.begin(), work.end(), [&p](const LineSegment& s) { return SegmentHolds(s, p); });
  if (holder == work.end()) return;

  const bool splits = !(holder->x1 == p.x && holder->y1 == p.y && holder->x2 == p.x && holder->y2 == p.y);
  LineSegment lead = *holder;  // start -> p, cut last
  std::rotate(work.begin(), holder, work.end());
  if (splits) {
    work.front().x1 = p.x;
    work.front().y1 = p.y;
    lead.x2 = p.x;
    lead.y2 = p.y;
    work.push_back(lead);
  }
  path.assign(work);
}

// The start on the centre line, for a path known to be closed.
Point2D CentreLineStart(const CutPath& path) {
  const auto [lo, hi] = PathCorners(path);
  const Point2D centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};

  Point2D start{path.front().x1, path.front().y1};
  double best = centre.y;
  for (const LineSegment& s : path) {
    if (!(std::min(s.x1, s.x2) <= centre.x && centre.x <= std::max(s.x1, s.x2))) continue;
    if (s.x2 == s.x1) continue;  // lies along the centre line: no single crossing
    const double t = std::fabs((centre.x - s.x1) / (s.x2 - s.x1));
    const Point2D p{s.x1 + (s.x2 - s.x1) * t, s.y1 + (s.y2 - s.y1) * t};
    if (p.y >= best) {
      start = p;
      best = p.y;
    }
  }
  return start;
}

}  // namespace

CutPathList RotateClosedPathStarts(CutPathList paths) {
  Segments work;
  for (CutPath& path : paths) {
    if (IsClosedPath(path)) RotateToPoint(path, CentreLineStart(path), work);
  }
  return paths;
}

CutPath StartClosedPathAtCentreLine(CutPath path) {
  Segments work;
  if (IsClosedPath(path)) RotateToPoint(path, CentreLineStart(path), work);
  return path;
}

CutPath RotatePathToPoint(CutPath path, Point2D p) {
  Segments work;
  if (IsClosedPath(path)) RotateToPoint(path, p, work);
  return path;
}

CutPathList OrientOpenPaths(CutPathList paths) {
  bool any = false;     // a path with segments came before
  Point2D previousEnd;  // the end of the last one
  for (CutPath& path : paths) {
    if (path.empty()) continue;
    if (any && !IsClosedPath(path)) {
      const double dEnd = PointDistance({path.back().x2, path.back().y2}, previousEnd);
      const double dStart = PointDistance({path.front().x1, path.front().y1}, previousEnd);
      if (dEnd < dStart) path = ReversePath(std::move(path));
    }
    previousEnd = {path.back().x2, path.back().y2};
    any = true;
  }
  return paths;
}
