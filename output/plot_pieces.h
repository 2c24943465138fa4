#pragma once
// What every edition's plot file is made of: a "PS" line, an "MD" line and a body of pen
// moves, written in that order without separators. The chains that bring the crease, cut and
// printable-layer paths in, the page without marks, and the crease and cut bodies under pens 1
// and 2 are shared; each edition writes the header of a page with marks in its own way.
#include <cstdint>
#include <string_view>

#include "output/plot_chains.h"
#include "output/plot_path_runs.h"
#include "output/plot_text_out.h"
#include "output/tool_offsets.h"

class CVGAppPlugin;

// An edition's body rules: its chains, its pen-down continuity and whether the knife turns
// towards the next cut path; and the code of the header of a page without marks.
struct PlotFileFormat {
  int noMarksCode;
  PlotChains chains;
  bool (*sameCoordinate)(double previousEnd, double start);  // a pen-down run continues, as in PathRunStyle
  SwivelArcs swivel;  // between the cut paths, with a knife offset
};

// The header codes that tell the cutter what a marked page's header fields mean.
struct MarkHeaderCodes {
  int withoutJob;
  int withJob;  // the header also carries the QR job number, size and centre
};

// After the body, from "IN;PA;" on, the file's last pen-up and page.
inline constexpr std::string_view kPlotEnd = "PU;!PG;";

// The drag knife's values for this file: each offset where its switch is on, else 0.
struct ToolValues {
  double knife;
  double close;
};
ToolValues PlotToolValues(const CVGAppPlugin& plugin);

struct CreaseAndCut {
  CutPathList crease;
  CutPathList cut;
};
// The Crease and Cut layers through the format's chains, dashes split when splitDashes is set.
// Reading converts their shapes to curves in the document, whatever the page then plots.
CreaseAndCut ReadCreaseAndCut(CVGAppPlugin& plugin, const PlotFileFormat& format);

// Plotter units of inches appended to the text: rounded for positions, truncated for sizes.
void AppendRounded(PlotTextOut& out, double inches);
void AppendTruncated(PlotTextOut& out, double inches);
// "PS" page height and width (truncated), then the corner, y first (rounded), and a comma.
void AppendPageSize(PlotTextOut& out, const CVGAppPlugin& plugin, Point2D corner);
// "MD0,0," the height and width, and a comma.
void AppendMove(PlotTextOut& out, std::int32_t height, std::int32_t width);

// A page without marks: the printable layers walked from the first (the last stays active), the
// header over the page and the paths' corner (its PS line when psHeader is set), the body with
// the outline pens' selects. Reads the page size; the end is the caller's.
void PageWithoutMarks(PlotTextOut& out, CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool,
                      bool psHeader);

// Crease under pen 1 as given, then cut under pen 2 with the tool offsets, each without pen
// selects of its own; both already translated to the plot origin.
void AppendPenBodies(PlotTextOut& out, const CutPathList& crease, CutPathList cut, const PlotFileFormat& format,
                     const ToolValues& tool);
