#pragma once
// The plot file of the active page as one narrow text: the job file the cutter plays, HPGL
// with plotter units of 1/1016 inch, y before x, no line breaks. The number of marks on the
// Mark layer chooses its form: none, two, four, six or more in rows (one strip per pair of
// rows), and an odd number gives the empty text.
#include <string>

#include "output/plot_chains.h"
#include "output/plot_path_runs.h"
#include "output/tool_offsets.h"

class CVGAppPlugin;

// The header codes that tell the cutter what the header's mark fields mean.
struct MarkHeaderCodes {
  int withoutJob;
  int withJob;  // the header also carries the QR job number, size and centre
};
struct PlotHeaderCodes {
  int noMarks;
  MarkHeaderCodes twoMarks;
  MarkHeaderCodes markFrame;  // four marks, and rows of marks cut in strips
};

// What sets an edition's plot file apart, besides its header geometry.
struct PlotFileFormat {
  PlotHeaderCodes codes;
  PlotChains chains;
  bool (*sameCoordinate)(double previousEnd, double start);  // a pen-down run continues
  SwivelArcs swivel;  // between the cut paths, with a knife offset
};
extern const PlotFileFormat kVelmoraPlotFile;

// Velmora's plot file. Expects settings freshly loaded; refreshes pageWidth and pageHeight
// (not for an odd number of marks). Reads the Crease and Cut layers in every case, which
// prepares their shapes in the document; on a page without marks the layer walk leaves the
// last layer active. Host failures raise _com_error and no text is returned.
std::string BuildPlotText(CVGAppPlugin& plugin);
