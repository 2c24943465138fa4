#pragma once
// Orders a layer's paths for a short tool travel: rows from the top down run serpentine,
// paths inside others are cut first. Pure functions on values.
#include "output/path_records.h"

// Paths in rows by their top edges, each row by its left edges, every second row right to left.
CutPathList SortPathsByRows(CutPathList paths);
// Every path whose box lies inside another path's box moves ahead of that path.
CutPathList OrderInnerPathsFirst(CutPathList paths);

// Each closed path starts where the vertical line through its box centre crosses it lowest on
// the page; open paths and the order stay as they are.
CutPathList RotateClosedPathStarts(CutPathList paths);
// The second edition's name for the same step.
inline CutPathList MoveClosedPathStarts(CutPathList paths) {
  return RotateClosedPathStarts(std::move(paths));
}
CutPath StartClosedPathAtCentreLine(CutPath path);
// A closed path restarted at p, the first segment holding p split there; unchanged when the
// path is open or p lies on none of its segments.
CutPath RotatePathToPoint(CutPath path, Point2D p);
// Every open path after the first is turned round when its end lies nearer than its start to
// the end of the path before it.
CutPathList OrientOpenPaths(CutPathList paths);
