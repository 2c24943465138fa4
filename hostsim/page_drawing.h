#pragma once
// The one drawing of a page's shapes with cairo, shared by the page picture (PNG) and the
// published PDF: the chosen layers in page order, each layer's shapes oldest first, every shape
// filled and then outlined in its own colours, pictures as their rasters. CMYK colours are shown by the plain formula
// (1 - c)(1 - k), without a colour profile.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "hostsim/cairo_png.h"
#include "hostsim/document.h"

namespace hostsim {

struct PageDrawing {
  double unitsPerInch;      // device units (pixels or points) per inch
  double minimumLineWidth;  // in device units, so hairlines stay visible
  std::function<bool(const Layer&)> drawsLayer;
};

// Draws onto cr, whose device space has the page's top-left corner at (0, 0) and y downwards.
void DrawPage(cairo_t* cr, const Page& page, const PageDrawing& drawing);

// The shapes drawn as on the page, `area` (page inches) stretched to width x height pixels on
// opaque white, in an RGB24 image surface. Throws PageRenderError (hostsim/page_render.h).
SurfacePtr RenderShapes(const std::vector<std::shared_ptr<Shape>>& shapes, const Box& area, std::int32_t width,
                    std::int32_t height);

}  // namespace hostsim
