#include "output/tool_offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "output/path_geometry.h"
#include "output/path_measures.h"
#include "path_fixtures.h"

namespace {

constexpr double kKnife = 0.3 / 25.4;

bool AllFinite(const CutPath& p) {
  for (const LineSegment& s : p) {
    if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2)) {
      return false;
    }
  }
  return true;
}

TEST(ArcSegmentsForTurn, BandsIncludeTheirLowerBounds) {
  const std::pair<double, int> cases[] = {
      {0, 0},    {29.99, 0}, {30, 3},  {59.99, 3}, {60, 4},  {90, 5},  {120, 6},
      {150, 7},  {180, 7},   {209.99, 7}, {210, 6}, {240, 5}, {270, 4}, {300, 3},
      {329.99, 3}, {330, 0}, {360, 0},
  };
  for (const auto& [turn, n] : cases) EXPECT_EQ(ArcSegmentsForTurn(turn), n) << turn;
}

// Where TurnsSlightly spares the angles, measuring them must have found no arc.
TEST(ArcSegmentsForTurn, ACornerLeftUnmeasuredNeedsNoArc) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Turns all round, and many within a degree of the test's own edge and of both bands' edges.
  const double edges[] = {26.565, 30.0, 330.0, 333.435};
  int spared = 0;
  for (int i = 0; i < 400000; ++i) {
    const double turn = i % 2 == 0 ? 360.0 * unit(random) : edges[i / 2 % 4] + 2.0 * unit(random) - 1.0;
    const double from = 2.0 * std::numbers::pi * unit(random);
    const double to = from + turn * std::numbers::pi / 180.0;
    const double scale = std::pow(10.0, 8.0 * unit(random) - 4.0);
    const double x = 100.0 * unit(random), y = 100.0 * unit(random);
    const LineSegment a = Seg(x, y, x + std::cos(from) * scale, y - std::sin(from) * scale);
    const double length = scale * (0.01 + 3.0 * unit(random));
    const LineSegment b = Seg(0, 0, std::cos(to) * length, -std::sin(to) * length);
    if (!TurnsSlightly(a, b)) continue;
    ++spared;
    ASSERT_EQ(ArcSegmentsForTurn(TurnAngle(a, b)), 0) << "turn " << turn << " scale " << scale;
  }
  EXPECT_GT(spared, 50000);  // the small turns of a flattened curve are spared

  // Products that overflow or underflow, and values that are no numbers, are measured.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::pair<LineSegment, LineSegment> measured[] = {
      {Seg(0, 0, 1e200, 1e200), Seg(0, 0, 1e200, 1e-200)},  // 45 degrees, dot and cross infinite
      {Seg(0, 0, 1e-200, 1e-200), Seg(0, 0, 1e-200, 0)},    // 45 degrees, both products underflow
      {Seg(0, 0, kInf, 0), Seg(0, 0, 1, 1)},
      {Seg(0, 0, 1, 0), Seg(0, 0, std::nan(""), 0)},
  };
  for (const auto& [a, b] : measured) EXPECT_FALSE(TurnsSlightly(a, b)) << a.x2 << " " << b.x2;
}

TEST(OffsetPathCorners, NoKnifeNoCloseChangesNothing) {
  const CutPath square = Rectangle(0, 0, 1, 1);
  EXPECT_EQ(OffsetPathCorners(square, 0, 0), square);
  EXPECT_EQ(ApplyToolOffsets({square, Polyline({{0, 0}, {1, 0}})}, 0, 0),
            (CutPathList{square, Polyline({{0, 0}, {1, 0}})}));
}

TEST(OffsetPathCorners, OpenPathsGetNoOvercut) {
  const CutPath open = Polyline({{0, 0}, {1, 0}, {1, 1}});
  const CutPath out = OffsetPathCorners(open, 0, 0.5);
  EXPECT_EQ(EndOf(out.back()), (Point2D{1, 1}));
}

TEST(OffsetPathCorners, OvercutWithoutKnifeRepeatsCornersInZeroLengthArcs) {
  const CutPath out = OffsetPathCorners(LeftTurningSquare(0, 0, 1), 0, 0.5);
  // Four edges and half the first edge again; five zero-length arc pieces at each corner,
  // the one between the last edge and the repeated first edge included.
  ASSERT_EQ(out.size(), 1u + 4 * (5 + 1));
  EXPECT_EQ(EndOf(out.back()), (Point2D{0, 0.5}));
  const Point2D corners[] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 5; ++i) {
      const LineSegment& arc = out[static_cast<std::size_t>(1 + c * 6 + i)];
      EXPECT_EQ(StartOf(arc), corners[c]);
      EXPECT_EQ(EndOf(arc), corners[c]);
    }
  }
}

TEST(OffsetPathCorners, RightTurnsOfExactlyNinetyFallInTheFourSegmentBand) {
  // Drawn clockwise on the page each corner turns by 270, the lower bound of its band.
  const CutPath out = OffsetPathCorners(Rectangle(0, 0, 1, 1), 0, 0.5);
  EXPECT_EQ(out.size(), 1u + 4 * (4 + 1));
}

TEST(OffsetPathCorners, LongOvercutGoesRoundAgain) {
  // Knife 0 with an overcut: no arcs are counted here, only the walk's segments, so use a
  // straight-on joint count: 9 segments before shifting give 9 non-arc segments.
  const CutPath out = OffsetPathCorners(LeftTurningSquare(0, 0, 1), 0, 4.5);
  std::size_t edges = 0;
  for (const LineSegment& s : out) edges += HasDirection(s) ? 1 : 0;
  EXPECT_EQ(edges, 9u);
  EXPECT_EQ(EndOf(out.back()), (Point2D{0, 0.5}));
}

TEST(OffsetPathCorners, AnOvercutBeyondWhatASegmentCanShortenEnds) {
  // 1e300 minus a segment's length is 1e300: the walk must end instead of growing for ever.
  const CutPath out = OffsetPathCorners(LeftTurningSquare(0, 0, 1), 0, 1e300);
  EXPECT_LE(out.size(), 4u * 6);
  for (const LineSegment& s : out) EXPECT_TRUE(std::isfinite(s.x2) && std::isfinite(s.y2));
}

TEST(OffsetPathCorners, TheOvercutGoesRoundAPathAtMostAThousandTimes) {
  // 1 inch edges: 999 rounds and a half edge are walked whole; 1000 rounds and a half stop after
  // the thousandth round, and so does a hand-edited 1e9 mm.
  struct Case {
    double close;
    std::size_t edges;
    Point2D end;
  };
  const Case cases[] = {{4 * 999 + 0.5, 4 + 4 * 999 + 1, {0, 0.5}},
                        {4 * 1000 + 0.5, 4 + 4 * 1000, {0, 0}},
                        {1e9 / 25.4, 4 + 4 * 1000, {0, 0}}};
  for (const Case& c : cases) {
    const CutPath out = OffsetPathCorners(LeftTurningSquare(0, 0, 1), 0, c.close);
    std::size_t edges = 0;
    for (const LineSegment& s : out) edges += HasDirection(s) ? 1 : 0;
    EXPECT_EQ(edges, c.edges) << c.close;
    EXPECT_EQ(EndOf(out.back()), c.end) << c.close;
  }
}

TEST(OffsetPathCorners, AClosedSpeckShorterThanOnePlotterUnitGetsNoOvercut) {
  // Overcut 0.5 mm = 20 plotter units. A square of 0.2 units a side (0.8 round) is not walked
  // round; one of 3 units a side gets 6 whole edges and 2 units of the seventh.
  const double unit = 1.0 / 1016;
  struct Case {
    double side;
    std::size_t edges;
  };
  for (const Case& c : {Case{0.2, 4}, Case{3, 4 + 7}}) {
    const CutPath out = OffsetPathCorners(LeftTurningSquare(5, 5, c.side * unit), 0, 0.5 / 25.4);
    std::size_t edges = 0;
    for (const LineSegment& s : out) edges += HasDirection(s) ? 1 : 0;
    EXPECT_EQ(edges, c.edges) << c.side;
  }
}

TEST(OffsetPathCorners, KnifeArcsTurnAboutEachInnerCorner) {
  const CutPath out = OffsetPathCorners(LeftTurningSquare(0, 0, 1), kKnife, 0);
  ASSERT_EQ(out.size(), 4u + 3 * 5);
  // The first edge only moves forwards; no arc at the start corner.
  EXPECT_NEAR(out[0].y1, kKnife, 1e-15);
  EXPECT_NEAR(out[0].y2, 1 + kKnife, 1e-15);
  EXPECT_EQ(out[0].x1, 0.0);
  const Point2D corners[] = {{0, 1}, {1, 1}, {1, 0}};
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < 5; ++i) {
      const LineSegment& arc = out[static_cast<std::size_t>(1 + c * 6 + i)];
      EXPECT_NEAR(PointDistance(EndOf(arc), corners[c]), kKnife, 1e-12);
    }
  }
}

TEST(OffsetPathCorners, ShallowJointIsOneStraightSegment) {
  const double rad = 20.0 * 3.14159265358979323846 / 180.0;
  const CutPath bend = Polyline({{0, 0}, {1, 0}, {1 + std::cos(rad), -std::sin(rad)}});
  const CutPath out = OffsetPathCorners(bend, kKnife, 0);
  ASSERT_EQ(out.size(), 2u);
  const LineSegment second = ShiftSegment(bend[1], kKnife);
  EXPECT_NEAR(out[1].x1, 1 + kKnife, 1e-15);
  EXPECT_DOUBLE_EQ(out[1].x2, second.x2);
  EXPECT_DOUBLE_EQ(out[1].y2, second.y2);
}

TEST(OffsetPathCorners, AJointApartByAMillionthOrLessStillTurnsWithAnArc) {
  // A corner of 135 degrees, well inside the band of six arc segments. The second segment
  // starts a part in 10^9 or 10^7 from where the first ends (another piece of the path, the
  // same joint to the tolerance): its corner gets the arc as the exact joint does. A thousandth
  // apart it is a gap.
  struct Case {
    double apart;
    std::size_t segments;
  };
  for (const Case& c : {Case{0.0, 8}, Case{1e-9, 8}, Case{1e-7, 8}, Case{1e-3, 2}}) {
    SCOPED_TRACE(c.apart);
    const CutPath corner = {Seg(0, 0, 1, 0), Seg(1 + c.apart, 0, 0, 1)};
    EXPECT_EQ(OffsetPathCorners(corner, kKnife, 0).size(), c.segments);
  }
}

TEST(OffsetPathCorners, AGapIsOnlyShifted) {
  const CutPath gapped = {Seg(0, 0, 1, 0), Seg(1, 1, 1, 2)};
  const CutPath out = OffsetPathCorners(gapped, kKnife, 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], ShiftSegment(gapped[1], kKnife));
}

TEST(OffsetPathCorners, ZeroLengthSegmentsGiveNoNumbersThatAreNot) {
  const CutPath withDots = {Seg(0, 0, 0, 0), Seg(0, 0, 1, 0), Seg(1, 0, 1, 0), Seg(1, 0, 1, 1),
                            Seg(1, 1, 0, 0)};
  for (double close : {0.0, 0.5}) {
    const CutPath out = OffsetPathCorners(withDots, kKnife, close);
    EXPECT_TRUE(AllFinite(out));
    // The dot between the edges takes no part in the turn: the right-angle corner gets its arc.
    EXPECT_GE(out.size(), 3u + 5);
  }
  const CutPathList list = ApplyToolOffsets({{Seg(2, 2, 2, 2)}, withDots, {Seg(3, 3, 3, 3)}}, kKnife, 0.5);
  for (const CutPath& p : list) EXPECT_TRUE(AllFinite(p));
}

TEST(ApplyToolOffsets, SwivelArcsBetweenPathsButNotAfterTheLast) {
  // Three eastward lines; the second's successor starts southwards (a 90 degree swivel).
  const CutPathList in = {Polyline({{0, 0}, {1, 0}}), Polyline({{0, 1}, {1, 1}}),
                          Polyline({{2, 2}, {2, 3}})};
  const CutPathList out = ApplyToolOffsets(in, kKnife, 0);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].size(), 1u);        // next path runs the same way: no swivel
  EXPECT_EQ(out[1].size(), 1u + 4);    // turn 270: four arc segments
  EXPECT_EQ(out[2].size(), 1u);        // the last path never
  // The swivel turns about the path's end before shifting.
  for (std::size_t i = 1; i < out[1].size(); ++i) {
    EXPECT_NEAR(PointDistance(EndOf(out[1][i]), {1, 1}), kKnife, 1e-12);
  }
  EXPECT_EQ(ApplyToolOffsets(in, kKnife, 0, SwivelArcs::None)[1].size(), 1u);
  EXPECT_EQ(ApplyToolOffsets(in, 1e-13, 0)[1].size(), 1u);
}

TEST(ApplyToolOffsets, ValuesThatAreNoFiniteNumbersOffsetNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const CutPathList in = {Rectangle(0, 0, 1, 1), Polyline({{2, 2}, {3, 2}})};
  for (double bad : {inf, -inf, std::nan("")}) {
    EXPECT_EQ(ApplyToolOffsets(in, bad, 0), in);
    EXPECT_EQ(ApplyToolOffsets(in, 0, bad), in);
    EXPECT_EQ(ApplyToolOffsets(in, bad, bad), in);
  }
}

TEST(ApplyToolOffsets, EmptyPathsPassBothPasses) {
  const CutPathList out = ApplyToolOffsets({{}, Rectangle(0, 0, 1, 1), {}}, kKnife, 0.5);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_TRUE(out[0].empty());
  EXPECT_TRUE(out[2].empty());
}

}  // namespace
