#pragma once
// The one drawing of a page's shapes with cairo, shared by the page picture (PNG) and the
// published PDF: the chosen layers in page order, each layer's shapes oldest first, every shape
// filled and then outlined in its own colours. CMYK colours are shown by the plain formula
// (1 - c)(1 - k), without a colour profile.
#include <cairo.h>

#include <functional>

#include "hostsim/document.h"

namespace hostsim {

struct PageDrawing {
  double unitsPerInch;      // device units (pixels or points) per inch
  double minimumLineWidth;  // in device units, so hairlines stay visible
  std::function<bool(const Layer&)> drawsLayer;
};

// Draws onto cr, whose device space has the page's top-left corner at (0, 0) and y downwards.
void DrawPage(cairo_t* cr, const Page& page, const PageDrawing& drawing);

}  // namespace hostsim
