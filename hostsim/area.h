#pragma once
// Filled areas of shapes, for the contour, weld and boundary operations: a shape's sub-paths taken
// as closed polygons under the even-odd rule, curves flattened finely, in Clipper's integer
// coordinates (a millionth of an inch).
#include <vector>

#include "hostsim/curve.h"
#include "hostsim/shape.h"

namespace hostsim {

// Rings of an area, each a closed polygon in page inches.
using Ring = std::vector<Point>;

struct AreaRings {
  std::vector<Ring> outer;  // the outer edges, in the order Clipper's tree gives them
  std::vector<Ring> holes;  // the edges of holes
};

// The shape's area: its own sub-paths even-odd (open ones closed implicitly); a group's members
// united. Open sub-paths are kept too, so that an outward offset also runs round them as a band:
// a straight line has no area but a contour all the same.
class Area {
 public:
  static Area Of(const Shape& shape);
  // The union of both.
  static Area Union(const Area& a, const Area& b);

  // Grown (outwards) or shrunk (inwards) by distance inches, with mitred corners up to
  // miterLimit times the distance.
  Area Offset(double distance, bool outwards, double miterLimit) const;
  AreaRings Rings() const;
  bool Empty() const { return paths_.empty(); }

 private:
  struct Impl;
  std::vector<std::vector<long long>> paths_;  // x0, y0, x1, y1, ... per ring
  std::vector<std::vector<long long>> open_;   // the open sub-paths, likewise
};

// The sub-paths of one curve: each ring a closed polyline.
std::vector<SubPath> RingsToSubPaths(const std::vector<Ring>& rings);

}  // namespace hostsim
