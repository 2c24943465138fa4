#include "output/path_measures.h"

#include <gtest/gtest.h>

#include "path_fixtures.h"

namespace {

TEST(Corners, EmptyPathsAndListsHaveTheEmptyCorner) {
  EXPECT_EQ(PathMinCorner({}), kEmptyCorner);
  EXPECT_EQ(PathMaxCorner({}), kEmptyCorner);
  EXPECT_EQ(PathListMinCorner({{}, {}}), kEmptyCorner);
  EXPECT_EQ(kEmptyCorner, (Point2D{-2147483648.0, -2147483648.0}));
}

TEST(Corners, OverAllEndPointsAndPathsWithSegmentsOnly) {
  const CutPath p = Polyline({{3, 4}, {1, 6}, {2, 2}});
  EXPECT_EQ(PathMinCorner(p), (Point2D{1, 2}));
  EXPECT_EQ(PathMaxCorner(p), (Point2D{3, 6}));
  EXPECT_EQ(PathListMinCorner({{}, p, Polyline({{5, 1.5}, {6, 9}})}), (Point2D{1, 1.5}));
}

TEST(NearlyEqual, RelativeToTheSmallerMagnitude) {
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {{0, 0, true},         {0, 1e-300, false}, {1, 1 + 1e-13, true},
                        {1, 1 + 1e-11, false}, {-5, -5, true},     {-1, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(IsClosedPath, ToleratesAMillionthButNoInnerGap) {
  const CutPath nearly = Changed(Rectangle(5, 5, 1, 1), 3, [](LineSegment& s) { s.x2 += 1e-7; });
  EXPECT_TRUE(IsClosedPath(nearly));

  const CutPath gap = Changed(Rectangle(5, 5, 1, 1), 2, [](LineSegment& s) { s.x1 += 0.001; });
  EXPECT_FALSE(IsClosedPath(gap));

  EXPECT_FALSE(IsClosedPath({}));
  EXPECT_FALSE(IsClosedPath(Polyline({{0, 0}, {1, 0}})));
  // A value equals zero only when it is zero.
  EXPECT_FALSE(IsClosedPath(Polyline({{0, 0}, {1, 0}, {1e-9, 0}})));
}

TEST(ReversePath, RunsBackwardsKeepingDashOrder) {
  CutPath p = Polyline({{0, 0}, {1, 0}, {1, 1}});
  p.style.dashLengths = {1, 2};
  p.style.pen = 2;
  const CutPath r = ReversePath(p);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Seg(1, 1, 1, 0));
  EXPECT_EQ(StartOf(r[1]), (Point2D{1, 0}));
  EXPECT_EQ(EndOf(r[1]), (Point2D{0, 0}));
  EXPECT_EQ(r.style.dashLengths, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(r.style.pen, 2);
}

}  // namespace
