// A shape holds the geometry of its own kind and no other's: a copy gets a geometry of its own,
// converting to curves lets the old kind's geometry go, and asking for another kind's is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hostsim/shape.h"

namespace {

using hostsim::Affine;
using hostsim::Box;
using hostsim::Point;
using hostsim::Raster;
using hostsim::Shape;
using hostsim::ShapeKind;
using hostsim::SubPath;

// A sheet of labels holds tens of thousands of curves, and the host's commands walk over all of
// them: the rectangle, ellipse, text, picture and member fields, once inline, made a curve shape
// 632 bytes instead of 216 and cost every walk its cache misses.
static_assert(sizeof(Shape) <= 224, "a curve shape carries geometry of the other kinds");

// One case per kind: make builds a fresh shape on each call, so no test sees another's changes,
// and kind is what the shape and its copy must report.
struct KindCase {
  const char* name;
  ShapeKind kind;
  std::function<std::shared_ptr<Shape>()> make;
};

std::shared_ptr<const Raster> TwoByOne() { return std::make_shared<Raster>(2, 1); }

// Each case also sets something its outline alone does not show, such as radii, pie or text
// options. The order matters, as the conversion test takes entries 1 to 3 by index.
const KindCase kKinds[] = {
    {"curve", ShapeKind::Curve, [] { return Shape::Line({0, 0}, {1, 2}); }},
    {"rounded rectangle", ShapeKind::Rectangle,
     [] {
       // The corners are given as top-left then bottom-right, so the box is 3 x 2 with two corners
       // rounded.
       auto s = Shape::Rectangle({0, 2}, {3, 0});
       s->cornerRadii() = {0.5, 0.25, 0, 0};
       return s;
     }},
    {"pie arc", ShapeKind::Ellipse,
     [] {
       auto s = Shape::Ellipse({1, 1}, 2, 1, 30, 200);
       s->ellipse().pie = true;
       return s;
     }},
    {"text", ShapeKind::Text,
     [] {
       auto s = Shape::Text({1, 1}, u"AB", u"Arial", 36);
       s->text().options = {1, 2, 3};
       return s;
     }},
    {"picture", ShapeKind::Picture, [] { return Shape::Picture(TwoByOne(), {0, 4}, 2, 1, "two.png"); }},
    {"nested group", ShapeKind::Group,
     [] { return Shape::Group({Shape::Line({0, 0}, {1, 1}), Shape::Group({Shape::Rectangle({2, 2}, {3, 1})})}); }},
    {"table", ShapeKind::Table,
     [] { return Shape::Table({Shape::Line({0, 0}, {4, 0}), Shape::Text({0.5, 0.5}, u"x", u"Arial", 12)}); }},
};

// The comparison is exact, with no tolerance, so a copy or a conversion must keep each node and
// control point as it was. Nodes go into vectors so that whole lists compare in one check.
void ExpectSamePaths(const std::vector<SubPath>& a, const std::vector<SubPath>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].closed, b[i].closed) << i;
    EXPECT_EQ(std::vector<Point>(a[i].nodes.begin(), a[i].nodes.end()),
              std::vector<Point>(b[i].nodes.begin(), b[i].nodes.end()))
        << i;
    ASSERT_EQ(a[i].segments.size(), b[i].segments.size()) << i;
    for (std::size_t k = 0; k < a[i].segments.size(); ++k) {
      EXPECT_EQ(a[i].segments[k].type, b[i].segments[k].type) << i << " " << k;
      EXPECT_EQ(a[i].segments[k].control1, b[i].segments[k].control1) << i << " " << k;
      EXPECT_EQ(a[i].segments[k].control2, b[i].segments[k].control2) << i << " " << k;
    }
  }
}

// Only a horizontal shift dx is expected, so the vertical sides must not move.
void ExpectBox(const Box& box, const Box& expected, double dx) {
  EXPECT_NEAR(box.left, expected.left + dx, 1e-12);
  EXPECT_NEAR(box.right, expected.right + dx, 1e-12);
  EXPECT_NEAR(box.bottom, expected.bottom, 1e-12);
  EXPECT_NEAR(box.top, expected.top, 1e-12);
}

// Every shape below, the shape itself first: a group's members are copies of their own.
std::vector<const Shape*> Tree(const Shape& shape) {
  // The walk is depth first, each shape before its members, so an original's tree and its copy's
  // line up index by index.
  std::vector<const Shape*> all = {&shape};
  for (const auto& m : shape.members())
    for (const Shape* s : Tree(*m)) all.push_back(s);
  return all;
}

// For every kind, a copy is a separate shape with its own id and the same outline paths, and for
// groups it has separate members.
TEST(ShapeKinds, DuplicateCopiesTheGeometryAndChangesToTheCopyLeaveTheOriginal) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    const auto original = c.make();
    const auto copy = original->Duplicate();
    EXPECT_NE(copy->id, original->id);
    EXPECT_EQ(copy->kind, c.kind);
    ExpectSamePaths(copy->AsSubPaths(), original->AsSubPaths());
    const auto tree = Tree(*original), copied = Tree(*copy);
    ASSERT_EQ(copied.size(), tree.size());
    for (std::size_t i = 1; i < tree.size(); ++i) {
      EXPECT_NE(copied[i], tree[i]) << i;
      EXPECT_EQ(copied[i]->kind, tree[i]->kind) << i;
      // The parent's index in the original's tree names the counterpart that must be the copied
      // member's group. The rectangle at 3 in the nested group has the inner group at 2 as parent,
      // so its copy's group must be copied[2].
      const auto parent = std::find(tree.begin(), tree.end(), tree[i]->group) - tree.begin();
      EXPECT_EQ(copied[i]->group, copied[static_cast<std::size_t>(parent)]) << i;
    }

    const Box before = original->BoundingBox();
    // Moving the copy 5 to the right must leave the original's box where it was.
    copy->Transform(Affine::Translation(5, 0));
    ExpectBox(original->BoundingBox(), before, 0);
    ExpectBox(copy->BoundingBox(), before, 5);
    EXPECT_EQ(copy->kind, c.kind);  // a text or a picture stays what it is when it moves
  }
}

// Fields that the outline paths cannot show must be copied too.
TEST(ShapeKinds, DuplicateKeepsTheFieldsThatThePathsDoNotShow) {
  const auto arc = Shape::Ellipse({1, 1}, 2, 1, 30, 200);
  arc->ellipse().pie = true;
  EXPECT_TRUE(arc->Duplicate()->ellipse().pie);

  const auto text = Shape::Text({1, 1}, u"AB", u"Arial", 36);
  text->text().languageId = 2052;
  text->text().options = {1, 2, 3};
  const auto textCopy = text->Duplicate();
  EXPECT_EQ(textCopy->text().languageId, 2052);
  EXPECT_EQ(textCopy->text().options, (std::vector<LONG>{1, 2, 3}));
  // Editing the copy's text must not reach the original's.
  textCopy->text().text = u"ABC";
  EXPECT_EQ(text->text().text, u"AB");

  const auto raster = TwoByOne();
  const auto picture = Shape::Picture(raster, {0, 4}, 2, 1, "two.png");
  const auto pictureCopy = picture->Duplicate();
  EXPECT_EQ(pictureCopy->picture().file, "two.png");
  EXPECT_EQ(pictureCopy->picture().raster, raster);  // shared: nothing changes a raster in place
}

// Conversion keeps the id, outline, fill and exact paths, after which the old kind's accessor must
// throw, and a copy of the converted shape is a plain curve too.
TEST(ShapeKinds, ConvertingToCurvesLetsTheOldGeometryGo) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Shape>()> make;
    std::function<void(const Shape&)> readOld;
  };
  const Case cases[] = {
      {"rounded rectangle", kKinds[1].make, [](const Shape& s) { (void)s.cornerRadii(); }},
      {"pie arc", kKinds[2].make, [](const Shape& s) { (void)s.ellipse(); }},
      {"text", kKinds[3].make, [](const Shape& s) { (void)s.text(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shape = c.make();
    shape->outline.width = 0.25;
    const auto id = shape->id;
    // These paths are taken before conversion so they can be compared with the curve after it.
    const auto paths = shape->AsSubPaths();
    const auto fill = shape->fill;
    shape->ConvertToCurves();
    EXPECT_EQ(shape->id, id);
    EXPECT_EQ(shape->kind, ShapeKind::Curve);
    EXPECT_EQ(shape->outline.width, 0.25);
    EXPECT_EQ(shape->fill.uniform, fill.uniform);
    ExpectSamePaths(shape->AsSubPaths(), paths);
    EXPECT_THROW(c.readOld(*shape), std::logic_error);
    const auto copy = shape->Duplicate();
    EXPECT_EQ(copy->kind, ShapeKind::Curve);
    ExpectSamePaths(copy->AsSubPaths(), paths);
  }
}

TEST(ShapeKinds, AskingForTheGeometryOfAnotherKindIsRefused) {
  struct Accessor {
    const char* name;
    std::vector<ShapeKind> owners;
    std::function<void(Shape&)> use;
  };
  // Every accessor is tried on every kind, 6 by 7 cases: it must work for its owners and throw
  // logic_error for all others. The rectangle and text accessors are read through the const
  // overload, and the others are written through the non-const one.
  const Accessor accessors[] = {
      {"rectangle", {ShapeKind::Rectangle}, [](Shape& s) { (void)std::as_const(s).rectangle(); }},
      {"corner radii", {ShapeKind::Rectangle}, [](Shape& s) { s.cornerRadii()[0] = 1; }},
      {"ellipse", {ShapeKind::Ellipse}, [](Shape& s) { s.ellipse().pie = true; }},
      {"text", {ShapeKind::Text}, [](Shape& s) { (void)std::as_const(s).text(); }},
      {"picture", {ShapeKind::Picture}, [](Shape& s) { s.picture().file = "x.png"; }},
      {"members to change", {ShapeKind::Group, ShapeKind::Table},
       [](Shape& s) { s.EditMembers().push_back(Shape::Line({0, 0}, {1, 0})); }},
  };
  for (const KindCase& c : kKinds) {
    for (const Accessor& a : accessors) {
      SCOPED_TRACE(std::string(c.name) + ", " + a.name);
      const auto shape = c.make();
      if (std::find(a.owners.begin(), a.owners.end(), c.kind) != a.owners.end())
        EXPECT_NO_THROW(a.use(*shape));
      else
        EXPECT_THROW(a.use(*shape), std::logic_error);
    }
  }
  // Reading the members is for every kind: commands walk a shape and whatever lies below it.
  EXPECT_TRUE(Shape::Line({0, 0}, {1, 0})->members().empty());
}

}  // namespace
