#include "output/path_cleanup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <span>

#include "output/path_geometry.h"
#include "output/path_measures.h"
#include "output/plot_units.h"

namespace {

bool IsFinite(const LineSegment& s) {
  return std::isfinite(s.x1) && std::isfinite(s.y1) && std::isfinite(s.x2) && std::isfinite(s.y2);
}

// Both ends in the same plotter unit (out of range counts as the lowest unit).
bool WithinOnePlotterUnit(const LineSegment& s) {
  return TruncatedPlotUnits(s.x1) == TruncatedPlotUnits(s.x2) && TruncatedPlotUnits(s.y1) == TruncatedPlotUnits(s.y2);
}

bool Dropped(const LineSegment& s) { return !IsFinite(s) || WithinOnePlotterUnit(s); }

// A point's plotter units, and whether both its coordinates are finite.
struct PointUnits {
  bool finite;
  std::int32_t x;
  std::int32_t y;
};

PointUnits UnitsOf(const Point2D& p) {
  return {std::isfinite(p.x) && std::isfinite(p.y), TruncatedPlotUnits(p.x), TruncatedPlotUnits(p.y)};
}

// Whether any segment is Dropped, each point's units worked out once: inside a piece a segment
// starts on the point where the one before ends.
bool DropsAny(const CutPath& path) {
  bool drops = false;
  path.ForEachPiece([&drops](std::span<const Point2D> piece) {
    if (drops) return;
    PointUnits previous = UnitsOf(piece[0]);
    for (std::size_t i = 1; i < piece.size(); ++i) {
      const PointUnits current = UnitsOf(piece[i]);
      if (!previous.finite || !current.finite || (previous.x == current.x && previous.y == current.y)) {
        drops = true;
        return;
      }
      previous = current;
    }
  });
  return drops;
}

using Segments = std::vector<LineSegment>;

// Whether the segments that the rule keeps, as they are, reach one plotter unit in all. The sum
// only grows (an infinity stays one), so it may stop there.
bool KeepsAPlotterUnit(const Segments& path) {
  double length = 0.0;
  for (const LineSegment& s : path) {
    if (IsFinite(s) && !WithinOnePlotterUnit(s)) length += SegmentLength(s);
    if (length >= kPlotterUnit) return true;
  }
  return false;
}

// Compacts the path's segments in place; closed says whether they are a closed path.
void RemoveZeroSegmentsOf(Segments& path, bool closed) {
  // A speck that keeps less than one plotter unit of length is not joined up into a ring of its
  // own: the overcut would walk round it again and again.
  if (!KeepsAPlotterUnit(path)) {
    std::erase_if(path, Dropped);
    return;
  }
  std::size_t kept = 0;
  // Whether the walk is still joined to the end of the last kept segment, through dropped ones.
  bool joinedToKept = false;
  bool droppedSinceKept = false;
  Point2D previousEnd{};  // end of the segment before, as it was
  for (std::size_t i = 0; i < path.size(); ++i) {
    LineSegment& s = path[i];
    const bool joinsPrevious = i > 0 && JointEqual(s.x1, previousEnd.x) && JointEqual(s.y1, previousEnd.y);
    previousEnd = {s.x2, s.y2};
    if (!IsFinite(s)) {
      joinedToKept = false;
      continue;
    }
    if (kept > 0 && droppedSinceKept && joinedToKept && joinsPrevious) {
      s.x1 = path[kept - 1].x2;
      s.y1 = path[kept - 1].y2;
    }
    if (WithinOnePlotterUnit(s)) {
      joinedToKept = joinedToKept && joinsPrevious;
      droppedSinceKept = true;
      continue;
    }
    if (kept != i) path[kept] = std::move(s);
    ++kept;
    joinedToKept = true;
    droppedSinceKept = false;
  }
  path.erase(path.begin() + static_cast<std::ptrdiff_t>(kept), path.end());
  // A closed path that lost a piece at its start or end closes on its first kept segment. Its
  // kept segments are joined (a kept start after dropped ones was moved onto the end before
  // it), so only its ends can have parted.
  if (closed) {
    while (!path.empty() && !SegmentsJoin(path.back(), path.front())) {
      path.front().x1 = path.back().x2;
      path.front().y1 = path.back().y2;
      if (!WithinOnePlotterUnit(path.front())) break;
      path.erase(path.begin());
    }
  }
}

struct DashPattern {
  const DashSequence& dashes;
  const DashSequence& gaps;
  double unit = 0.0;
};

bool CanAdvance(const DashPattern& p) {
  if (p.dashes.size() != p.gaps.size() || !std::isfinite(p.unit) || !(p.unit > 0.0)) return false;
  std::int64_t cycle = 0;
  for (std::size_t i = 0; i < p.dashes.size(); ++i) {
    if (p.dashes[i] < 0 || p.gaps[i] < 0) return false;
    cycle += std::int64_t{p.dashes[i]} + p.gaps[i];
  }
  return static_cast<double>(cycle) * p.unit >= kPlotterUnit;
}

// Dashes along the whole path, zero-length ones included: they cost a step of the walk too.
// A path of infinite length gives an infinite count.
double DashCount(const CutPath& path, const DashPattern& p) {
  double cycle = 0.0;
  for (std::size_t i = 0; i < p.dashes.size(); ++i) cycle += static_cast<double>(p.dashes[i]) + p.gaps[i];
  double length = 0.0;
  for (const LineSegment& s : path) length += SegmentLength(s);
  return length / (cycle * p.unit) * static_cast<double>(p.dashes.size());
}

Point2D Along(const LineSegment& s, double fraction) {
  return {s.x1 + (s.x2 - s.x1) * fraction, s.y1 + (s.y2 - s.y1) * fraction};
}

bool MovesStart(const LineSegment& s, double fraction) {
  const Point2D cut = Along(s, fraction);
  return cut.x != s.x1 || cut.y != s.y1;
}

// The pattern runs on across segments and corners; a dash or gap that ends on a segment's end
// switches there.
CutPath DrawnPieces(const CutPath& path, const DashPattern& p) {
  CutPath out;
  out.style = path.style;
  const std::size_t k = p.dashes.size();
  bool drawing = true;
  std::size_t i = 0;
  double rest = p.dashes[0] * p.unit;
  for (LineSegment s : path) {
    // Switches in a row that left the start where it was. A remainder of a few ulps, or a zero
    // entry, switches on the spot and the walk goes on; only when a whole cycle of the pattern
    // cannot move a coordinate (far from the origin) does the rest of the segment count as the
    // current dash or gap instead of standing still.
    std::size_t standing = 0;
    while (true) {
      const double length = SegmentLength(s);
      if (!std::isfinite(length)) break;
      if (rest > length) {
        if (drawing) out.push_back(s);
        rest -= length;
        break;
      }
      bool endsHere = NearlyEqual(length, rest);
      if (!endsHere) {
        if (MovesStart(s, rest / length)) {
          standing = 0;
        } else if (++standing > 2 * k) {
          endsHere = true;
        }
      }
      if (drawing) {
        LineSegment piece = s;
        if (!endsHere) {
          const Point2D cut = Along(s, rest / length);
          piece.x2 = cut.x;
          piece.y2 = cut.y;
          s.x1 = cut.x;
          s.y1 = cut.y;
        }
        out.push_back(piece);  // a dash of length 0 is a dot
        rest = p.gaps[i] * p.unit;
      } else {
        if (!endsHere) {
          const Point2D cut = Along(s, rest / length);
          s.x1 = cut.x;
          s.y1 = cut.y;
        }
        i = (i + 1) % k;
        rest = p.dashes[i] * p.unit;
      }
      drawing = !drawing;
      if (endsHere) break;
    }
  }
  return out;
}

}  // namespace

CutPathList RemoveZeroSegments(CutPathList paths) {
  Segments work;
  for (CutPath& path : paths) {
    // A path that loses no segment stays as it is.
    if (!DropsAny(path)) continue;
    const bool closed = IsClosedPath(path);  // on the points, before they are taken out
    CopySegments(path, work);
    RemoveZeroSegmentsOf(work, closed);
    path.assign(work);
  }
  return paths;
}

CutPathList SplitDashedPaths(CutPathList paths) {
  for (CutPath& path : paths) {
    if (path.empty()) continue;
    const PathStyle& style = path.style;
    if (style.dashLengths.empty() && style.gapLengths.empty()) continue;
    const DashPattern pattern{style.dashLengths, style.gapLengths, style.dashUnit};
    if (!CanAdvance(pattern)) continue;
    // Written so that a NaN length counts as too many as well.
    if (!(DashCount(path, pattern) <= kDashPieceLimit)) continue;
    path = DrawnPieces(path, pattern);
  }
  return paths;
}

CutPathList TranslatePaths(CutPathList paths, Point2D origin) {
  for (CutPath& path : paths) {
    path.TransformPoints([origin](Point2D& p) {
      p.x -= origin.x;
      p.y -= origin.y;
    });
  }
  return paths;
}
