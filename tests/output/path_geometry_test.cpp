#include "output/path_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "path_fixtures.h"

namespace {

struct DirectionCase {
  LineSegment s;
  double expected;
};

TEST(SegmentDirection, CountsAnticlockwiseOnThePage) {
  const DirectionCase cases[] = {
      {Seg(0, 0, 1, 0), 0.0},    {Seg(0, 0, 0, -1), 90.0}, {Seg(0, 0, -1, 0), 180.0},
      {Seg(0, 0, 0, 1), 270.0},  {Seg(0, 0, 1, -1), 45.0}, {Seg(2, 2, 2, 2), 0.0},
      // atan2 a hair below zero would give 360 after the wrap: it must come back as 0.
      {Seg(0, 0, 1, 1e-17), 0.0},
  };
  for (const auto& c : cases) {
    const double d = SegmentDirection(c.s);
    EXPECT_NEAR(d, c.expected, 1e-12) << c.s.x2 << "," << c.s.y2;
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 360.0);
  }
}

TEST(TurnAngle, LeftTurnIsNinetyRightTurnIsTwoSeventy) {
  const LineSegment east = Seg(0, 0, 1, 0);
  EXPECT_DOUBLE_EQ(TurnAngle(east, Seg(1, 0, 2, 0)), 0.0);
  EXPECT_DOUBLE_EQ(TurnAngle(east, Seg(1, 0, 1, -1)), 90.0);
  EXPECT_DOUBLE_EQ(TurnAngle(east, Seg(1, 0, 1, 1)), 270.0);
  EXPECT_DOUBLE_EQ(TurnAngle(east, Seg(1, 0, 0, 0)), 180.0);
  // From 270 back to a direction just above 0 is a turn of a hair above 90, never negative.
  EXPECT_NEAR(TurnAngle(Seg(0, 0, 0, 1), east), 90.0, 1e-12);
}

TEST(ShiftAndExtend, MoveAlongTheSegment) {
  const LineSegment s = Seg(1, 1, 4, 5);
  const LineSegment back = ShiftSegment(s, -1.0);
  EXPECT_DOUBLE_EQ(back.x1, 1 - 0.6);
  EXPECT_DOUBLE_EQ(back.y1, 1 - 0.8);
  EXPECT_DOUBLE_EQ(back.x2, 4 - 0.6);
  EXPECT_DOUBLE_EQ(back.y2, 5 - 0.8);
  EXPECT_DOUBLE_EQ(SegmentLength(back), 5.0);

  const double mm = 1 / 25.4;
  const LineSegment ten = Seg(0, 0, 10 * mm, 0);
  const LineSegment longer = ExtendSegment(ten, 2 * mm);
  EXPECT_NEAR(SegmentLength(longer), 14 * mm, 1e-15);
  EXPECT_NEAR((longer.x1 + longer.x2) / 2, 5 * mm, 1e-15);
}

TEST(ShiftAndExtend, ZeroLengthSegmentStaysWhereItIs) {
  const LineSegment dot = Seg(2, 3, 2, 3);
  EXPECT_EQ(ShiftSegment(dot, 0.5), dot);
  EXPECT_EQ(ExtendSegment(dot, 0.5), dot);
}

TEST(ArcPolyline, ParallelSegmentsTurnAboutTheMiddleOfTheGap) {
  // Going east, then coming back west one unit lower: a U-turn (det 0).
  const LineSegment a = Seg(0, 0, 1, 0);
  const LineSegment b = Seg(1, 1, 0, 1);
  const CutPath arc = ArcPolyline(a, b, 3);
  EXPECT_EQ(arc.style, PathStyle{});
  ASSERT_EQ(arc.size(), 3u);
  EXPECT_EQ(StartOf(arc.front()), (Point2D{1, 0}));
  EXPECT_EQ(EndOf(arc.back()), (Point2D{1, 1}));
  for (std::size_t i = 0; i < arc.size(); ++i) {
    const double r = std::hypot(arc[i].x1 - 1.0, arc[i].y1 - 0.5);
    EXPECT_NEAR(r, 0.5, 1e-12);
    if (i > 0) {
      EXPECT_EQ(StartOf(arc[i]), EndOf(arc[i - 1]));
    }
  }
  // The turning arc swings out beyond the end of the first segment.
  EXPECT_GT(arc[1].x1, 1.0);
}

TEST(ArcPolyline, RightAngleTurnsAboutTheCornerWithTheKnifeRadius) {
  const double k = 0.3 / 25.4;
  // Shifted segments of a corner at (1, 0): east then south on the page.
  const LineSegment a = Seg(k, 0, 1 + k, 0);
  const LineSegment b = Seg(1, k, 1, 1 + k);
  const CutPath arc = ArcPolyline(a, b, 5);
  ASSERT_EQ(arc.size(), 5u);
  for (const LineSegment& s : arc) EXPECT_NEAR(std::hypot(s.x2 - 1.0, s.y2), k, 1e-12);
  EXPECT_EQ(EndOf(arc.back()), (Point2D{1, k}));
}

TEST(BezierPoint, EndsAndMidpointOfAStraightCurve) {
  CurveSegment c;
  c.start = {0, 0};
  c.control1 = {0, 0};
  c.control2 = {4, 2};
  c.end = {4, 2};
  EXPECT_EQ(BezierPoint(c, 0.0), c.start);
  EXPECT_EQ(BezierPoint(c, 1.0), c.end);
  const Point2D mid = BezierPoint(c, 0.5);
  EXPECT_DOUBLE_EQ(mid.x, 2.0);
  EXPECT_DOUBLE_EQ(mid.y, 1.0);
}

TEST(Records, CopyingAStyleCopiesItsDashes) {
  PathStyle a;
  a.dashLengths = {3, 1};
  PathStyle b = a;
  b.dashLengths.push_back(7);
  b.dashLengths[0] = 9;
  EXPECT_EQ(a.dashLengths, (std::vector<std::int32_t>{3, 1}));
  // A copy changed in place, without growing, leaves the original as it was too.
  PathStyle c = a;
  c.dashLengths[1] = 5;
  c.gapLengths = a.dashLengths;
  EXPECT_EQ(a.dashLengths, (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(c.dashLengths, (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(c.gapLengths, (std::vector<std::int32_t>{3, 1}));
}

TEST(Records, DashSequencesCompareByValue) {
  DashSequence d;
  EXPECT_TRUE(d.empty());
  d.push_back(4);
  d.push_back(-1);
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d, (DashSequence{4, -1}));
  EXPECT_FALSE(d == (DashSequence{4}));
  EXPECT_EQ(d, (std::vector<std::int32_t>{4, -1}));
  DashSequence copy = d;
  d = {};
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(copy[1], -1);
}

TEST(HasDirection, AgreesWithTheRootOfTheSquaredLength) {
  // A direction is a length that is finite and positive: written out with the root, against
  // segments whose squares vanish, turn subnormal, reach the largest double exactly or
  // overflow, and points that are infinite or not a number.
  auto plain = [](const LineSegment& s) {
    const double length = std::sqrt((s.x2 - s.x1) * (s.x2 - s.x1) + (s.y2 - s.y1) * (s.y2 - s.y1));
    return std::isfinite(length) && length > 0.0;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double tiniest = std::numeric_limits<double>::denorm_min();
  const LineSegment edges[] = {
      Seg(1, 2, 1, 2),          Seg(0, 0, -0.0, 0),      Seg(0, 0, tiniest, 0),
      Seg(0, 0, 1e-162, 0),     Seg(0, 0, 1e-160, 0),    Seg(0, 0, 3, 4),
      Seg(0, 0, 1e154, 0),      Seg(0, 0, 0x1p511, 0x1.bb67ae8584caap+511),  // sum of squares is the largest double
      Seg(0, 0, 0x1p511, 0x1.bb67ae8584cabp+511), Seg(0, 0, 1.4e154, 0),     Seg(-1e308, 0, 1e308, 0),
      Seg(0, 0, inf, 0),        Seg(inf, 0, inf, 0),     Seg(0, 0, 0, -inf),
      Seg(nan, 0, 1, 1),        Seg(0, 0, 1, nan),
  };
  ASSERT_EQ(SquaredLength(edges[7]), std::numeric_limits<double>::max());
  for (const LineSegment& s : edges) {
    EXPECT_EQ(HasDirection(s), plain(s)) << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
  }
  std::mt19937_64 random(2612);
  std::uniform_real_distribution<double> mantissa(-2.0, 2.0);
  std::uniform_int_distribution<int> exponent(-1080, 1023);
  for (int i = 0; i < 100000; ++i) {
    auto coordinate = [&] { return std::ldexp(mantissa(random), exponent(random)); };
    const LineSegment s = Seg(coordinate(), coordinate(), coordinate(), coordinate());
    ASSERT_EQ(HasDirection(s), plain(s)) << std::hexfloat << s.x1 << "," << s.y1 << " " << s.x2 << "," << s.y2;
  }
}

TEST(PointDistance, IsEuclidean) { EXPECT_DOUBLE_EQ(PointDistance({1, 1}, {4, 5}), 5.0); }

}  // namespace
