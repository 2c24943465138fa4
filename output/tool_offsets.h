#pragma once
// The drag knife's tool path: segments moved forwards by the knife offset, arcs round the
// corners, an overcut past the start of closed paths and, between paths, a swivel arc that
// turns the blade towards the next path. Pure functions on values in plot coordinates.
#include <cstdint>

#include "output/path_records.h"

// Whether the blade is turned towards the next path's first direction before the pen lifts.
enum class SwivelArcs { BetweenPaths, None };

// The number of corner arc segments for a turn angle, 0 where the turn needs no arc.
std::int32_t ArcSegmentsForTurn(double turn);

// One path's tool path. A segment of zero length has no direction: it is not moved, no turn
// is measured from it, and it is left out of the tool path. The overcut of a closed path goes
// round it at most 1,000 times; a closed path shorter than one plotter unit gets none.
CutPath OffsetPathCorners(CutPath path, double knife, double close);
// Every path's tool path in order; with a knife offset, and unless swivel is None, each path
// but the last ends with the swivel arc towards the next one.
CutPathList ApplyToolOffsets(CutPathList paths, double knife, double close,
                             SwivelArcs swivel = SwivelArcs::BetweenPaths);
