// Step and repeat on a range and rectangles with rounded corners, through the host interfaces.
#include <cmath>

#include "host_fixture.h"
#include "hostsim/document_json.h"
#include "hostsim/edit.h"
#include "hostsim/shape.h"

namespace hostsim_test {
namespace {

using hostsim::Point;

// Both rectangles sit on the model layer and are selected, so a repeat of the selection range
// copies both: first spans x 1 to 2 and y 7 to 8, second x 2 to 3 and y 7.5 to 8.
class RepeatTest : public HostFixture {
 protected:
  void SetUp() override {
    // A 2 x 1 inch block of two shapes, top-left at (1, 8).
    first = ModelLayer().Add(hostsim::Shape::Rectangle({1, 8}, {2, 7}));
    second = ModelLayer().Add(hostsim::Shape::Rectangle({2, 8}, {3, 7.5}));
    // Only the first gets this width, so the exact 0.01 on each copy of it comes from the
    // original.
    first->outline.width = 0.01;
    app->SetSelection({first, second});
  }
  std::shared_ptr<hostsim::Shape> first, second;
};

// As the cases expect, mode 2 adds the distance to the block's extent (2 wide, 1 tall) and mode 0
// takes the distance alone; across, direction 1 goes right and 0 left, and vertically 3 goes down
// and 1 up. Example: case one steps 2 + 0.5 = 2.5 to the right.
TEST_F(RepeatTest, CopiesStepByTheModeAndDirectionCodes) {
  const struct {
    LONG copies;
    double dx, dy;
    LONG modeX, directionX, modeY, directionY;
    Point step;
  } cases[] = {
      {3, 0.5, 0, 2, 1, 0, 3, {2.5, 0}},    // gaps between copies, to the right
      {2, 0, 0.25, 0, 1, 2, 3, {0, -1.25}}, // gaps between rows, downwards
      {2, 0, 0, 2, 1, 0, 3, {2, 0}},        // touching columns
      {1, 1.5, 0, 0, 0, 0, 3, {-1.5, 0}},   // offset alone, to the left
      {1, 0, 0.5, 0, 1, 2, 1, {0, 1.5}},    // upwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    // Earlier cases' copies are dropped, so this case's copies start again at index 2.
    ModelLayer().shapes = {ModelLayer().shapes[0], ModelLayer().shapes[1]};  // the two originals alone
    HostShapeRangePtr copies = host->GetSelectionRange()->StepAndRepeat(c.copies, c.dx, c.dy, c.modeX, c.directionX,
                                                                        c.modeY, c.directionY);
    ASSERT_EQ(copies->GetCount(), 2 * c.copies);
    ASSERT_EQ(ModelLayer().shapes.size(), static_cast<std::size_t>(2 + 2 * c.copies));
    // Copies follow the originals in pairs, with copy k of first at 2k and of second at 2k + 1,
    // each shifted k steps; in case one, k = 3 puts a's left at 1 + 3 * 2.5 = 8.5.
    for (LONG k = 1; k <= c.copies; ++k) {
      const auto& a = *ModelLayer().shapes[static_cast<std::size_t>(2 * k)];
      const auto& b = *ModelLayer().shapes[static_cast<std::size_t>(2 * k + 1)];
      EXPECT_NEAR(a.BoundingBox().left, 1 + k * c.step.x, 1e-12);
      EXPECT_NEAR(a.BoundingBox().top, 8 + k * c.step.y, 1e-12);
      EXPECT_NEAR(b.BoundingBox().left, 2 + k * c.step.x, 1e-12);
      EXPECT_NEAR(a.outline.width, 0.01, 0);
      EXPECT_NE(a.id, first->id);
    }
    EXPECT_EQ(app->selection(), (std::vector<std::shared_ptr<hostsim::Shape>>{first, second}));  // not selected
    EXPECT_EQ(first->BoundingBox().left, 1);
  }
  EXPECT_EQ(host->GetSelectionRange()->StepAndRepeat(0, 1, 1, 2, 1, 2, 3)->GetCount(), 0);
}

// A group repeats as one copy whose members are new shapes pointing back to that copy and to the
// model layer; mode 2 with no gap puts its left at 1 + 2 = 3.
TEST_F(RepeatTest, GroupsAreCopiedWithTheirMembers) {
  auto group = hostsim::GroupShapes({first, second});
  app->Select(group);
  HostShapeRangePtr copies = host->GetSelectionRange()->StepAndRepeat(1, 0, 0, 2, 1, 0, 3);
  ASSERT_EQ(copies->GetCount(), 1);
  const auto& copy = *ModelLayer().shapes.back();
  ASSERT_EQ(copy.kind, hostsim::ShapeKind::Group);
  ASSERT_EQ(copy.members().size(), 2u);
  EXPECT_NE(copy.members()[0], first);
  EXPECT_EQ(copy.members()[0]->group, &copy);
  EXPECT_EQ(copy.members()[0]->layer, &ModelLayer());
  EXPECT_NEAR(copy.BoundingBox().left, 3, 1e-12);
}

// The corners of a rounded rectangle as a curve: clockwise from the end of the upper-left arc,
// each arc a quarter circle between the two edges.
TEST_F(HostFixture, RoundedRectangleRunsClockwiseWithQuarterArcs) {
  // The arguments read as left, bottom, width, height, then four radii: the box's right is 1 + 4 =
  // 5 and its top 2 + 3 = 5.
  HostShapePtr made = ActiveLayer()->CreateRoundedRectangle(1, 2, 4, 3, 0.5, 0.5, 0.5, 0.5);
  const auto shape = hostsim::ShapeOf(made);
  const hostsim::Box box = shape->BoundingBox();
  EXPECT_NEAR(box.left, 1, 1e-12);
  EXPECT_NEAR(box.bottom, 2, 1e-12);
  EXPECT_NEAR(box.right, 5, 1e-12);
  EXPECT_NEAR(box.top, 5, 1e-12);
  made->ConvertToCurves();
  const auto& path = shape->curve.subPaths().at(0);
  EXPECT_TRUE(path.closed);
  // Even nodes start straight edges and odd nodes start arcs, so segment types alternate line and
  // cubic, and the last arc closes back to (1.5, 5).
  const std::vector<Point> nodes = {{1.5, 5}, {4.5, 5}, {5, 4.5}, {5, 2.5}, {4.5, 2}, {1.5, 2}, {1, 2.5}, {1, 4.5}};
  ASSERT_EQ(path.nodes.size(), nodes.size());
  ASSERT_EQ(path.segments.size(), nodes.size());
  const Point centres[] = {{4.5, 4.5}, {4.5, 2.5}, {1.5, 2.5}, {1.5, 4.5}};
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_NEAR(path.nodes[i].x, nodes[i].x, 1e-12) << i;
    EXPECT_NEAR(path.nodes[i].y, nodes[i].y, 1e-12) << i;
    const auto& s = path.segments[i];
    EXPECT_EQ(s.type, i % 2 ? hostsim::SegmentType::Cubic : hostsim::SegmentType::Line) << i;
    if (s.type != hostsim::SegmentType::Cubic) continue;
    // The arc's middle lies a radius from its centre (a cubic quarter circle is within 0.03 %).
    const Point p0 = path.nodes[i], p3 = path.nodes[(i + 1) % nodes.size()];
    // This is the cubic at t = 0.5, whose Bernstein weights are 1/8, 3/8, 3/8 and 1/8.
    const Point mid = 0.125 * p0 + 0.375 * s.control1 + 0.375 * s.control2 + 0.125 * p3;
    const Point c = centres[i / 2];
    EXPECT_NEAR(std::hypot(mid.x - c.x, mid.y - c.y), 0.5, 0.5 * 3e-4) << i;
  }
}

// Radius 5 on the upper-left of a 4 x 2 rectangle is cut to 1, half the shorter edge, and that one
// arc adds one node to a square's four.
TEST_F(HostFixture, CornerRadiiAreCutToHalfTheShorterEdgeAndNegativeOnesRoundNothing) {
  HostShapePtr big = ActiveLayer()->CreateRoundedRectangle(0, 0, 4, 2, 5, 0, 0, 0);
  big->ConvertToCurves();
  const auto& path = hostsim::ShapeOf(big)->curve.subPaths().at(0);
  // Upper-left rounded by 1: from (1, 2) along the top; the other corners square.
  EXPECT_NEAR(path.nodes.front().x, 1, 1e-12);
  EXPECT_NEAR(path.nodes.front().y, 2, 1e-12);
  EXPECT_EQ(path.nodes.size(), 5u);
  EXPECT_NEAR(path.nodes.back().x, 0, 1e-12);
  EXPECT_NEAR(path.nodes.back().y, 1, 1e-12);
  HostShapePtr square = ActiveLayer()->CreateRoundedRectangle(0, 0, 4, 2, -1, -1, 0, 0);
  square->ConvertToCurves();
  EXPECT_EQ(hostsim::ShapeOf(square)->curve.subPaths().at(0).nodes.size(), 4u);
}

// Read into a second application, the shape must stay a rectangle with its radii in the same
// order.
TEST_F(HostFixture, CornerRadiiGoThroughTheDocumentFile) {
  ActiveLayer()->CreateRoundedRectangle(1, 2, 4, 3, 0.5, 0.25, 0, 0.125);
  const std::string text = hostsim::WriteDocumentJson(*doc);
  auto other = hostsim::Application::Create();
  auto read = hostsim::ReadDocumentJson(*other, text);
  const auto& shape = *read->activePage->layers.at(0)->shapes.items().at(0);
  ASSERT_EQ(shape.kind, hostsim::ShapeKind::Rectangle);
  const double expected[] = {0.5, 0.25, 0, 0.125};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(shape.cornerRadii()[i], expected[i], 1e-9) << i;
}

}  // namespace
}  // namespace hostsim_test
