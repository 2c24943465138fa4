/*
 * A slow reference for the two path orderings that the tests can compare faster code against. The
 * row sort orders paths by top edge, then left to right within a row, then reverses every second
 * row. The nesting order moves paths that lie inside another path ahead of it, then settles
 * neighbours by repeated swaps. Every comparison measures box corners afresh.
 */
#include "ordering_reference.h"

#include <cmath>
#include <list>
#include <utility>

#include "output/path_measures.h"

namespace {

double MinX(const CutPath& p) { return PathMinCorner(p).x; }
double MinY(const CutPath& p) { return PathMinCorner(p).y; }
double MaxY(const CutPath& p) { return PathCorners(p).max.y; }

template <typename Exchange>
void Sweeps(CutPathList& paths, Exchange exchange) {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
      if (paths[i].empty()) continue;
      if (exchange(paths[i], paths[i + 1])) {
        std::swap(paths[i], paths[i + 1]);
        exchanged = true;
      }
    }
  }
}

struct Box {
  double minX, minY, w, h;
  double Right() const { return minX + w; }
  double Bottom() const { return minY + h; }
};

Box BoxOf(const CutPath& p) {
  const Point2D lo = PathMinCorner(p);
  const Point2D hi = PathCorners(p).max;
  Box b{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  // A flat width or height becomes one plotter unit, so a straight horizontal or vertical cut
  // still has a box that can lie inside another.
  if (b.w <= 0) b.w = 1.0 / 1016.0;
  if (b.h <= 0) b.h = 1.0 / 1016.0;
  return b;
}

bool Within(const CutPath& inner, const CutPath& outer) {
  const Box b = BoxOf(inner);
  const Box a = BoxOf(outer);
  return a.minX != a.Right() && b.minX != b.Right() && a.minX <= b.minX && b.Right() <= a.Right() &&
         a.minY != a.Bottom() && b.minY != b.Bottom() && a.minY <= b.minY && b.Bottom() <= a.Bottom();
}

bool BoxesDiffer(const CutPath& p, const CutPath& q) {
  const Box a = BoxOf(p);
  const Box b = BoxOf(q);
  return !(NearlyEqual(a.minX, b.minX) && NearlyEqual(a.minY, b.minY) && NearlyEqual(a.w, b.w) &&
           NearlyEqual(a.h, b.h));
}

}  // namespace

CutPathList ReferenceSortPathsByRows(CutPathList paths) {
  Sweeps(paths, [](const CutPath& a, const CutPath& b) { return MinY(b) < MinY(a); });
  // Neighbours whose tops differ by less than the first one's height form one row and are ordered
  // left to right.
  Sweeps(paths, [](const CutPath& a, const CutPath& b) {
    return std::fabs(MinY(a) - MinY(b)) < MaxY(a) - MinY(a) && MinX(b) < MinX(a);
  });
  std::size_t rowStart = 0;
  bool reverse = false;
  auto reverseRow = [&paths](std::size_t first, std::size_t last) {
    while (first < last) std::swap(paths[first++], paths[last--]);
  };
  // A left edge not right of the one before starts a row. Rows with left edges 1,5 | 1,5 | 1,5
  // come out 1,5 | 5,1 | 1,5.
  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    if (MinX(paths[i + 1]) > MinX(paths[i])) continue;
    if (!reverse) {
      rowStart = i + 1;
      reverse = true;
    } else {
      reverseRow(rowStart, i);
      reverse = false;
    }
  }
  if (reverse && !paths.empty()) reverseRow(rowStart, paths.size() - 1);
  return paths;
}

CutPathList ReferenceOrderInnerPathsFirst(CutPathList paths) {
  std::list<CutPath> w(paths.begin(), paths.end());
  std::list<CutPath> r;
  while (!w.empty()) {
    r.push_back(w.front());
    w.pop_front();
    // Copied, because later push_back calls change r.back().
    const CutPath p = r.back();
    for (auto q = w.begin(); q != w.end();) {
      // A path inside p goes before p's first copy in r; a path enclosing p goes to the end.
      if (Within(*q, p)) {
        auto firstEqual = r.begin();
        while (!(*firstEqual == p)) ++firstEqual;
        r.insert(firstEqual, *q);
        q = w.erase(q);
      } else if (Within(p, *q)) {
        r.push_back(*q);
        q = w.erase(q);
      } else {
        ++q;
      }
    }
  }
  CutPathList settled(r.begin(), r.end());
  // Paths with nearly equal boxes are never swapped, so identical outlines cannot swap back and
  // forth forever.
  Sweeps(settled, [](const CutPath& a, const CutPath& b) { return Within(b, a) && BoxesDiffer(a, b); });
  return settled;
}
