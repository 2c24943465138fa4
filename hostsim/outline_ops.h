#pragma once
// The document changes behind contours, welds, boundaries, layer moves, tracing, bitmap export and
// import. Results follow the host's rules: none of them is selected (an import excepted: the
// imported picture becomes the sole selection), inputs that are consumed leave the selection.
#include <filesystem>
#include <memory>

#include "hostsim/area.h"
#include "hostsim/edit.h"

namespace hostsim {

// The closed curves of the contour of `shape`'s area, grown (outwards) or shrunk by distance with
// mitred corners; the outer edges first, then the holes' edges. Empty when an inward contour
// consumes the shape.
std::vector<Ring> ContourRings(const Shape& shape, bool outwards, double distance, double miterLimit);
// Each ring as a closed curve appended to the layer, outlined in the colour, not filled.
ShapeList PlaceRings(const std::vector<Ring>& rings, const std::shared_ptr<Layer>& layer, const Color& color);

// The union of both areas as one curve in the target's place, with the target's outline and fill;
// both inputs are gone. A shape welded with itself gives its own area.
std::shared_ptr<Shape> Weld(Application& app, const std::shared_ptr<Shape>& source,
                            const std::shared_ptr<Shape>& target);
// One curve round the outer edges of the shapes' union (holes left out), appended to the layer
// with the host's default outline; the shapes stay. Null when they have no area.
std::shared_ptr<Shape> Boundary(const ShapeList& shapes, const std::shared_ptr<Layer>& layer);

// An independent copy appended to the layer.
std::shared_ptr<Shape> CopyToLayer(const std::shared_ptr<Shape>& shape, const std::shared_ptr<Layer>& layer);
// The shape leaves its layer or group and is appended to the layer.
void MoveToLayer(const std::shared_ptr<Shape>& shape, const std::shared_ptr<Layer>& layer);

// Curves round the picture's dark regions, one per region with its holes as further sub-paths,
// where the picture lies on the page, appended to the picture's layer.
ShapeList TracePicture(const std::shared_ptr<Shape>& picture);

// The shapes drawn over their bounding box stretched to width x height pixels, written as an RGB
// TIFF of that resolution. Throws RasterFileError or PageRenderError.
void ExportShapes(const ShapeList& shapes, std::int32_t width, std::int32_t height, double dpi,
                  const std::filesystem::path& file);
// A picture of the file, its size from the file's resolution (72 dpi without one), its top-left
// corner at the page's top-left corner, appended to the layer. Throws RasterFileError.
std::shared_ptr<Shape> ImportPicture(const std::filesystem::path& file, const std::string& name,
                                     const std::shared_ptr<Layer>& layer);

}  // namespace hostsim
