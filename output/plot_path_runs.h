#pragma once
// The plot file's pen moves for a list of paths: per path a pen-up move to its start and a
// pen-down run through its points, y before x, in plotter units from the plot origin.
#include "output/path_records.h"
#include "output/plot_text_out.h"

enum class PenSelects {
  FromPaths,  // "SP" before a path whose first segment's pen differs from the pen in use
  None,       // the caller selects the pen for the whole list
};

struct PathRunStyle {
  PenSelects pens;
  // Whether a segment starting at this coordinate continues the run from the previous end;
  // otherwise the pen lifts and comes down again at the segment's start. It must hold for every
  // finite value and itself: a segment that starts on the point before it is asked only when a
  // coordinate there is no finite number.
  bool (*sameCoordinate)(double previousEnd, double start);
};

// Appends "PU y,x;PD y,x,...;" per path with segments; paths without segments write nothing.
// With pen selects the pen in use starts at 0, and a pen above 8 or below 0 is selected as 0.
void AppendPathRuns(PlotTextOut& out, const CutPathList& paths, const PathRunStyle& style);
