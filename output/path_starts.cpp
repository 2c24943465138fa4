#include <algorithm>
#include <cmath>
#include <span>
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

// The rotation, built in scratch from whole runs of the path's points and copied into the
// path's own storage.
void RotateToPoint(CutPath& path, Point2D p, CutPath& rotated) {
  // The first segment that holds p: its piece, the piece's number and the segment's place in it.
  std::span<const Point2D> holderPiece;
  std::size_t holderNumber = 0;
  std::size_t at = 0;
  std::size_t number = 0;
  path.ForEachPiece([&](std::span<const Point2D> piece) {
    for (std::size_t i = 0; holderPiece.empty() && i + 1 < piece.size(); ++i) {
      if (SegmentHolds({piece[i].x, piece[i].y, piece[i + 1].x, piece[i + 1].y}, p)) {
        holderPiece = piece;
        holderNumber = number;
        at = i;
      }
    }
    ++number;
  });
  if (holderPiece.empty()) return;

  const Point2D& start = holderPiece[at];
  const Point2D& end = holderPiece[at + 1];
  const bool splits = !(start.x == p.x && start.y == p.y && end.x == p.x && end.y == p.y);
  rotated.clear();
  rotated.push_back({splits ? p.x : start.x, splits ? p.y : start.y, end.x, end.y});
  rotated.AppendPiece(holderPiece.subspan(at + 1));
  // The pieces after the holder's, then those before it, then its own up to the holder.
  number = 0;
  path.ForEachPiece([&](std::span<const Point2D> piece) {
    if (number++ > holderNumber) rotated.AppendPiece(piece);
  });
  number = 0;
  path.ForEachPiece([&](std::span<const Point2D> piece) {
    if (number++ < holderNumber) rotated.AppendPiece(piece);
  });
  rotated.AppendPiece(holderPiece.first(at + 1));
  if (splits) rotated.push_back({start.x, start.y, p.x, p.y});  // start -> p, cut last
  path.assign(rotated);
}

// The start on the centre line, for a path known to be closed.
Point2D CentreLineStart(const CutPath& path) {
  const auto [lo, hi] = PathCorners(path);
  const Point2D centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};

  Point2D start{path.front().x1, path.front().y1};
  double best = centre.y;
  path.ForEachSegment([&](const LineSegment& s) {
    if (!(std::min(s.x1, s.x2) <= centre.x && centre.x <= std::max(s.x1, s.x2))) return;
    if (s.x2 == s.x1) return;  // lies along the centre line: no single crossing
    const double t = std::fabs((centre.x - s.x1) / (s.x2 - s.x1));
    const Point2D p{s.x1 + (s.x2 - s.x1) * t, s.y1 + (s.y2 - s.y1) * t};
    if (p.y >= best) {
      start = p;
      best = p.y;
    }
  });
  return start;
}

}  // namespace

CutPathList RotateClosedPathStarts(CutPathList paths) {
  CutPath rotated;
  for (CutPath& path : paths) {
    if (IsClosedPath(path)) RotateToPoint(path, CentreLineStart(path), rotated);
  }
  return paths;
}

CutPath StartClosedPathAtCentreLine(CutPath path) {
  CutPath rotated;
  if (IsClosedPath(path)) RotateToPoint(path, CentreLineStart(path), rotated);
  return path;
}

CutPath RotatePathToPoint(CutPath path, Point2D p) {
  CutPath rotated;
  if (IsClosedPath(path)) RotateToPoint(path, p, rotated);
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
