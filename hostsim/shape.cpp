/*
 * Builds and edits the host's shapes. Each factory makes a shape whose geometry part, held in a
 * variant, is chosen by its kind. The shared operations (bounding box, affine transform,
 * conversion to sub-paths, duplication, deletion and layer marking) switch on the kind and recurse
 * into members for groups and tables. Ellipses and rounded rectangles become cubic sub-paths built
 * from their frame vectors, so any affine map carries them over exactly. A curve keeps its path in
 * `curve`, and converting to curves moves a shape's outline there and drops its part.
 */
#include "hostsim/shape.h"

#include "hostsim/text_outline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace hostsim {

namespace {
// Atomic, so shapes made on different threads never share an id; the first id handed out is 1.
std::uint64_t NextShapeId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// Cosine and sine of an angle in degrees, exact at quarter turns so that nodes land on the axes.
Point CosSin(double degrees) {
  const double quarter = degrees / 90.0;
  const double snapped = std::round(quarter);
  // Example: 270 gives quarter 3 and so exactly (0, -1), where std::cos would leave about -1.8e-16
  // in x.
  if (std::abs(quarter - snapped) < 1e-12) {
    // The second modulo maps negative quarters into 0 to 3: -90 gives -1 % 4 = -1, then 3, the
    // same as 270.
    const long q = ((static_cast<long>(snapped) % 4) + 4) % 4;
    const double c[] = {1, 0, -1, 0}, s[] = {0, 1, 0, -1};
    return {c[q], s[q]};
  }
  const double r = degrees * std::numbers::pi / 180.0;
  return {std::cos(r), std::sin(r)};
}

double NormalizedDegrees(double degrees) {
  // Maps an angle into [0, 360): -90 becomes 270, and 720 becomes 0.
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// The direction of the ellipse at t, per radian.
Point Tangent(const EllipseGeometry& e, double degrees) {
  const Point cs = CosSin(degrees);
  // The derivative of At with respect to the angle in radians: -sin t times axisU plus cos t times
  // axisV.
  return cs.x * e.axisV - cs.y * e.axisU;
}

// Cubic pieces of at most a quarter turn from angle `from` through `sweep` degrees (signed).
SubPath EllipsePath(const EllipseGeometry& e, double from, double sweep, bool closed) {
  // Example: a sweep of 360 makes 4 pieces, 100 makes 2, and 90 makes 1, because the 1e-9 keeps
  // 90/90 from rounding up to 2; a zero sweep still makes one piece.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
  const double step = sweep / pieces;
  // Control points sit k tangents from each end, so a 90-degree piece uses k = 4/3 tan(22.5°) ≈
  // 0.552. A negative step makes k negative, which matches the reversed direction of travel.
  const double k = 4.0 / 3.0 * std::tan(step * std::numbers::pi / 180.0 / 4.0);
  SubPath path;
  path.closed = closed;
  for (int i = 0; i <= pieces; ++i) {
    // A closed path has as many nodes as pieces, and its last segment returns to node 0. An open
    // arc has one node more than it has pieces.
    if (closed && i == pieces) break;
    path.nodes.push_back(e.At(from + i * step));
  }
  for (int i = 0; i < pieces; ++i) {
    const double t0 = from + i * step, t1 = from + (i + 1) * step;
    // Segment i runs from node i to node i + 1 and carries only its two control points.
    path.segments.push_back(
        {SegmentType::Cubic, e.At(t0) + k * Tangent(e, t0), e.At(t1) - k * Tangent(e, t1)});
  }
  return path;
}
// Clockwise from the end of the upper-left corner's arc: each corner a quarter arc whose controls
// lie towards the square corner. Built along the edges, so any affine frame maps it exactly.
SubPath RoundedRectanglePath(const RectangleGeometry& r, const std::array<double, 4>& radii) {
  // Lengths of the frame's edges. Local points are given as distances along them, and `at` maps
  // those through the frame. Radii are clamped to half the shorter edge so that opposite arcs
  // cannot cross.
  const double width = std::hypot(r.across.x, r.across.y), height = std::hypot(r.down.x, r.down.y);
  const double limit = std::min(width, height) / 2;
  auto at = [&](double a, double b) { return r.upperLeft + (a / width) * r.across + (b / height) * r.down; };
  // The corners in (along across, along down), their radii, and where each arc starts and ends.
  const Point corners[4] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
  const Point towardsStart[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};  // from the corner to its arc's start
  const Point towardsEnd[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  constexpr double k = 0.5522847498307936;  // 4/3 tan(pi/8): a quarter circle as one cubic
  SubPath path;
  path.closed = true;
  auto addNode = [&](Point local) { path.nodes.push_back(at(local.x, local.y)); };
  auto addLine = [&](Point from, Point to) { path.segments.push_back({SegmentType::Line, at(from.x, from.y), at(to.x, to.y)}); };
  // Start: the upper-left arc's end on the top edge; then per corner the edge to it and its arc.
  const auto radius = [&](int i) { return std::clamp(radii[static_cast<std::size_t>(i)], 0.0, limit); };
  // The corners are then visited in the order 1, 2, 3, 0. The last visit ends where the path
  // started, which is why one node is removed at the end.
  Point cursor = corners[0] + radius(0) * towardsEnd[0];
  addNode(cursor);
  for (int step = 1; step <= 4; ++step) {
    const int i = step % 4;
    const Point arcStart = corners[i] + radius(i) * towardsStart[i];
    const Point arcEnd = corners[i] + radius(i) * towardsEnd[i];
    // Two arcs that meet, such as two radii of half an edge, need no line between them.
    if (std::hypot(arcStart.x - cursor.x, arcStart.y - cursor.y) > 1e-12) {
      addLine(cursor, arcStart);
      addNode(arcStart);
    }
    if (radius(i) > 0) {
      // Each control point lies k of the way from its arc end towards the square corner. For a
      // radius of 1 that is about 0.552 from the arc end.
      const Point c1 = arcStart + k * (corners[i] - arcStart), c2 = arcEnd + k * (corners[i] - arcEnd);
      path.segments.push_back({SegmentType::Cubic, at(c1.x, c1.y), at(c2.x, c2.y)});
      addNode(arcEnd);
    }
    cursor = arcEnd;
  }
  // The last node is the start again: the closing segment returns to node 0 instead.
  path.nodes.pop_back();
  return path;
}
}  // namespace

// The sweep counts as full when the angles differ by whole turns: 0 to 360, and 10 to 10, are both
// full.
bool EllipseGeometry::IsFull() const { return NormalizedDegrees(endAngle - startAngle) == 0; }

double EllipseGeometry::SweepDegrees() const {
  const double d = NormalizedDegrees(endAngle - startAngle);
  // Measured counterclockwise from the start: a start of 350 and an end of 10 give 20.
  return d == 0 ? 360.0 : d;
}

Point EllipseGeometry::At(double degrees) const {
  const Point cs = CosSin(degrees);
  // With the axes that Ellipse sets, (rx, 0) and (0, ry), angle 90 gives center + (0, ry).
  return center + cs.x * axisU + cs.y * axisV;
}

Shape::Shape(Key, ShapeKind k) : id(NextShapeId()), kind(k), geometry_(GeometryOf(k)) {}

// A curve has no part, since its path lives in `curve`. Groups and tables share the member order.
// Kinds outside the switch also fall through to the empty part.
Shape::Geometry Shape::GeometryOf(ShapeKind k) {
  switch (k) {
    case ShapeKind::Curve:
      break;
    case ShapeKind::Rectangle:
      return std::make_unique<RectangleParts>();
    case ShapeKind::Ellipse:
      return std::make_unique<EllipseGeometry>();
    case ShapeKind::Text:
      return std::make_unique<TextGeometry>();
    case ShapeKind::Picture:
      return std::make_unique<PictureGeometry>();
    case ShapeKind::Group:
    case ShapeKind::Table:
      return std::make_unique<ShapeOrder>();
  }
  return std::monostate{};
}

void Shape::Refuse(const char* what) const {
  // The kind appears in the message as its number.
  throw std::logic_error("a shape of type " + std::to_string(static_cast<LONG>(kind)) + " has no " + what);
}

const ShapeOrder& Shape::NoMembers() {
  // A function-local static, so the returned reference stays valid for the rest of the program.
  static const ShapeOrder none;
  return none;
}

std::shared_ptr<Shape> Shape::Line(Point from, Point to) {
  // Moved in: a list made from braces would copy the sub-path's nodes and segments once more.
  std::vector<SubPath> line;
  line.push_back(SubPath::Line(from, to));
  return FromCurve(Curve(std::move(line)));
}

std::shared_ptr<Shape> Shape::FromCurve(Curve c) {
  auto s = Make(ShapeKind::Curve);
  s->curve = std::move(c);
  return s;
}

std::shared_ptr<Shape> Shape::Rectangle(Point upperLeft, Point lowerRight) {
  auto s = Make(ShapeKind::Rectangle);
  // The stored corner is the one with the smallest x and the largest y. Example: (2, 1) and (0, 3)
  // give upperLeft (0, 3), across (2, 0) and down (0, -2), so `down` points to lower y.
  const double left = std::min(upperLeft.x, lowerRight.x), right = std::max(upperLeft.x, lowerRight.x);
  const double top = std::max(upperLeft.y, lowerRight.y), bottom = std::min(upperLeft.y, lowerRight.y);
  s->rectangle() = {{left, top}, {right - left, 0}, {0, bottom - top}};
  return s;
}

std::shared_ptr<Shape> Shape::Ellipse(Point center, double radiusX, double radiusY, double startAngle,
                                      double endAngle) {
  auto s = Make(ShapeKind::Ellipse);
  s->ellipse() = {center, {radiusX, 0}, {0, radiusY}, startAngle, endAngle, false};
  return s;
}

std::shared_ptr<Shape> Shape::Text(Point anchor, std::u16string text, std::u16string font, float size) {
  auto s = Make(ShapeKind::Text);
  // The em vectors are in inches: a 12-point size gives 1/6.
  const double em = static_cast<double>(size) / 72.0;
  s->text() = {anchor, {em, 0}, {0, em}, std::move(text), std::move(font), size, 0, {}};
  // Text starts filled in pure black (K 100) and without an outline.
  s->outline.kind = kOutlineNone;
  s->fill = {true, Color::Cmyk(0, 0, 0, 100)};
  return s;
}

std::shared_ptr<Shape> Shape::Group(std::vector<std::shared_ptr<Shape>> members) {
  auto s = Make(ShapeKind::Group);
  s->EditMembers() = std::move(members);
  // Back-pointers are raw and do not own the group; they are set after the members have moved into
  // the group.
  for (const auto& m : s->members()) m->group = s.get();
  return s;
}

std::shared_ptr<Shape> Shape::Table(std::vector<std::shared_ptr<Shape>> pieces) {
  // Built as a group, so the members' back-pointers already lead to the table when the kind
  // changes.
  auto s = Group(std::move(pieces));
  s->kind = ShapeKind::Table;
  return s;
}

std::shared_ptr<Shape> Shape::Duplicate() const {
  // The copy gets a fresh id through Make. Only the outline, fill, curve and geometry part are
  // copied here; the layer, group, selection and deleted flag are not.
  auto copy = Make(kind);
  copy->outline = outline;
  copy->fill = fill;
  copy->curve = curve;
  std::visit(
      [&](const auto& part) {
        using Part = std::decay_t<decltype(part)>;
        if constexpr (std::is_same_v<Part, std::unique_ptr<ShapeOrder>>) {
          for (const auto& m : *part) {
            // Members are duplicated recursively, and each member's back-pointer is set to the
            // copy, not to the original group.
            copy->EditMembers().push_back(m->Duplicate());
            copy->EditMembers().back()->group = copy.get();
          }
        } else if constexpr (!std::is_same_v<Part, std::monostate>) {
          *std::get<Part>(copy->geometry_) = *part;  // a picture's raster is shared: nothing changes it in place
        }
      },
      geometry_);
  return copy;
}

std::vector<Point> PictureGeometry::Corners() const {
  // Without a raster, all four corners collapse onto toPage's origin.
  const double w = raster ? raster->width : 0, h = raster ? raster->height : 0;
  return {toPage.Apply({0, 0}), toPage.Apply({w, 0}), toPage.Apply({w, h}), toPage.Apply({0, h})};
}

std::shared_ptr<Shape> Shape::Picture(std::shared_ptr<const Raster> raster, Point upperLeft, double width,
                                      double height, std::string file) {
  auto s = Make(ShapeKind::Picture);
  // sy enters negated because pixel rows go down while page y goes up. Example: a 100 by 50 raster
  // given width 2 and height 1 has scales 0.02, and pixel (100, 50) lands at upperLeft + (2, -1).
  const double sx = width / raster->width, sy = height / raster->height;
  s->picture() = {std::move(raster), {sx, 0, 0, -sy, upperLeft.x, upperLeft.y}, std::move(file)};
  s->outline.kind = kOutlineNone;
  return s;
}

Box Shape::BoundingBox() const {
  Box box;
  switch (kind) {
    case ShapeKind::Curve:
      curve.AddToBox(box);
      break;
    case ShapeKind::Rectangle: {
      const auto& r = rectangle();
      for (Point p : {r.upperLeft, r.upperLeft + r.across, r.upperLeft + r.across + r.down, r.upperLeft + r.down})
        box.Add(p);
      break;
    }
    case ShapeKind::Ellipse: {
      const auto& e = ellipse();
      const bool full = e.IsFull();
      const double sweep = e.SweepDegrees();
      auto inSweep = [&](double t) { return full || NormalizedDegrees(t - e.startAngle) <= sweep + 1e-9; };
      // Extremes of x(t) = cx + Ux cos t + Vx sin t lie at atan2(Vx, Ux) and half a turn on; likewise y.
      for (double base : {std::atan2(e.axisV.x, e.axisU.x), std::atan2(e.axisV.y, e.axisU.y)}) {
        double t = base * 180.0 / std::numbers::pi;
        // Snapping to quarter turns lets CosSin return exact axis points there.
        if (std::abs(t / 90.0 - std::round(t / 90.0)) < 1e-12) t = 90.0 * std::round(t / 90.0);
        for (double candidate : {t, t + 180.0})
          if (inSweep(candidate)) box.Add(e.At(candidate));
      }
      if (!full) {
        // An arc's ends can be extremes of the box too, for example an arc from 10 to 80 degrees.
        box.Add(e.At(e.startAngle));
        box.Add(e.At(e.endAngle));
      }
      break;
    }
    case ShapeKind::Text: {
      const auto& t = text();
      // An estimate rather than a glyph measurement: each UTF-16 unit is taken as 0.6 em wide, and
      // the text spans from 0.2 below the baseline to 0.8 above it.
      const double width = 0.6 * static_cast<double>(t.text.size());
      for (double across : {0.0, width})
        for (double height : {-0.2, 0.8}) box.Add(t.anchor + across * t.em + height * t.up);
      break;
    }
    case ShapeKind::Group:
    case ShapeKind::Table:
      for (const auto& m : members()) box.Add(m->BoundingBox());
      break;
    case ShapeKind::Picture:
      for (Point p : picture().Corners()) box.Add(p);
      break;
  }
  return box;
}

void Shape::Transform(const Affine& t) {
  switch (kind) {
    case ShapeKind::Curve:
      curve.Transform(t);
      break;
    case ShapeKind::Rectangle: {
      auto& r = rectangle();
      // Only the corner takes the translation; edge vectors take the linear part alone, so their
      // lengths and directions change with t.
      r = {t.Apply(r.upperLeft), t.ApplyLinear(r.across), t.ApplyLinear(r.down)};
      break;
    }
    case ShapeKind::Ellipse: {
      auto& e = ellipse();
      e.center = t.Apply(e.center);
      e.axisU = t.ApplyLinear(e.axisU);
      e.axisV = t.ApplyLinear(e.axisV);
      break;
    }
    case ShapeKind::Text: {
      auto& tx = text();
      tx.anchor = t.Apply(tx.anchor);
      tx.em = t.ApplyLinear(tx.em);
      tx.up = t.ApplyLinear(tx.up);
      break;
    }
    case ShapeKind::Group:
    case ShapeKind::Table:
      for (const auto& m : members()) m->Transform(t);
      break;
    case ShapeKind::Picture: {
      auto& pic = picture();
      const Affine& p = pic.toPage;
      // The new toPage is t applied after the old one, so pixels still pass through the picture's
      // own frame first.
      pic.toPage = {t.a * p.a + t.c * p.b, t.b * p.a + t.d * p.b, t.a * p.c + t.c * p.d,
                    t.b * p.c + t.d * p.d, t.a * p.e + t.c * p.f + t.e, t.b * p.e + t.d * p.f + t.f};
      break;
    }
  }
}

std::vector<SubPath> Shape::AsSubPaths() const {
  switch (kind) {
    case ShapeKind::Curve:
      return {curve.subPaths().begin(), curve.subPaths().end()};
    case ShapeKind::Rectangle: {
      const auto& r = rectangle();
      // Rounded only when some radius is nonzero; otherwise the rectangle becomes a closed
      // four-corner polyline.
      if (cornerRadii() != std::array<double, 4>{}) return {RoundedRectanglePath(r, cornerRadii())};
      return {SubPath::Polyline(
          {r.upperLeft, r.upperLeft + r.across, r.upperLeft + r.across + r.down, r.upperLeft + r.down}, true)};
    }
    case ShapeKind::Ellipse: {
      // Full: from angle 0, clockwise. Arc: from the end angle back to the start angle.
      const auto& e = ellipse();
      if (e.IsFull()) return {EllipsePath(e, 0.0, -360.0, true)};
      // An arc runs from the end angle back to the start angle and stays open, so it is not filled
      // as a closed shape.
      return {EllipsePath(e, e.endAngle, -e.SweepDegrees(), false)};
    }
    case ShapeKind::Text:
      return GlyphOutlines(text());
    case ShapeKind::Group:
    case ShapeKind::Table: {
      std::vector<SubPath> all;
      for (const auto& m : members()) {
        auto part = m->AsSubPaths();
        all.insert(all.end(), part.begin(), part.end());
      }
      return all;
    }
    case ShapeKind::Picture:
      return {SubPath::Polyline(picture().Corners(), true)};
  }
  return {};
}

void Shape::ConvertToCurves() {
  // A group stays a group, and only its members change.
  if (kind == ShapeKind::Group) {
    for (const auto& m : members()) m->ConvertToCurves();
    return;
  }
  // A table stays a table until it is broken apart.
  if (kind == ShapeKind::Curve || kind == ShapeKind::Picture || kind == ShapeKind::Table) return;
  // AsSubPaths reads the geometry part, so it has to run before the part is dropped.
  curve = Curve(AsSubPaths());
  kind = ShapeKind::Curve;
  geometry_ = std::monostate{};
}

bool Shape::MarkDeleted() {
  deleted = true;
  bool anySelected = selected;
  // The |= does not short-circuit, so every member is marked even after a selected one has been
  // found. The result is true if this shape or any member at any depth was selected.
  for (const auto& m : members()) anySelected |= m->MarkDeleted();
  return anySelected;
}

void Shape::SetLayer(Layer* owner) {
  layer = owner;
  // Members of nested groups take the same layer at every depth.
  for (const auto& m : members()) m->SetLayer(owner);
}

}  // namespace hostsim
