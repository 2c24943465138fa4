#include <algorithm>
#include <cmath>

#include "output/path_geometry.h"
#include "output/path_measures.h"
#include "output/path_ordering.h"

namespace {

bool SegmentHolds(const LineSegment& s, const Point2D& p) {
  return std::min(s.x1, s.x2) <= p.x && p.x <= std::max(s.x1, s.x2) && std::min(s.y1, s.y2) <= p.y &&
         p.y <= std::max(s.y1, s.y2) &&
         std::fabs((s.y2 - s.y1) * (p.x - s.x1) - (s.x2 - s.x1) * (p.y - s.y1)) < 1e-6;
}

}  // namespace

CutPathList RotateClosedPathStarts(CutPathList paths) {
  for (CutPath& path : paths) path = StartClosedPathAtCentreLine(std::move(path));
  return paths;
}

CutPath StartClosedPathAtCentreLine(CutPath path) {
  if (!IsClosedPath(path)) return path;
  const Point2D lo = PathMinCorner(path);
  const Point2D hi = PathMaxCorner(path);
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
  return RotatePathToPoint(std::move(path), start);
}

CutPath RotatePathToPoint(CutPath path, Point2D p) {
  if (!IsClosedPath(path)) return path;
  const auto holder =
      std::find_if(path.begin(), path.end(), [&p](const LineSegment& s) { return SegmentHolds(s, p); });
  if (holder == path.end()) return path;

  const bool splits = !(holder->x1 == p.x && holder->y1 == p.y && holder->x2 == p.x && holder->y2 == p.y);
  LineSegment lead = *holder;  // start -> p, cut last
  std::rotate(path.begin(), holder, path.end());
  if (splits) {
    path.front().x1 = p.x;
    path.front().y1 = p.y;
    lead.x2 = p.x;
    lead.y2 = p.y;
    path.push_back(std::move(lead));
  }
  return path;
}

CutPathList OrientOpenPaths(CutPathList paths) {
  const LineSegment* lastEnd = nullptr;  // last segment of the last path with segments
  for (CutPath& path : paths) {
    if (path.empty()) continue;
    if (lastEnd != nullptr && !IsClosedPath(path)) {
      const Point2D previousEnd{lastEnd->x2, lastEnd->y2};
      const double dEnd = PointDistance({path.back().x2, path.back().y2}, previousEnd);
      const double dStart = PointDistance({path.front().x1, path.front().y1}, previousEnd);
      if (dEnd < dStart) path = ReversePath(std::move(path));
    }
    lastEnd = &path.back();
  }
  return paths;
}
