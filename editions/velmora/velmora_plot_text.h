#pragma once
// The plot file of the active page as one narrow text: the job file the cutter plays, HPGL
// with plotter units of 1/1016 inch, y before x, no line breaks. The number of marks on the
// Mark layer chooses its form: none, two, four, six or more in rows (one strip per pair of
// rows), and an odd number gives the empty text.
#include "output/plot_pieces.h"

class CVGAppPlugin;

extern const PlotFileFormat kVelmoraPlotFile;

// Velmora's plot file, appended to out after every host call. Expects settings freshly loaded;
// refreshes pageWidth and pageHeight (not for an odd number of marks). Reads the Crease and Cut
// layers in every case, which prepares their shapes in the document; on a page without marks
// the layer walk leaves the last layer active. Host failures raise _com_error before any text
// is appended.
void BuildPlotText(CVGAppPlugin& plugin, PlotTextOut& out);
