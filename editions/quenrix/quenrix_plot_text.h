#pragma once
// Quenrix's plot file: the header of a page without marks over its printable layers (code 3),
// or the header of the right-angle mark frame taken from the first and the last mark, with the
// QR job number when the page has one (code 9) or without (code 8); crease under pen 1 and cut
// under pen 2 from the frame's corner. Any number of marks gives the frame form; no strips.
#include "output/plot_pieces.h"

class CVGAppPlugin;

// Flattening step 0.0125 for every layer, the cut layer without the nesting step, no swivel
// arc between cut paths, and a pen-down run only where a segment starts exactly at the end of
// the one before.
extern const PlotFileFormat kQuenrixPlotFile;

// Expects settings freshly loaded. Measures the marks into markWidth and markHeight, refreshes
// pageWidth and pageHeight, and reads the Crease and Cut layers in every case; on a page
// without marks the layer walk leaves the last layer active. Host failures raise _com_error
// before any text is appended to out.
void BuildQuenrixPlotText(CVGAppPlugin& plugin, PlotTextOut& out);
