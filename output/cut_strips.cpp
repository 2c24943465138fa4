/*
 * Cuts a job's paths into horizontal strips whose edges come from the mark rows. Each path is
 * clipped to each strip segment by segment, and only the non-empty parts are kept for that strip.
 * Each end of a segment is sorted by its side of the band, and a crossing point is found by
 * interpolating along y.
 */
#include "output/cut_strips.h"

#include <algorithm>
#include <cmath>

#include "output/path_geometry.h"
#include "output/path_measures.h"

namespace {

enum class Side { Below, Inside, Above, Unknown };  // below means y < lo: higher on the page

Side SideOf(double y, double lo, double hi) {
  if (y < lo) return Side::Below;
  if (y > hi) return Side::Above;
  if (y >= lo && y <= hi) return Side::Inside;
  // Reached only when y, lo or hi is NaN, since every comparison with NaN is false; such a segment
  // is skipped.
  return Side::Unknown;
}

Point2D Crossing(const Point2D& from, const Point2D& to, double boundary) {
  // Callers only pass ends on different sides, so the y difference is never 0. Example: from y 2
  // to y 6 with boundary 5 gives t 0.75 and a point at y 5.
  const double t = std::fabs((boundary - from.y) / (to.y - from.y));
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

// A piece that the band's edge cuts from a segment; a sliver shorter than one plotter unit is
// left out: it draws nothing, and two of them at one edge would make a ring of no length.
void AppendPiece(CutPath& clipped, const Point2D& from, const Point2D& to) {
  // Written so that a NaN distance also leaves the piece out.
  if (!(PointDistance(from, to) >= kPlotterUnit)) return;
  clipped.push_back({from.x, from.y, to.x, to.y});
}

double LowestPathY(const CutPathList& paths) {
  bool any = false;
  double lowest = 2147483647.0;
  for (const CutPath& path : paths) {
    for (const LineSegment& s : path) {
      const double y = std::max(s.y1, s.y2);
      // Lowest on the page is the largest y; with no segment at all, the starting value comes
      // back.
      lowest = any ? std::max(lowest, y) : y;
      any = true;
    }
  }
  return lowest;
}

}  // namespace

CutPath ClipPathToBand(const CutPath& path, double lo, double hi) {
  CutPath clipped;
  clipped.style = path.style;
  for (const LineSegment& s : path) {
    const Point2D start{s.x1, s.y1};
    const Point2D end{s.x2, s.y2};
    const Side from = SideOf(s.y1, lo, hi);
    const Side to = SideOf(s.y2, lo, hi);
    if (from == Side::Unknown || to == Side::Unknown) continue;
    if (from == Side::Inside && to == Side::Inside) {
      clipped.push_back(s);
    } else if (from == Side::Inside) {
      AppendPiece(clipped, start, Crossing(start, end, to == Side::Above ? hi : lo));
    } else if (to == Side::Inside) {
      AppendPiece(clipped, Crossing(start, end, from == Side::Below ? lo : hi), end);
    } else if (from != to) {
      // The segment crosses the whole band, so its piece runs from the edge met first to the other
      // edge: lo 0, hi 10 and y from -5 to 15 give the piece from y 0 to y 10.
      const double first = from == Side::Below ? lo : hi;
      const double second = from == Side::Below ? hi : lo;
      const Point2D p = Crossing(start, end, first);
      AppendPiece(clipped, p, Crossing(p, end, second));
    }
  }
  return clipped;
}

CutStripList BuildCutStrips(const CutPathList& paths, const MarkList& marks, double overcut) {
  // Two marks per row, so n marks give n/2 rows and one strip fewer: 6 marks give 2 strips, and
  // fewer than 4 give none.
  const std::size_t strips = marks.size() / 2 >= 1 ? marks.size() / 2 - 1 : 0;
  const double top = PathListMinCorner(paths).y;
  const double bottom = LowestPathY(paths);
  CutStripList result(strips);
  for (std::size_t k = 0; k < strips; ++k) {
    // Only a row's first mark gives its y. With 6 marks, strip 0 spans top to marks[2].y + overcut
    // and strip 1 spans marks[2].y - overcut to bottom.
    const double lo = k == 0 ? top : marks[2 * k].y - overcut;
    const double hi = k + 1 == strips ? bottom : marks[2 * k + 2].y + overcut;
    for (const CutPath& path : paths) {
      CutPath part = ClipPathToBand(path, lo, hi);
      if (!part.empty()) result[k].push_back(std::move(part));
    }
  }
  return result;
}
