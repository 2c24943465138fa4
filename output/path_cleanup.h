#pragma once
// Clean-up steps of the cut chain and the move to the plot origin. Pure functions on values;
// every path stays in its list, also when it loses all its segments.
#include "output/path_records.h"

// Drops segments whose ends fall into the same plotter unit on both axes, and segments with a
// coordinate that is not a finite number. The kept segments around a dropped one stay joined:
// the next starts where the previous ends, and a closed path stays closed; except in a speck,
// whose kept segments are shorter than one plotter unit in all: they stay as they are.
CutPathList RemoveZeroSegments(CutPathList paths);
// The most dashes one path is split into. A path whose pattern would make more (a 2 km square
// in 0.03 mm dashes, a 1e11 mm line of empty dashes) is cut solid instead of filling the memory
// or walking a pattern that draws nothing for hours.
inline constexpr double kDashPieceLimit = 100000;

// A dashed path becomes one path of its drawn pieces; a dash of length 0 is a piece of length 0,
// which the plot file draws as a dot. A pattern that cannot advance along the
// path (no positive unit, a negative length, nothing but zeros, dash and gap lists of
// different lengths, one cycle shorter than a plotter unit) cuts the path solid, and so does
// one that would cut it into more than kDashPieceLimit dashes.
CutPathList SplitDashedPaths(CutPathList paths);
// Every segment moved by minus origin.
CutPathList TranslatePaths(CutPathList paths, Point2D origin);
