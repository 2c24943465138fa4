/*
 * Checks the measures on cut paths that ordering and output rely on. It covers the lower and upper
 * corners of a path or list, with the fixed empty corner for paths without segments, and
 * NearlyEqual's relative tolerance. It checks IsClosedPath against ClosedJointByJoint, a plain
 * walk that compares each joint with JointEqual, on hand-made and seeded random paths. It also
 * checks that ReversePath carries the style over. Paths come from the fixtures Polyline,
 * Rectangle, Seg and Changed.
 */
#include "output/path_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "path_fixtures.h"

namespace {

TEST(Corners, EmptyPathsAndListsHaveTheEmptyCorner) {
  EXPECT_EQ(PathMinCorner({}), kEmptyCorner);
  EXPECT_EQ(PathCorners({}).max, kEmptyCorner);
  EXPECT_EQ(PathListMinCorner({{}, {}}), kEmptyCorner);
  // The empty corner is -2^31 on both axes, a value the ordering code also compares corners
  // against.
  EXPECT_EQ(kEmptyCorner, (Point2D{-2147483648.0, -2147483648.0}));
}

TEST(Corners, OverAllEndPointsAndPathsWithSegmentsOnly) {
  const CutPath p = Polyline({{3, 4}, {1, 6}, {2, 2}});
  EXPECT_EQ(PathMinCorner(p), (Point2D{1, 2}));
  EXPECT_EQ(PathCorners(p).max, (Point2D{3, 6}));
  // The empty path adds nothing: x = 1 comes from p and y = 1.5 from the second polyline.
  EXPECT_EQ(PathListMinCorner({{}, p, Polyline({{5, 1.5}, {6, 9}})}), (Point2D{1, 1.5}));
}

TEST(Corners, EachCoordinateAsStdMinAndMaxTakeIt) {
  // std::min and std::max keep the corner so far unless the point compares below (above) it:
  // a NaN at the first point stays, a later one is passed over, and of two zeros the first
  // one's sign stays.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // x runs NaN, -3, 4, so both x corners keep the NaN; y runs 1, 2, NaN, so the late NaN is passed
  // over, giving 1 and 2.
  const CutPath nanFirst = Polyline({{nan, 1}, {-3, 2}, {4, nan}});
  EXPECT_TRUE(std::isnan(PathMinCorner(nanFirst).x));
  EXPECT_TRUE(std::isnan(PathCorners(nanFirst).max.x));
  EXPECT_EQ(PathMinCorner(nanFirst).y, 1);
  EXPECT_EQ(PathCorners(nanFirst).max.y, 2);

  // x is -0.0, 0.0, inf: the min keeps -0.0 and the max ends at inf. y is 0.0, -0.0, -inf: the max
  // keeps +0.0 and the min ends at -inf.
  const CutPath zeros = Polyline({{-0.0, 0.0}, {0.0, -0.0}, {inf, -inf}});
  const Point2D lo = PathMinCorner(zeros);
  const Point2D hi = PathCorners(zeros).max;
  EXPECT_TRUE(lo.x == 0 && std::signbit(lo.x));
  EXPECT_EQ(lo.y, -inf);
  EXPECT_EQ(hi.x, inf);
  EXPECT_TRUE(hi.y == 0 && !std::signbit(hi.y));

  const CornerPair both = PathCorners(Polyline({{3, 4}, {1, nan}, {2, 2}, {5, 7}}));
  EXPECT_EQ(both.min, (Point2D{1, 2}));
  EXPECT_EQ(both.max, (Point2D{5, 7}));
}

TEST(NearlyEqual, RelativeToTheSmallerMagnitude) {
  struct Case {
    double a, b;
    bool equal;
  };
  // The cases put the tolerance at 1 between 1e-13 and 1e-11, and at 0 it allows no difference at
  // all.
  const Case cases[] = {{0, 0, true},         {0, 1e-300, false}, {1, 1 + 1e-13, true},
                        {1, 1 + 1e-11, false}, {-5, -5, true},     {-1, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(IsClosedPath, ToleratesAMillionthButNoInnerGap) {
  // Only the end of segment 3, the return to the start, moves by 1e-7; segment 2's start, an inner
  // joint, moves by 0.001.
  const CutPath nearly = Changed(Rectangle(5, 5, 1, 1), 3, [](LineSegment& s) { s.x2 += 1e-7; });
  EXPECT_TRUE(IsClosedPath(nearly));

  const CutPath gap = Changed(Rectangle(5, 5, 1, 1), 2, [](LineSegment& s) { s.x1 += 0.001; });
  EXPECT_FALSE(IsClosedPath(gap));

  EXPECT_FALSE(IsClosedPath({}));
  // A single segment from (0, 0) to (1, 0) never comes back to its start.
  EXPECT_FALSE(IsClosedPath(Polyline({{0, 0}, {1, 0}})));
  // A value equals zero only when it is zero.
  EXPECT_FALSE(IsClosedPath(Polyline({{0, 0}, {1, 0}, {1e-9, 0}})));
}

// The closing test on the segments one by one: every joint and the return to the start.
bool ClosedJointByJoint(const CutPath& path) {
  // Works on a plain copy of the segments, apart from how the path itself stores them.
  std::vector<LineSegment> s;
  CopySegments(path, s);
  // An empty path is open; the closing joint, last end against first start, is checked before the
  // inner joints.
  if (s.empty() || !JointEqual(s.front().x1, s.back().x2) || !JointEqual(s.front().y1, s.back().y2)) return false;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (!JointEqual(s[i].x1, s[i - 1].x2) || !JointEqual(s[i].y1, s[i - 1].y2)) return false;
  }
  return true;
}

TEST(IsClosedPath, AJointOfAnInfinityOrANaNNeverMeets) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    CutPath path;
    bool closed;
  };
  const Case cases[] = {
      {"inner infinity", Polyline({{0, 0}, {kInf, 0}, {1, 1}, {0, 0}}), false},
      {"inner NaN", Polyline({{0, 0}, {1, 0}, {1, kNaN}, {0, 0}}), false},
      {"infinite ends", Polyline({{kInf, 0}, {1, 0}, {kInf, 0}}), false},
      {"a piece a millionth away", CutPath{Seg(0, 0, 1, 0), Seg(1 + 1e-7, 0, 1, 1), Seg(1, 1, 0, 0)}, true},
      {"a piece a thousandth away", CutPath{Seg(0, 0, 1, 0), Seg(1.001, 0, 1, 1), Seg(1, 1, 0, 0)}, false},
      {"a piece starting on a NaN", CutPath{Seg(0, 0, 1, 0), Seg(kNaN, 0, 1, 1), Seg(1, 1, 0, 0)}, false},
      {"one segment back to its start", CutPath{Seg(2, 3, 2, 3)}, true},
  };
  for (const Case& c : cases) {
    // Checking the walk against each expected answer makes the table test the walk as well as
    // IsClosedPath.
    EXPECT_EQ(ClosedJointByJoint(c.path), c.closed) << c.what;  // the case says what the rule says
    EXPECT_EQ(IsClosedPath(c.path), c.closed) << c.what;
  }
}

TEST(IsClosedPath, AgreesWithTheJointByJointWalkOnRandomPaths) {
  // Rings of a few pieces whose joints are nudged by nothing, a millionth-ish or more, with
  // now and then a point that is no finite number.
  std::mt19937 random(1217);
  // Three of the seven entries are zero, so most joints stay exact, while 1e-3 makes a clear gap.
  const double nudges[] = {0.0, 0.0, 0.0, 1e-9, 4e-7, 2e-6, 1e-3};
  const double oddValues[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  int closed = 0;
  for (int round = 0; round < 4000; ++round) {
    const int n = std::uniform_int_distribution<int>(1, 9)(random);
    std::vector<Point2D> ring;
    for (int i = 0; i < n; ++i) {
      // Coordinates fall on half steps from 1 to 5, so a nudge of 1e-3 moves x1 by between 0.001
      // and 0.005.
      ring.push_back({std::uniform_int_distribution<int>(-4, 4)(random) * 0.5 + 3,
                      std::uniform_int_distribution<int>(-4, 4)(random) * 0.5 + 3});
    }
    // Repeating the first point makes n + 1 points and so n segments that return to the start
    // before any changes.
    ring.push_back(ring.front());
    // In about one round in eight, a ring point's y becomes an infinity or a NaN, which both
    // segments sharing that point take.
    if (random() % 8 == 0) ring[random() % ring.size()].y = oddValues[random() % std::size(oddValues)];
    CutPath path;
    for (int i = 0; i < n; ++i) {
      LineSegment s = Seg(ring[i].x, ring[i].y, ring[i + 1].x, ring[i + 1].y);
      // Scaling x1 moves only the start of each segment, so only the joint before it can open.
      s.x1 *= 1 + nudges[random() % std::size(nudges)];
      if (random() % 40 == 0) s.y1 = oddValues[random() % std::size(oddValues)];
      if (random() % 40 == 0) s.x2 = oddValues[random() % std::size(oddValues)];
      path.push_back(s);
    }
    // ASSERT stops at the first disagreement so that round's number is reported.
    ASSERT_EQ(IsClosedPath(path), ClosedJointByJoint(path)) << "round " << round;
    closed += ClosedJointByJoint(path) ? 1 : 0;
  }
  // Requires 10% to 90% of the 4000 rounds to be closed, so both outcomes are exercised.
  EXPECT_GT(closed, 400);  // both answers turned up often
  EXPECT_LT(closed, 3600);
}

TEST(ReversePath, RunsBackwardsKeepingDashOrder) {
  CutPath p = Polyline({{0, 0}, {1, 0}, {1, 1}});
  p.style.dashLengths = {1, 2};
  p.style.pen = 2;
  // The two segments come back in reverse order, each from its end to its start, with the dash
  // lengths and pen unchanged.
  const CutPath r = ReversePath(p);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Seg(1, 1, 1, 0));
  EXPECT_EQ(StartOf(r[1]), (Point2D{1, 0}));
  EXPECT_EQ(EndOf(r[1]), (Point2D{0, 0}));
  EXPECT_EQ(r.style.dashLengths, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(r.style.pen, 2);
}

}  // namespace
