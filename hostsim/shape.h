#pragma once
// Shapes of the document model. A shape is owned by its layer (or its group) through shared
// ownership, so handles can keep one alive after it left the document: `deleted` then says so.
//
// Primitives keep their own frame, so any affine change (rotation, mirror, scaling) stays exact:
// a rectangle is a corner and two edge vectors, an ellipse a centre and two axis vectors, a text an
// anchor and two em vectors. Curves change their points directly.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "hostsim/curve.h"
#include "hostsim/raster.h"
#include "hostsim/shape_order.h"
#include "hostsim/style.h"

namespace hostsim {

class Layer;

// The host's type codes.
enum class ShapeKind : LONG { Rectangle = 1, Ellipse = 2, Curve = 3, Picture = 5, Text = 6, Group = 7, Table = 21 };

// Corners upper-left, upper-left + across, upper-left + across + down, upper-left + down:
// clockwise on the page for an unmirrored rectangle.
struct RectangleGeometry {
  Point upperLeft;
  Point across;
  Point down;
};

// Point(t) = center + axisU cos t + axisV sin t; angles in degrees on that parameter. A full
// ellipse, or the arc covering the counter-clockwise sweep from startAngle to endAngle.
struct EllipseGeometry {
  Point center;
  Point axisU;
  Point axisV;
  double startAngle = 0;
  double endAngle = 360;
  bool pie = false;

  bool IsFull() const;
  double SweepDegrees() const;  // in (0, 360]
  Point At(double degrees) const;
};

// A text's box is deterministic: 0.6 em per character wide, from 0.2 em below the baseline to
// 0.8 em above it, where one em is the size in points / 72 inches. The anchor is the left end of
// the baseline; `em` runs along the baseline and `up` across it, each one em long.
struct TextGeometry {
  Point anchor;
  Point em;
  Point up;
  std::u16string text;
  std::u16string font;
  float size = 12;  // points
  LONG languageId = 0;
  std::vector<LONG> options;  // the creation call's further integers, as given
};

// A raster placed on the page: `toPage` maps pixel space (x right, y down, pixel (i, j) covering
// [i, i + 1] x [j, j + 1]) to page inches, so moves, turns, mirrors and scaling change only it.
struct PictureGeometry {
  std::shared_ptr<const Raster> raster;
  Affine toPage;
  std::string file;  // where the raster came from, as the document or the import named it

  // The page points of the raster's corners: top-left, top-right, bottom-right, bottom-left.
  std::vector<Point> Corners() const;
};

class Shape {
 public:
  static std::shared_ptr<Shape> Line(Point from, Point to);
  static std::shared_ptr<Shape> FromCurve(Curve curve);
  static std::shared_ptr<Shape> Rectangle(Point upperLeft, Point lowerRight);  // corners normalised
  static std::shared_ptr<Shape> Ellipse(Point center, double radiusX, double radiusY, double startAngle,
                                        double endAngle);
  static std::shared_ptr<Shape> Text(Point anchor, std::u16string text, std::u16string font, float size);
  static std::shared_ptr<Shape> Group(std::vector<std::shared_ptr<Shape>> members);
  // A table: its pieces (a straight curve per border line, a text per filled cell) are its
  // members, which breaking it apart sets free; it is no group, so ungrouping leaves it whole.
  static std::shared_ptr<Shape> Table(std::vector<std::shared_ptr<Shape>> pieces);
  // A copy with its own identity, not on any layer; a group's members copied with it.
  std::shared_ptr<Shape> Duplicate() const;
  // Without an outline; the raster's top-left corner at `upperLeft`, scaled to width x height.
  static std::shared_ptr<Shape> Picture(std::shared_ptr<const Raster> raster, Point upperLeft, double width,
                                        double height, std::string file);

  const std::uint64_t id;
  ShapeKind kind;
  bool selected = false;       // kept by the application's selection
  bool deleted = false;
  Outline outline;
  Fill fill;
  Curve curve;                // Curve
  Layer* layer = nullptr;     // the layer the shape (or its outermost group) lies on
  Shape* group = nullptr;     // the group holding it, if any
  OrderNode* block = nullptr;  // its block in its group's members or its layer's shapes
  std::size_t selectionSlot = 0;  // its entry in the selection's list, while selected

  // The geometry of the shape's own kind, which only a shape of that kind holds: asking a shape
  // for another kind's is a programming error and throws std::logic_error.
  RectangleGeometry& rectangle() { return Get<RectangleParts>("rectangle").frame; }
  const RectangleGeometry& rectangle() const { return Get<RectangleParts>("rectangle").frame; }
  // Rectangle: the corners' radii (upper-left, upper-right, lower-right, lower-left), each cut to
  // half the shorter edge; lengths along the edges, which scaling the rectangle leaves as they are.
  std::array<double, 4>& cornerRadii() { return Get<RectangleParts>("corner radii").cornerRadii; }
  const std::array<double, 4>& cornerRadii() const { return Get<RectangleParts>("corner radii").cornerRadii; }
  EllipseGeometry& ellipse() { return Get<EllipseGeometry>("ellipse"); }
  const EllipseGeometry& ellipse() const { return Get<EllipseGeometry>("ellipse"); }
  TextGeometry& text() { return Get<TextGeometry>("text"); }
  const TextGeometry& text() const { return Get<TextGeometry>("text"); }
  PictureGeometry& picture() { return Get<PictureGeometry>("picture"); }
  const PictureGeometry& picture() const { return Get<PictureGeometry>("picture"); }
  // Group and Table, in order; empty for every other kind, which has none to change.
  const ShapeOrder& members() const {
    const auto* order = std::get_if<std::unique_ptr<ShapeOrder>>(&geometry_);
    return order ? **order : NoMembers();
  }
  ShapeOrder& EditMembers() { return Get<ShapeOrder>("members"); }  // Group and Table only

  // Geometric, without the outline width.
  Box BoundingBox() const;
  void Transform(const Affine& t);
  // In place, keeping identity (and outline and fill); group members recursively; a text becomes
  // its glyph outlines; a picture stays a picture.
  void ConvertToCurves();
  // The shape's geometry as curve sub-paths: a converted copy for primitives and texts, the
  // members' in order for a group, the raster's edge for a picture.
  std::vector<SubPath> AsSubPaths() const;
  // The shape and, for a group, its members recursively, marked deleted; true when one of them is
  // selected.
  bool MarkDeleted();
  // Sets `layer` on the shape and every member below it.
  void SetLayer(Layer* owner);

  // Only the factories make shapes; public for std::make_shared, which puts the shape and its
  // reference counts in one block.
  class Key {
    friend class Shape;
    Key() = default;
  };
  Shape(Key, ShapeKind k);

 private:
  static std::shared_ptr<Shape> Make(ShapeKind k) { return std::make_shared<Shape>(Key{}, k); }

  struct RectangleParts {
    RectangleGeometry frame;
    std::array<double, 4> cornerRadii{};
  };
  // A curve, the common kind, allocates nothing here; each other kind owns exactly its own part.
  using Geometry = std::variant<std::monostate, std::unique_ptr<RectangleParts>, std::unique_ptr<EllipseGeometry>,
                                std::unique_ptr<TextGeometry>, std::unique_ptr<PictureGeometry>,
                                std::unique_ptr<ShapeOrder>>;
  template <class Part>
  Part& Get(const char* what) const {
    if (const auto* part = std::get_if<std::unique_ptr<Part>>(&geometry_)) return **part;
    Refuse(what);
  }
  [[noreturn]] void Refuse(const char* what) const;
  static Geometry GeometryOf(ShapeKind k);
  static const ShapeOrder& NoMembers();

  Geometry geometry_;
};

}  // namespace hostsim
