/*
 * Measures path boxes from their corners and compares them for the nesting order.
 */
#include "output/path_box.h"

#include "output/path_measures.h"

PathBox MeasurePathBox(const CutPath& path) {
  const auto [lo, hi] = PathCorners(path);
  PathBox box;
  box.left = lo.x;
  box.top = lo.y;
  box.width = hi.x - lo.x;
  box.height = hi.y - lo.y;
  // A straight line gets a real span: (0,5) to (4,5) gives a height of one plotter unit and a
  // bottom of 5 plus that unit. A NaN span fails this test and stays NaN.
  if (box.width <= 0.0) box.width = kPlotterUnit;
  if (box.height <= 0.0) box.height = kPlotterUnit;
  box.right = box.left + box.width;
  box.bottom = box.top + box.height;
  return box;
}

bool BoxWithin(const PathBox& inner, const PathBox& outer) {
  return outer.left != outer.right && inner.left != inner.right && outer.left <= inner.left &&
         inner.right <= outer.right && outer.top != outer.bottom && inner.top != inner.bottom &&
         outer.top <= inner.top && inner.bottom <= outer.bottom;
}

bool BoxesDiffer(const PathBox& a, const PathBox& b) {
  return !(NearlyEqual(a.left, b.left) && NearlyEqual(a.top, b.top) &&
           NearlyEqual(a.width, b.width) && NearlyEqual(a.height, b.height));
}
