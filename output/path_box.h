#pragma once
// A path's box for the nesting order: from its corners, with a width or height of 0 or less
// widened to one plotter unit, so that straight lines can contain and be contained.
#include "output/path_records.h"

struct PathBox {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  double right = 0.0;   // left + width
  double bottom = 0.0;  // top + height
};

PathBox MeasurePathBox(const CutPath& path);
// Inner lies within outer: both spans are more than a point on each axis, edges may coincide.
bool BoxWithin(const PathBox& inner, const PathBox& outer);
// Two boxes differ unless left, top, width and height are all NearlyEqual.
bool BoxesDiffer(const PathBox& a, const PathBox& b);
