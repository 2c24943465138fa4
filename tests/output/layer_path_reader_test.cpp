/*
 * Tests for reading a layer of a simulated host page into curve and cut paths. Each test puts
 * shapes on "Cut Layer" through the fixture, reads with ReadLayerCurves or ReadLayerPaths, and
 * checks both the result and the host calls the fake application recorded. Reading first reshapes
 * the layer: shapes become curves, groups are dissolved and combined shapes are broken apart, so
 * the host's shapes change too. Points come back with y measured down from the page top; on this
 * page a y of 1 reads as 10 and 3 as 8. A failure inside one segment drops that segment, while
 * other failures raise the host's error code.
 */
#include "output/layer_path_reader.h"

#include <gtest/gtest.h>

#include "simulated_page.h"
#include "path_fixtures.h"

namespace {

using hostsim::Color;
using hostsim::Curve;
using hostsim::Point;
using hostsim::Shape;
using hostsim::ShapeKind;
using hostsim::SubPath;

// Every test gets a fresh page with an empty layer named "Cut Layer"; Read always reads that layer
// by name.
class LayerPathReader : public SimulatedPage {
 protected:
  std::shared_ptr<hostsim::Layer> cut = AddLayer(u"Cut Layer");

  CurvePathList Read() { return ReadLayerCurves(host, "Cut Layer"); }
};

// Asking for a layer that does not exist returns nothing before any conversion, so the rectangle
// on the other layer keeps its kind.
TEST_F(LayerPathReader, MissingLayerGivesNothingAndTouchesNothing) {
  auto rectangle = cut->Add(Shape::Rectangle({1, 2}, {3, 1}));
  EXPECT_TRUE(ReadLayerCurves(host, "Crease Layer").empty());
  EXPECT_EQ(rectangle->kind, ShapeKind::Rectangle);
  EXPECT_EQ(app->calls.Count("HostShapeRange.ConvertToCurves"), 0u);
}

// A straight segment comes back as a cubic whose control points sit on its two ends, with the
// default pen 1 and no dashes.
TEST_F(LayerPathReader, StraightSegmentIsMeasuredFromThePageTop) {
  cut->Add(Shape::Line({1, 1}, {2, 1}));
  const CurvePathList curves = Read();
  ASSERT_EQ(curves.size(), 1u);
  ASSERT_EQ(curves[0].size(), 1u);
  const CurveSegment& s = curves[0][0];
  EXPECT_EQ(s.start, (Point2D{1, 10}));
  EXPECT_EQ(s.control1, (Point2D{1, 10}));
  EXPECT_EQ(s.control2, (Point2D{2, 10}));
  EXPECT_EQ(s.end, (Point2D{2, 10}));
  EXPECT_EQ(s.style.pen, 1);
  EXPECT_TRUE(s.style.dashLengths.empty());
}

TEST_F(LayerPathReader, CubicKeepsItsControlPoints) {
  cut->Add(Shape::FromCurve(Curve({SubPath::Cubic({1, 1}, {1, 2}, {2, 3}, {3, 3})})));
  const CurveSegment s = Read()[0][0];
  EXPECT_EQ(s.control1, (Point2D{1, 9}));
  EXPECT_EQ(s.control2, (Point2D{2, 8}));
  EXPECT_EQ(s.end, (Point2D{3, 8}));
}

// Two grouped rectangles, a nested group of two lines and one curve with two sub-paths give six
// paths, and the layer afterwards holds six single-sub-path curves.
TEST_F(LayerPathReader, RectanglesAreConvertedGroupsDissolvedCombinedShapesBrokenApart) {
  auto group = Shape::Group({Shape::Rectangle({1, 5}, {2, 4}), Shape::Rectangle({3, 5}, {4, 4})});
  auto nested = Shape::Group({Shape::Group({Shape::Line({0, 0}, {1, 0})}), Shape::Line({0, 1}, {1, 1})});
  cut->Add(group);
  cut->Add(nested);
  cut->Add(Shape::FromCurve(Curve({SubPath::Line({5, 5}, {6, 5}), SubPath::Line({5, 6}, {6, 6})})));
  const CurvePathList curves = Read();
  ASSERT_EQ(curves.size(), 6u);
  ASSERT_EQ(cut->shapes.size(), 6u);
  for (const auto& shape : cut->shapes) {
    EXPECT_EQ(shape->kind, ShapeKind::Curve);
    EXPECT_EQ(shape->curve.subPaths().size(), 1u);
  }
  // A converted rectangle starts at its upper-left corner and runs clockwise on the page.
  ASSERT_EQ(curves[0].size(), 4u);
  // The rectangle spans y 4 to 5, so its top edge at y 5 reads as 6 and the clockwise run then
  // goes down the page to 7.
  EXPECT_EQ(curves[0][0].start, (Point2D{1, 6}));
  EXPECT_EQ(curves[0][0].end, (Point2D{2, 6}));
  EXPECT_EQ(curves[0][1].end, (Point2D{2, 7}));
  // Broken apart in the combined shape's place, in sub-path order.
  EXPECT_EQ(curves[4][0].start, (Point2D{5, 6}));
  EXPECT_EQ(curves[5][0].start, (Point2D{5, 5}));
}

TEST_F(LayerPathReader, ShapeWithoutSegmentsStaysAsAnEmptyPath) {
  cut->Add(Shape::Line({0, 0}, {1, 0}));
  cut->Add(Shape::FromCurve(Curve()));
  const CurvePathList curves = Read();
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_TRUE(curves[1].empty());
}

// The open four-point polyline has three segments; failing the second GetEndNode call loses only
// the middle one, and the next shape is still read.
TEST_F(LayerPathReader, ASegmentThatFailsToReadIsLeftOut) {
  cut->Add(Shape::FromCurve(Curve({SubPath::Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false)})));
  cut->Add(Shape::Line({4, 4}, {5, 4}));
  app->calls.FailCall("HostSegment.GetEndNode", 2, E_FAIL);  // the first shape's second segment
  const CurvePathList curves = Read();
  ASSERT_EQ(curves.size(), 2u);
  ASSERT_EQ(curves[0].size(), 2u);
  EXPECT_EQ(curves[0][0].end, (Point2D{1, 11}));
  EXPECT_EQ(curves[0][1].start, (Point2D{1, 10}));  // the third segment
  EXPECT_EQ(curves[1].size(), 1u);
}

// A failed segment count or colour-model query is not skipped: Read raises with that exact
// HRESULT.
TEST_F(LayerPathReader, FailuresOutsideASegmentRaise) {
  cut->Add(Shape::Line({0, 0}, {1, 0}));
  app->calls.FailCall("HostSegments.GetCount", 1, E_FAIL);
  ExpectComError(E_FAIL, [&] { Read(); });
  app->calls.ClearFailures();
  app->calls.FailCall("HostColor.GetColorModel", 1, E_ACCESSDENIED);
  ExpectComError(E_ACCESSDENIED, [&] { Read(); });
}

// A null curve while counting segments, or a missing active page, both surface as E_POINTER.
TEST_F(LayerPathReader, ShapeWithoutACurveRaisesEPointer) {
  cut->Add(Shape::Line({0, 0}, {1, 0}));
  app->calls.ReturnNullAt("HostShape.GetCurve", 1);  // when the segments are counted
  ExpectComError(E_POINTER, [&] { Read(); });
  app->calls.ClearFailures();
  // Without an active page the first step fails the same way.
  doc->activePage = nullptr;
  ExpectComError(E_POINTER, [&] { Read(); });
}

// The outline's dash pairs are split into parallel dash and gap lists, measured in units of the
// outline width.
TEST_F(LayerPathReader, DashPatternComesWithTheOutlineWidthAsUnit) {
  auto dashed = cut->Add(Shape::Line({0, 0}, {1, 0}));
  dashed->outline.width = 0.01;
  dashed->outline.dashes = {{4, 2}, {1, 3}};
  const CurveSegment s = Read()[0][0];
  EXPECT_DOUBLE_EQ(s.style.dashUnit, 0.01);
  EXPECT_EQ(s.style.dashLengths, (std::vector<std::int32_t>{4, 1}));
  EXPECT_EQ(s.style.gapLengths, (std::vector<std::int32_t>{2, 3}));
}

// Only CMYK colours choose a pen: the RGB green and the green outline switched off both fall back
// to pen 1.
TEST_F(LayerPathReader, PenFollowsTheOutline) {
  struct Case {
    hostsim::Outline outline;
    std::int32_t pen;
  };
  hostsim::Outline green;
  green.color = Color::Cmyk(100, 0, 100, 0);
  hostsim::Outline red;
  red.color = Color::Cmyk(0, 100, 100, 0);
  hostsim::Outline rgbGreen;
  rgbGreen.color = Color::Rgb(0, 255, 0);
  hostsim::Outline none = green;
  none.kind = hostsim::kOutlineNone;
  const Case cases[] = {{green, 2}, {red, 3}, {rgbGreen, 1}, {none, 1}};
  for (const auto& c : cases) cut->Add(Shape::Line({0, 0}, {1, 0}))->outline = c.outline;
  const CurvePathList curves = Read();
  ASSERT_EQ(curves.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(curves[i][0].style.pen, cases[i].pen) << i;
}

// The cases pin the limits: green needs cyan and yellow of at least 91 with magenta and black at
// most 4; red swaps cyan and magenta. 90 fails, 5 fails, and negative components count as low.
TEST(PenForOutlineColor, GreenAndRedByTheirComponents) {
  struct Case {
    LONG c, m, y, k;
    std::int32_t pen;
  };
  const Case cases[] = {{100, 0, 100, 0, 2}, {0, 100, 100, 0, 3}, {0, 0, 0, 100, 1},
                        {91, 0, 91, 4, 2},   {90, 0, 100, 0, 1},  {4, 91, 91, 4, 3},
                        {5, 100, 100, 0, 1}, {100, 0, 100, 5, 1}, {100, 4, 100, 0, 2},
                        {100, 5, 100, 0, 1}, {-10, 100, 100, -3, 3}};
  for (const auto& c : cases) EXPECT_EQ(PenForOutlineColor(c.c, c.m, c.y, c.k), c.pen) << c.c << c.m << c.y << c.k;
}

// The second shape's middle segment is a cubic, so flattening turns its three segments into more
// than four lines that still join end to start; the red outline gives pen 3.
TEST_F(LayerPathReader, PathsAreFlattenedShapeByShape) {
  cut->Add(Shape::FromCurve(Curve({SubPath::Line({0, 1}, {1, 1})})));
  Curve curve({SubPath::Polyline({{0, 5}, {1, 5}, {2, 6}, {3, 6}}, false)});
  curve.EditSubPaths()[0].segments[1] = {hostsim::SegmentType::Cubic, {1.5, 5}, {1.5, 6}};
  auto mixed = cut->Add(Shape::FromCurve(curve));
  mixed->outline.color = Color::Cmyk(0, 100, 100, 0);
  cut->Add(Shape::FromCurve(Curve()));

  const CutPathList paths = ReadLayerPaths(host, "Cut Layer", 0.0125, 0.0125 / 25.4);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], (CutPath{Seg(0, 10, 1, 10)}));
  const CutPath& p = paths[1];
  ASSERT_GT(p.size(), 4u);
  EXPECT_EQ(p.front(), Seg(0, 6, 1, 6));
  EXPECT_EQ(p.back(), Seg(2, 5, 3, 5));
  EXPECT_EQ(p.style.pen, 3);
  for (std::size_t i = 1; i < p.size(); ++i) EXPECT_EQ(StartOf(p[i]), EndOf(p[i - 1]));
  EXPECT_TRUE(paths[2].empty());

  // Outside the edition's step range every shape still gets its path, empty.
  const CutPathList none = ReadLayerPaths(host, "Cut Layer", 0.0125, 0.0125 / 25.4, kSecondEditionStepRange);
  EXPECT_EQ(none.size(), 3u);
  const CutPathList tooFine = ReadLayerPaths(host, "Cut Layer", 0.0049, 0.0125 / 25.4);
  ASSERT_EQ(tooFine.size(), 3u);
  EXPECT_TRUE(tooFine[0].empty());
}

}  // namespace

namespace {

// Consecutive repeats of each watched call are collapsed, so this checks the order of phases:
// reshape the layer, read the page height, then probe each shape and read its segments.
TEST_F(LayerPathReader, PreparesTheLayerBeforeReadingIt) {
  cut->Add(Shape::Line({0, 0}, {1, 0}));
  app->calls.Clear();
  Read();
  std::vector<std::string> steps;
  for (const std::string& op : app->calls.Operations()) {
    if (op == "HostShapeRange.ConvertToCurves" || op == "HostShapeRange.UngroupAll" ||
        op == "HostShapeRange.BreakApart" || op == "HostPage.GetHeight" || op == "HostShape.ProbeShape" ||
        op == "HostShape.GetType" || op == "HostSegment.GetStartNode") {
      if (steps.empty() || steps.back() != op) steps.push_back(op);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"HostShapeRange.ConvertToCurves", "HostShapeRange.UngroupAll",
                                             "HostShapeRange.BreakApart", "HostPage.GetHeight",
                                             "HostShape.ProbeShape", "HostShape.GetType",
                                             "HostSegment.GetStartNode"}));
}

}  // namespace
