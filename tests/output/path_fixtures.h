#pragma once
// Small builders for cut-path test fixtures.
#include <initializer_list>
#include <ostream>
#include <vector>

#include "output/path_records.h"

inline LineSegment Seg(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }

// A path through the points in order.
inline CutPath Polyline(std::initializer_list<Point2D> points) {
  CutPath path;
  const Point2D* previous = nullptr;
  for (const Point2D& p : points) {
    if (previous != nullptr) path.push_back(Seg(previous->x, previous->y, p.x, p.y));
    previous = &p;
  }
  return path;
}

// A closed axis-aligned rectangle drawn from its top-left corner, clockwise on the page
// (y grows downwards).
inline CutPath Rectangle(double left, double top, double width, double height) {
  return Polyline({{left, top},
                   {left + width, top},
                   {left + width, top + height},
                   {left, top + height},
                   {left, top}});
}

inline CutPath Dashed(CutPath path, double unit, std::vector<std::int32_t> dashes,
                      std::vector<std::int32_t> gaps) {
  path.style.dashUnit = unit;
  path.style.dashLengths = dashes;
  path.style.gapLengths = gaps;
  return path;
}

// The path with segment i changed as given; the segments after it stay where they are.
template <typename Change>
CutPath Changed(CutPath path, std::size_t i, Change change) {
  std::vector<LineSegment> segments;
  CopySegments(path, segments);
  change(segments[i]);
  path.assign(segments);
  return path;
}

inline Point2D StartOf(const LineSegment& s) { return {s.x1, s.y1}; }
inline Point2D EndOf(const LineSegment& s) { return {s.x2, s.y2}; }

// The same square drawn the other way round: anticlockwise on the page, every corner a left
// turn of 90 degrees.
inline CutPath LeftTurningSquare(double left, double top, double size) {
  return Polyline({{left, top},
                   {left, top + size},
                   {left + size, top + size},
                   {left + size, top},
                   {left, top}});
}

// Lists compared value by value, a coordinate that is not a number matching the same bits.
inline bool SameDouble(double a, double b) { return a == b || (a != a && b != b); }
inline bool Identical(const CutPathList& a, const CutPathList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    const PathStyle& u = a[i].style;
    const PathStyle& v = b[i].style;
    if (u.pen != v.pen || !SameDouble(u.dashUnit, v.dashUnit) || u.dashLengths != v.dashLengths ||
        u.gapLengths != v.gapLengths) {
      return false;
    }
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      const LineSegment s = a[i][j];
      const LineSegment t = b[i][j];
      if (!SameDouble(s.x1, t.x1) || !SameDouble(s.y1, t.y1) || !SameDouble(s.x2, t.x2) ||
          !SameDouble(s.y2, t.y2)) {
        return false;
      }
    }
  }
  return true;
}

inline void PrintTo(const LineSegment& s, std::ostream* os) {
  *os << "(" << s.x1 << "," << s.y1 << ")->(" << s.x2 << "," << s.y2 << ")";
}
inline void PrintTo(const CutPath& path, std::ostream* os) {
  *os << "pen " << path.style.pen << (path.style.dashLengths.empty() ? "" : " dashed") << ":";
  for (const LineSegment& s : path) {
    *os << " ";
    PrintTo(s, os);
  }
}
inline void PrintTo(const Point2D& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }
