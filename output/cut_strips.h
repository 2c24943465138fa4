#pragma once
// A long job cut strip by strip between rows of two marks. Pure functions on values in page
// coordinates (y down from the top edge), before the move to a plot origin.
#include "output/path_records.h"

// One strip per pair of successive mark rows (marks.size() / 2 - 1 strips; the caller passes
// an even number of marks, six or more). Inner strip edges are widened by overcut; the first
// strip reaches up to the highest path and the last down to the lowest.
CutStripList BuildCutStrips(const CutPathList& paths, const MarkList& marks, double overcut);
// The parts of path with lo <= y <= hi, in order; where the path leaves the band and comes
// back, its pieces do not join. A piece cut at the band's edge shorter than one plotter unit is
// left out.
CutPath ClipPathToBand(const CutPath& path, double lo, double hi);
