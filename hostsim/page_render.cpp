/*
 * Renders a page as a PNG. The page's size in inches times the resolution, rounded up to whole
 * pixels, is painted opaque white. Its visible layers are then drawn on it with outlines at least
 * one pixel wide.
 */
#include "hostsim/page_render.h"

#include <cairo.h>

#include <cmath>

#include "hostsim/cairo_png.h"
#include "hostsim/page_drawing.h"

namespace hostsim {

void WritePagePng(const Page& page, const std::filesystem::path& file, double pixelsPerMillimetre) {
  const double pixelsPerInch = pixelsPerMillimetre * kMillimetresPerInch;
  // The 1e-6 keeps a product that should be whole but lands a hair above it in floating point from
  // gaining an extra pixel.
  const double w = std::ceil(page.width * pixelsPerInch - 1e-6), h = std::ceil(page.height * pixelsPerInch - 1e-6);
  // cairo's image surfaces stop at 32767 pixels a side.
  if (!(w >= 1 && h >= 1 && w <= 32767 && h <= 32767)) FailPicture(file, "the page is too large or too small to draw");

  SurfacePtr surface = NewPictureSurface(static_cast<int>(w), static_cast<int>(h), file);
  ContextPtr cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  DrawPage(cr.get(), page, {pixelsPerInch, 1.0, [](const Layer& layer) { return layer.visible; }});
  WritePicture(surface.get(), cr.get(), file);
}

}  // namespace hostsim
