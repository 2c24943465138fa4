/*
 * Draws shapes with cairo, either a whole page onto a given context or a list of shapes into a new
 * white RGB24 surface. Both entry points set the even-odd fill rule and mitred joins, build a
 * PageToPixels mapping from page inches to device units, and hand each shape to DrawShape.
 * DrawShape recurses into groups and tables and sends text and pictures to their own routines.
 * Rectangles, ellipses and curves are emitted as sub-paths, then filled and stroked by PaintPath,
 * which leaves the current path empty for the next shape. Colours are reduced to RGB, and models
 * other than RGB and CMYK are drawn black.
 */
#include "hostsim/page_drawing.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/cairo_png.h"
#include "hostsim/page_render.h"
#include "platform/utf8.h"

namespace hostsim {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb ToRgb(const Color& c) {
  // RGB components run 0 to 255 and CMYK components 0 to 100; values out of range are clamped.
  // CMYK (0, 100, 100, 20) gives k = 0.8 and RGB (0.8, 0, 0).
  auto part = [](LONG v, double range) { return std::clamp(static_cast<double>(v) / range, 0.0, 1.0); };
  if (c.model == kColorModelRgb) return {part(c.components[0], 255), part(c.components[1], 255), part(c.components[2], 255)};
  if (c.model == kColorModelCmyk) {
    const double k = 1 - part(c.components[3], 100);
    return {(1 - part(c.components[0], 100)) * k, (1 - part(c.components[1], 100)) * k,
            (1 - part(c.components[2], 100)) * k};
  }
  return {0, 0, 0};  // other models: shown black rather than guessed
}

// Page inches to device units, y flipped: the page's y grows upwards, the picture's downwards.
// The device origin is the top-left corner of the area drawn.
class PageToPixels {
 public:
  // scaleX and scaleY are device units per inch; minimumLineWidth is a floor for stroke widths, in
  // device units.
  PageToPixels(double left, double top, double scaleX, double scaleY, double minimumLineWidth)
      : left_(left), top_(top), scaleX_(scaleX), scaleY_(scaleY), minimumLineWidth_(minimumLineWidth) {}
  // Line widths and font sizes use the horizontal factor only.
  double scale() const { return scaleX_; }
  double minimumLineWidth() const { return minimumLineWidth_; }
  void MoveTo(cairo_t* cr, Point p) const { cairo_move_to(cr, X(p), Y(p)); }
  void LineTo(cairo_t* cr, Point p) const { cairo_line_to(cr, X(p), Y(p)); }
  void CurveTo(cairo_t* cr, Point c1, Point c2, Point to) const {
    cairo_curve_to(cr, X(c1), Y(c1), X(c2), Y(c2), X(to), Y(to));
  }
  double X(Point p) const { return (p.x - left_) * scaleX_; }
  // With top 11 and scale 96, a page point at y = 10 lies (11 - 10) * 96 = 96 device units below
  // the top.
  double Y(Point p) const { return (top_ - p.y) * scaleY_; }
  // A picture's pixel space to device units.
  cairo_matrix_t Through(const Affine& t) const {
    cairo_matrix_t m;
    // The affine maps picture pixels to page inches; negating its y outputs, scaling them and
    // shifting the translation by the area's top-left corner composes it with X and Y in one
    // matrix.
    cairo_matrix_init(&m, t.a * scaleX_, -t.b * scaleY_, t.c * scaleX_, -t.d * scaleY_, (t.e - left_) * scaleX_,
                      (top_ - t.f) * scaleY_);
    return m;
  }

 private:
  double left_;
  double top_;
  double scaleX_;
  double scaleY_;
  double minimumLineWidth_;
};

// The raster as cairo wants it: premultiplied ARGB in native words.
SurfacePtr RasterSurface(const Raster& raster) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height));
  // A failed surface is returned as is; DrawPicture checks its status before use.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return surface;
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (std::int32_t y = 0; y < raster.height; ++y)
    for (std::int32_t x = 0; x < raster.width; ++x) {
      const std::uint8_t* p = raster.Pixel(x, y);
      const std::uint32_t a = p[3];
      // Premultiplies with rounding: c = 200 and a = 128 give (25600 + 127) / 255 = 100.
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      // Bytes 0 to 3 of a raster pixel are packed as red, green, blue and alpha, with alpha in the
      // top byte of the native word.
      const std::uint32_t word = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
      std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, &word, 4);
    }
  // The pixels were written straight into the surface's memory, so cairo must be told the data
  // changed before it reads them.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

void DrawPicture(cairo_t* cr, const PageToPixels& to, const PictureGeometry& picture) {
  if (!picture.raster) return;
  SurfacePtr surface = RasterSurface(*picture.raster);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  const cairo_matrix_t m = to.Through(picture.toPage);
  cairo_transform(cr, &m);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  // Each raster pixel stays a sharp square, as the tracer sees it.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // The rectangle covers the raster in its own pixel space, because the context already carries
  // the picture's transform.
  cairo_rectangle(cr, 0, 0, picture.raster->width, picture.raster->height);
  cairo_fill(cr);
  cairo_restore(cr);
}

void AddSubPath(cairo_t* cr, const PageToPixels& to, const SubPath& path) {
  if (path.nodes.empty()) return;
  to.MoveTo(cr, path.nodes.front());
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const Segment& s = path.segments[i];
    const Point end = path.nodes[path.EndNodeOf(i)];
    if (s.type == SegmentType::Cubic)
      to.CurveTo(cr, s.control1, s.control2, end);
    else
      to.LineTo(cr, end);
  }
  if (path.closed) cairo_close_path(cr);
}

void SetColor(cairo_t* cr, const Color& color) {
  const Rgb c = ToRgb(color);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

void Stroke(cairo_t* cr, const PageToPixels& to, const Outline& outline) {
  // An outline 0.01 inch wide at 96 units per inch gives 0.96 device units, raised to the minimum
  // line width when that is larger.
  const double width = std::max(to.minimumLineWidth(), outline.width * to.scale());
  cairo_set_line_width(cr, width);
  std::vector<double> dashes;
  for (const auto& d : outline.dashes) {
    // Dash and gap lengths are multiples of the stroke width: width 2 with a dash of 3 and a gap
    // of 1 gives 6 and 2 device units.
    dashes.push_back(static_cast<double>(d.dash) * width);
    dashes.push_back(static_cast<double>(d.gap) * width);
  }
  // cairo refuses a pattern whose lengths are all zero; that outline is drawn solid.
  const bool anyLength = std::any_of(dashes.begin(), dashes.end(), [](double v) { return v > 0; });
  cairo_set_dash(cr, anyLength ? dashes.data() : nullptr, anyLength ? static_cast<int>(dashes.size()) : 0, 0);
  SetColor(cr, outline.color);
  cairo_stroke(cr);
}

void PaintPath(cairo_t* cr, const PageToPixels& to, const Shape& shape) {
  if (shape.fill.uniform) {
    SetColor(cr, shape.fill.color);
    // fill_preserve keeps the path for the stroke; without an outline the path is discarded so it
    // does not join the next shape's path.
    cairo_fill_preserve(cr);
  }
  if (shape.outline.kind != kOutlineNone)
    Stroke(cr, to, shape.outline);
  else
    cairo_new_path(cr);
}

void DrawText(cairo_t* cr, const PageToPixels& to, const Shape& shape) {
  const TextGeometry& t = shape.text();
  const auto utf8 = Utf16ToUtf8(t.text);
  const auto font = Utf16ToUtf8(t.font);
  if (!utf8 || utf8->empty()) return;
  cairo_select_font_face(cr, font.value_or("sans").c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Glyph x runs along `em`, glyph y (downwards in glyph space) against `up`; both through the flip.
  const double s = to.scale();
  cairo_matrix_t m;
  // The font matrix comes from em and up scaled to device units, with y parts negated for the page
  // flip: em = (12/72, 0) and up = (0, 12/72) at scale 72 give an upright font 12 units high.
  cairo_matrix_init(&m, t.em.x * s, -t.em.y * s, -t.up.x * s, t.up.y * s, 0, 0);
  cairo_set_font_matrix(cr, &m);
  to.MoveTo(cr, t.anchor);
  // Filled text without an outline is drawn as glyphs, so a PDF keeps it as text.
  if (shape.fill.uniform && shape.outline.kind == kOutlineNone) {
    SetColor(cr, shape.fill.color);
    cairo_show_text(cr, utf8->c_str());
    // The current path is cleared so the next shape starts from nothing.
    cairo_new_path(cr);
    return;
  }
  cairo_text_path(cr, utf8->c_str());
  PaintPath(cr, to, shape);
}

void DrawShape(cairo_t* cr, const PageToPixels& to, const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Group:
    case ShapeKind::Table:
      // Groups and tables draw only their members, in order, so later members paint over earlier
      // ones.
      for (const auto& m : shape.members()) DrawShape(cr, to, *m);
      return;
    case ShapeKind::Text:
      DrawText(cr, to, shape);
      return;
    case ShapeKind::Picture:
      DrawPicture(cr, to, shape.picture());
      return;
    case ShapeKind::Rectangle:
    case ShapeKind::Ellipse:
    case ShapeKind::Curve:
      break;
  }
  for (const auto& path : shape.AsSubPaths()) AddSubPath(cr, to, path);
  // An ellipse drawn as a pie and not full gets a line back to its centre and is closed, forming
  // the wedge.
  if (shape.kind == ShapeKind::Ellipse && shape.ellipse().pie && !shape.ellipse().IsFull()) {
    to.LineTo(cr, shape.ellipse().center);
    cairo_close_path(cr);
  }
  PaintPath(cr, to, shape);
}

// Combined shapes carry their holes as further sub-paths.
void PrepareContext(cairo_t* cr) {
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

}  // namespace

void DrawPage(cairo_t* cr, const Page& page, const PageDrawing& drawing) {
  cairo_save(cr);
  PrepareContext(cr);
  // The left edge at x 0 and the top at the page height put the device origin at the page's
  // top-left corner.
  const PageToPixels to(0, page.height, drawing.unitsPerInch, drawing.unitsPerInch, drawing.minimumLineWidth);
  for (const auto& layer : page.layers) {
    // Layers the drawing excludes are skipped entirely.
    if (!drawing.drawsLayer(*layer)) continue;
    for (const auto& shape : layer->shapes) DrawShape(cr, to, *shape);
  }
  cairo_restore(cr);
}

SurfacePtr RenderShapes(const std::vector<std::shared_ptr<Shape>>& shapes, const Box& area, std::int32_t width,
                        std::int32_t height) {
  // Empty sizes and degenerate areas are rejected before any surface is made, which also keeps the
  // scale divisions below away from zero divisors.
  if (width <= 0 || height <= 0 || area.empty || area.Width() <= 0 || area.Height() <= 0)
    throw PageRenderError("nothing to render: the area or the pixel size is empty");
  // cairo image surfaces cannot exceed 32767 pixels a side, so larger sizes fail here with their
  // own message.
  if (width > 32767 || height > 32767) throw PageRenderError("the render is larger than 32767 pixels a side");
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw PageRenderError(cairo_status_to_string(cairo_surface_status(surface.get())));
  {
    ContextPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    // RGB24 has no alpha, so the surface is first painted white as the background.
    cairo_paint(cr.get());
    PrepareContext(cr.get());
    // Each axis is scaled on its own: a 4 x 2 inch area rendered at 400 x 400 pixels gets 100
    // units per inch across and 200 down. Strokes are at least one pixel wide.
    const PageToPixels to(area.left, area.top, width / area.Width(), height / area.Height(), 1.0);
    for (const auto& shape : shapes) DrawShape(cr.get(), to, *shape);
    // Drawing errors stick to the context, so one check after all the shapes catches any of them.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) throw PageRenderError(cairo_status_to_string(cairo_status(cr.get())));
  }
  // Flushing completes pending drawing before the caller reads the pixels directly.
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace hostsim
