// Bounding boxes, conversions to curves and curve edits of the model, without the host interfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "hostsim/shape.h"

namespace {

using hostsim::Affine;
using hostsim::Box;
using hostsim::Curve;
using hostsim::Point;
using hostsim::Shape;
using hostsim::SubPath;

// Every expected box below is exact, so values may differ only by rounding; a box taken from
// sampled points or control points would miss by far more.
constexpr double kTol = 1e-12;

struct BoxCase {
  const char* name;
  std::function<std::shared_ptr<Shape>()> make;
  // The fifth value is false in every case, and the test never compares it.
  Box expected;  // left, bottom, right, top
};

// Expected values, traced: the cubic's y is 3t(1-t), with its top at t = 0.5, so 0.75 and not the
// controls' 1. The 45 to 135 arc passes 90, so its top is 1 and its sides are at cos 45 =
// sqrt(0.5). At size 72 the em is one unit, so ABC runs 3 × 0.6 = 1.8 from x 1 to 2.8 and spans
// 0.8 to 1.8 about the baseline at y 1.
TEST(ShapeBoundingBox, IsGeometricAndExact) {
  const BoxCase cases[] = {
      {"rectangle from corners given in either order", [] { return Shape::Rectangle({3, 1}, {1, 4}); },
       {1, 1, 3, 4, false}},
      {"circle", [] { return Shape::Ellipse({2, 3}, 0.5, 0.5, 0, 360); }, {1.5, 2.5, 2.5, 3.5, false}},
      {"ellipse", [] { return Shape::Ellipse({0, 0}, 2, 1, 0, 360); }, {-2, -1, 2, 1, false}},
      {"quarter arc 0 to 90", [] { return Shape::Ellipse({0, 0}, 1, 1, 0, 90); }, {0, 0, 1, 1, false}},
      {"upper half 0 to 180", [] { return Shape::Ellipse({0, 0}, 1, 1, 0, 180); }, {-1, 0, 1, 1, false}},
      {"lower half 180 to 0", [] { return Shape::Ellipse({0, 0}, 1, 1, 180, 0); }, {-1, -1, 1, 0, false}},
      {"arc 45 to 135 reaches the top", [] { return Shape::Ellipse({0, 0}, 1, 1, 45, 135); },
       {-std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), 1, false}},
      {"cubic bulge: extremum inside, not the controls",
       [] { return Shape::FromCurve(Curve({SubPath::Cubic({0, 0}, {0, 1}, {1, 1}, {1, 0})})); },
       {0, 0, 1, 0.75, false}},
      {"line", [] { return Shape::Line({2, 5}, {1, 3}); }, {1, 3, 2, 5, false}},
      {"text: 0.6 em per character, 0.2 em below to 0.8 em above the baseline",
       [] { return Shape::Text({1, 1}, u"ABC", u"Consolas", 72.0f); }, {1, 0.8, 2.8, 1.8, false}},
      {"group: union of members",
       [] { return Shape::Group({Shape::Rectangle({0, 1}, {1, 0}), Shape::Ellipse({3, 3}, 1, 1, 0, 360)}); },
       {0, 0, 4, 4, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = c.make();
    shape->outline.width = 0.5;  // never part of the box
    const Box b = shape->BoundingBox();
    EXPECT_NEAR(b.left, c.expected.left, kTol);
    EXPECT_NEAR(b.bottom, c.expected.bottom, kTol);
    EXPECT_NEAR(b.right, c.expected.right, kTol);
    EXPECT_NEAR(b.top, c.expected.top, kTol);
  }
}

TEST(ShapeBoundingBox, FollowsRotationAndMirror) {
  auto rect = Shape::Rectangle({0, 1}, {2, 0});
  // The 2 by 1 rectangle turns a quarter about its own centre (1, 0.5), so it becomes 1 by 2 with
  // that centre kept.
  rect->Transform(Affine::Rotation(90, rect->BoundingBox().Center()));
  Box b = rect->BoundingBox();
  EXPECT_NEAR(b.Width(), 1, kTol);
  EXPECT_NEAR(b.Height(), 2, kTol);
  EXPECT_NEAR(b.Center().x, 1, kTol);
  EXPECT_NEAR(b.Center().y, 0.5, kTol);

  // A rotated ellipse's box comes from the ellipse, not from its axis end points.
  auto ellipse = Shape::Ellipse({0, 0}, 2, 1, 0, 360);
  // After a 45 degree turn the half-width is sqrt(4·0.5 + 1·0.5) = sqrt(2.5) ≈ 1.58, while the
  // rotated axis ends would give only sqrt(2) ≈ 1.41.
  ellipse->Transform(Affine::Rotation(45, {0, 0}));
  b = ellipse->BoundingBox();
  EXPECT_NEAR(b.right, std::sqrt(2.5), 1e-12);
  EXPECT_NEAR(b.top, std::sqrt(2.5), 1e-12);

  auto arc = Shape::Ellipse({0, 0}, 1, 1, 0, 90);
  // Mirroring in x moves the quarter arc from x 0..1 to x -1..0.
  arc->Transform(Affine::Scaling(-1, 1, {0, 0}));
  b = arc->BoundingBox();
  EXPECT_NEAR(b.left, -1, kTol);
  EXPECT_NEAR(b.right, 0, kTol);
}

// The nodes go from the upper left (1, 3) right, down, then left, and the fourth segment wraps
// back to node 0.
TEST(ConvertToCurves, RectangleStartsUpperLeftAndRunsClockwise) {
  auto rect = Shape::Rectangle({1, 3}, {4, 1});
  rect->ConvertToCurves();
  ASSERT_EQ(rect->kind, hostsim::ShapeKind::Curve);
  ASSERT_EQ(rect->curve.subPaths().size(), 1u);
  const SubPath& p = rect->curve.subPaths()[0];
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.nodes, (std::vector<Point>{{1, 3}, {4, 3}, {4, 1}, {1, 1}}));
  EXPECT_EQ(p.segments.size(), 4u);
  EXPECT_EQ(p.EndNodeOf(3), 0u);
}

// The first node is at angle 0, (3, 2), and the next one is below it at (2, 1). The control lies
// 0.5523 of the radius from its node, the usual cubic for a quarter circle. The converted box must
// match the box of the ellipse.
TEST(ConvertToCurves, EllipseStartsAtAngleZeroAndRunsClockwise) {
  auto circle = Shape::Ellipse({2, 2}, 1, 1, 0, 360);
  const Box before = circle->BoundingBox();
  circle->ConvertToCurves();
  const SubPath& p = circle->curve.subPaths().at(0);
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.nodes, (std::vector<Point>{{3, 2}, {2, 1}, {1, 2}, {2, 3}}));
  ASSERT_EQ(p.segments.size(), 4u);
  EXPECT_EQ(p.segments[0].type, hostsim::SegmentType::Cubic);
  EXPECT_NEAR(p.segments[0].control1.y, 2 - 0.5522847498, 1e-9);
  const Box after = circle->BoundingBox();
  EXPECT_NEAR(after.left, before.left, kTol);
  EXPECT_NEAR(after.top, before.top, kTol);
}

struct ArcCase {
  double start, end;
  Point first, last, through;  // `through`: a node the arc passes
  std::size_t segments;
};

// The arc starts at the point for the end angle, so 0 to 180 starts at (-1, 0). There is one cubic
// per quarter turn or part of one, so 90 to 360 gives three.
TEST(ConvertToCurves, ArcRunsFromTheEndAnglePointToTheStartAnglePoint) {
  const ArcCase cases[] = {
      {0, 180, {-1, 0}, {1, 0}, {0, 1}, 2},     // the upper half, run clockwise
      {180, 0, {1, 0}, {-1, 0}, {0, -1}, 2},    // the lower half
      {0, 90, {0, 1}, {1, 0}, {1, 0}, 1},
      {90, 360, {1, 0}, {0, 1}, {-1, 0}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
    auto arc = Shape::Ellipse({0, 0}, 1, 1, c.start, c.end);
    arc->ConvertToCurves();
    const SubPath& p = arc->curve.subPaths().at(0);
    EXPECT_FALSE(p.closed);
    EXPECT_EQ(p.segments.size(), c.segments);
    EXPECT_NEAR(p.Start().x, c.first.x, kTol);
    EXPECT_NEAR(p.Start().y, c.first.y, kTol);
    EXPECT_NEAR(p.End().x, c.last.x, kTol);
    EXPECT_NEAR(p.End().y, c.last.y, kTol);
    bool passes = false;
    for (Point n : p.nodes) passes |= std::abs(n.x - c.through.x) < kTol && std::abs(n.y - c.through.y) < kTol;
    EXPECT_TRUE(passes);
  }
}

// Reversing the open cubic swaps its ends and also swaps control1 with control2.
TEST(CurveEdit, ReverseSwapsEndsAndControls) {
  Curve c({SubPath::Cubic({0, 0}, {0, 1}, {1, 1}, {1, 0}), SubPath::Polyline({{0, 0}, {1, 0}, {1, 1}}, true)});
  c.Reverse();
  const SubPath& open = c.subPaths()[0];
  EXPECT_EQ(open.Start(), (Point{1, 0}));
  EXPECT_EQ(open.End(), (Point{0, 0}));
  EXPECT_EQ(open.segments[0].control1, (Point{1, 1}));
  EXPECT_EQ(open.segments[0].control2, (Point{0, 1}));
  // A closed sub-path keeps its first node and runs the other way round.
  EXPECT_EQ(c.subPaths()[1].nodes, (std::vector<Point>{{0, 0}, {1, 1}, {1, 0}}));
}

struct JoinCase {
  const char* name;
  std::size_t a;
  bool atEndA;
  std::size_t b;
  bool atEndB;
  std::size_t mergedAt;
  std::vector<Point> mergedNodes;
};

// Each join moves the other piece's end onto `at`, the chosen end of piece a. For example, P2's
// start (4, 0) becomes (1, 0) after P0's end. The merged piece has 2 segments, and the untouched
// one adds 1, so 3 in all.
TEST(CurveEdit, JoinKeepsTheMergedSubPathAtTheLowerPosition) {
  // Three open pieces: P0 (0,0)-(1,0), P1 (2,0)-(3,0), P2 (4,0)-(5,0).
  const JoinCase cases[] = {
      {"end of P0 with start of P2", 0, true, 2, false, 0, {{0, 0}, {1, 0}, {5, 0}}},
      {"start of P2 with end of P1", 2, false, 1, true, 1, {{2, 0}, {4, 0}, {5, 0}}},
      {"two ends: the other piece is reversed", 0, true, 1, true, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {"two starts: the other piece is reversed", 1, false, 2, false, 1, {{5, 0}, {2, 0}, {3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Curve curve({SubPath::Line({0, 0}, {1, 0}), SubPath::Line({2, 0}, {3, 0}), SubPath::Line({4, 0}, {5, 0})});
    const Point at = c.atEndA ? curve.subPaths()[c.a].End() : curve.subPaths()[c.a].Start();
    ASSERT_TRUE(curve.Join(c.a, c.atEndA, c.b, c.atEndB, at));
    ASSERT_EQ(curve.subPaths().size(), 2u);
    EXPECT_EQ(curve.subPaths()[c.mergedAt].nodes, c.mergedNodes);
    EXPECT_EQ(curve.subPaths()[c.mergedAt].segments.size(), 2u);
    EXPECT_EQ(curve.SegmentCount(), 3u);
  }
}

// The polyline's last node repeats its first, and closing drops that repeat: there are 3 nodes
// left, while the segments stay at 3.
TEST(CurveEdit, JoiningASubPathsEndWithItsStartClosesIt) {
  Curve curve({SubPath::Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, false)});
  ASSERT_TRUE(curve.Join(0, true, 0, false, {0, 0}));
  const SubPath& p = curve.subPaths()[0];
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.nodes.size(), 3u);
  EXPECT_EQ(p.segments.size(), 3u);
  EXPECT_FALSE(curve.Join(0, true, 0, false, {0, 0}));  // closed now
}

}  // namespace
