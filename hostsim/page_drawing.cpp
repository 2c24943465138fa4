#include "hostsim/page_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/utf8.h"

namespace hostsim {

namespace {

struct Rgb {
  double r, g, b;
};

Rgb ToRgb(const Color& c) {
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
class PageToPixels {
 public:
  PageToPixels(double pageHeight, double unitsPerInch, double minimumLineWidth)
      : height_(pageHeight), scale_(unitsPerInch), minimumLineWidth_(minimumLineWidth) {}
  double scale() const { return scale_; }
  double minimumLineWidth() const { return minimumLineWidth_; }
  void MoveTo(cairo_t* cr, Point p) const { cairo_move_to(cr, X(p), Y(p)); }
  void LineTo(cairo_t* cr, Point p) const { cairo_line_to(cr, X(p), Y(p)); }
  void CurveTo(cairo_t* cr, Point c1, Point c2, Point to) const {
    cairo_curve_to(cr, X(c1), Y(c1), X(c2), Y(c2), X(to), Y(to));
  }
  double X(Point p) const { return p.x * scale_; }
  double Y(Point p) const { return (height_ - p.y) * scale_; }

 private:
  double height_;
  double scale_;
  double minimumLineWidth_;
};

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
  const double width = std::max(to.minimumLineWidth(), outline.width * to.scale());
  cairo_set_line_width(cr, width);
  std::vector<double> dashes;
  for (const auto& d : outline.dashes) {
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
    cairo_fill_preserve(cr);
  }
  if (shape.outline.kind != kOutlineNone)
    Stroke(cr, to, shape.outline);
  else
    cairo_new_path(cr);
}

void DrawText(cairo_t* cr, const PageToPixels& to, const Shape& shape) {
  const TextGeometry& t = shape.text;
  const auto utf8 = Utf16ToUtf8(t.text);
  const auto font = Utf16ToUtf8(t.font);
  if (!utf8 || utf8->empty()) return;
  cairo_select_font_face(cr, font.value_or("sans").c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  // Glyph x runs along `em`, glyph y (downwards in glyph space) against `up`; both through the flip.
  const double s = to.scale();
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.em.x * s, -t.em.y * s, -t.up.x * s, t.up.y * s, 0, 0);
  cairo_set_font_matrix(cr, &m);
  to.MoveTo(cr, t.anchor);
  // Filled text without an outline is drawn as glyphs, so a PDF keeps it as text.
  if (shape.fill.uniform && shape.outline.kind == kOutlineNone) {
    SetColor(cr, shape.fill.color);
    cairo_show_text(cr, utf8->c_str());
    cairo_new_path(cr);
    return;
  }
  cairo_text_path(cr, utf8->c_str());
  PaintPath(cr, to, shape);
}

void DrawShape(cairo_t* cr, const PageToPixels& to, const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Group:
      for (const auto& m : shape.members) DrawShape(cr, to, *m);
      return;
    case ShapeKind::Text:
      DrawText(cr, to, shape);
      return;
    case ShapeKind::Rectangle:
    case ShapeKind::Ellipse:
    case ShapeKind::Curve:
      break;
  }
  for (const auto& path : shape.AsSubPaths()) AddSubPath(cr, to, path);
  if (shape.kind == ShapeKind::Ellipse && shape.ellipse.pie && !shape.ellipse.IsFull()) {
    to.LineTo(cr, shape.ellipse.center);
    cairo_close_path(cr);
  }
  PaintPath(cr, to, shape);
}

}  // namespace

void DrawPage(cairo_t* cr, const Page& page, const PageDrawing& drawing) {
  cairo_save(cr);
  // Combined shapes carry their holes as further sub-paths.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  const PageToPixels to(page.height, drawing.unitsPerInch, drawing.minimumLineWidth);
  for (const auto& layer : page.layers) {
    if (!drawing.drawsLayer(*layer)) continue;
    for (const auto& shape : layer->shapes) DrawShape(cr, to, *shape);
  }
  cairo_restore(cr);
}

}  // namespace hostsim
