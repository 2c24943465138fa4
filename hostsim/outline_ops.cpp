/*
 * Implements document edits built from area operations, raster tracing and rendering. Each edit
 * turns shapes into areas or pixels, builds new curves or pictures from them, and adds the results
 * at the end of a layer through one helper that also clears their group. Weld and Boundary skip
 * shapes already deleted through the Alive check. Weld and MoveToLayer hold an extra shared
 * reference to a shape while it is taken out of its sibling list, so the removal cannot free it
 * mid-operation.
 */
#include "hostsim/outline_ops.h"

#include <algorithm>
#include <cstring>

#include "hostsim/handles.h"
#include "hostsim/page_drawing.h"
#include "hostsim/page_render.h"
#include "hostsim/trace.h"

namespace hostsim {

namespace {

// The rows of an RGB24 surface, read from its native words: the render needs no second copy.
RgbRowSource RgbRowsOf(cairo_surface_t* surface) {
  // The closure copies the data pointer, stride and width, so the surface must outlive the
  // returned row source.
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface), width = cairo_image_surface_get_width(surface);
  return [=](std::uint32_t y, std::uint8_t* rgb) {
    const unsigned char* words = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, rgb += 3) {
      std::uint32_t word = 0;
      // RGB24 keeps each pixel in a native 32-bit word with red in bits 16 to 23, green in 8 to
      // 15, blue in 0 to 7 and the top byte unused; reading the word with memcpy makes this
      // independent of byte order and alignment.
      std::memcpy(&word, words + 4 * x, 4);
      rgb[0] = static_cast<std::uint8_t>(word >> 16);
      rgb[1] = static_cast<std::uint8_t>(word >> 8);
      rgb[2] = static_cast<std::uint8_t>(word);
    }
  };
}

bool Alive(const std::shared_ptr<Shape>& s) { return s && !s->deleted; }

std::shared_ptr<Shape> Append(const std::shared_ptr<Layer>& layer, std::shared_ptr<Shape> shape) {
  // Clearing the group makes the shape a direct member of the layer, whatever group it was in
  // before.
  shape->group = nullptr;
  return layer->Add(std::move(shape));
}

void Detach(const std::shared_ptr<Shape>& shape) { Siblings(*shape).Remove(*shape); }

}  // namespace

std::vector<Ring> ContourRings(const Shape& shape, bool outwards, double distance, double miterLimit) {
  AreaRings rings = Area::Of(shape).Offset(distance, outwards, miterLimit).Rings();
  std::vector<Ring> all = std::move(rings.outer);
  all.insert(all.end(), rings.holes.begin(), rings.holes.end());
  return all;
}

ShapeList PlaceRings(const std::vector<Ring>& rings, const std::shared_ptr<Layer>& layer, const Color& color) {
  ShapeList pieces;
  for (auto& path : RingsToSubPaths(rings)) {
    auto piece = Shape::FromCurve(Curve({std::move(path)}));
    piece->outline.color = color;
    pieces.push_back(Append(layer, piece));
  }
  return pieces;
}

std::shared_ptr<Shape> Weld(Application& app, const std::shared_ptr<Shape>& source,
                            const std::shared_ptr<Shape>& target) {
  if (!Alive(source) || !Alive(target)) return nullptr;
  const Area united = source == target ? Area::Of(*target) : Area::Union(Area::Of(*source), Area::Of(*target));
  const AreaRings rings = united.Rings();
  std::vector<Ring> all = rings.outer;
  all.insert(all.end(), rings.holes.begin(), rings.holes.end());
  auto result = Shape::FromCurve(Curve(RingsToSubPaths(all)));
  result->outline = target->outline;
  result->fill = target->fill;
  result->SetLayer(target->layer);
  result->group = target->group;
  // keep holds the target alive while Replace takes it out of its sibling list, which may have
  // held its last other reference.
  const std::shared_ptr<Shape> keep = target;
  Siblings(*keep).Replace(*keep, {result});
  // The target leaves the selection only when MarkDeleted returns true.
  if (keep->MarkDeleted()) app.LeaveSelection(*keep);
  // The source is deleted only when it differs from the target, so a self-weld does not delete the
  // shape twice.
  if (source != keep) DeleteShape(app, source);
  return result;
}

std::shared_ptr<Shape> Boundary(const ShapeList& shapes, const std::shared_ptr<Layer>& layer) {
  // Starts from an empty Area; dead shapes add nothing, so a list of only dead shapes yields no
  // rings and a null result.
  Area united;
  for (const auto& s : shapes)
    if (Alive(s)) united = Area::Union(united, Area::Of(*s));
  auto paths = RingsToSubPaths(united.Rings().outer);
  if (paths.empty()) return nullptr;
  return Append(layer, Shape::FromCurve(Curve(std::move(paths))));
}

std::shared_ptr<Shape> CopyToLayer(const std::shared_ptr<Shape>& shape, const std::shared_ptr<Layer>& layer) {
  return Append(layer, shape->Duplicate());
}

void MoveToLayer(const std::shared_ptr<Shape>& shape, const std::shared_ptr<Layer>& layer) {
  // The extra reference keeps the shape alive between Detach and Append, while no list holds it.
  const std::shared_ptr<Shape> keep = shape;
  Detach(keep);
  Append(layer, keep);
}

ShapeList TracePicture(const std::shared_ptr<Shape>& picture) {
  ShapeList curves;
  const auto layer = LayerOf(*picture);
  for (auto& region : TraceDarkRegions(*picture->picture().raster)) {
    Curve curve(std::move(region));
    // Traced regions are in the raster's pixel coordinates; toPage moves them to where the picture
    // lies on the page.
    curve.Transform(picture->picture().toPage);
    curves.push_back(Append(layer, Shape::FromCurve(std::move(curve))));
  }
  return curves;
}

void ExportShapes(const ShapeList& shapes, std::int32_t width, std::int32_t height, double dpi,
                  const std::filesystem::path& file) {
  Box area;
  // The union of the shapes' bounding boxes is the page area stretched onto the pixel grid, so the
  // image's aspect follows width and height, not the shapes.
  for (const auto& s : shapes) area.Add(s->BoundingBox());
  const SurfacePtr surface = RenderShapes(shapes, area, width, height);
  WriteTiffRgb(width, height, RgbRowsOf(surface.get()), file, dpi);
}

std::shared_ptr<Shape> ImportPicture(const std::filesystem::path& file, const std::string& name,
                                     const std::shared_ptr<Layer>& layer) {
  auto raster = std::make_shared<Raster>(ReadRasterFile(file));
  // A missing or zero resolution falls back to 72 dpi: a 720 x 360 pixel file without one becomes
  // 10 x 5 inches.
  const double dpiX = raster->dpiX > 0 ? raster->dpiX : 72.0, dpiY = raster->dpiY > 0 ? raster->dpiY : 72.0;
  const double width = raster->width / dpiX, height = raster->height / dpiY;
  // {0, page height} is the page's top-left corner, since page y grows upwards.
  return Append(layer, Shape::Picture(std::move(raster), {0, layer->page->height}, width, height, name));
}

}  // namespace hostsim
