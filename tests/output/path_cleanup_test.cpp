#include "output/path_cleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "output/path_measures.h"
#include "path_fixtures.h"

namespace {

TEST(RemoveZeroSegments, DropsWhatStaysInOnePlotterUnit) {
  struct Case {
    LineSegment s;
    bool kept;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {Seg(1.0, 1.0, 1.0005, 1.0005), false},   // unit 1016 on both axes
      {Seg(0.99999, 0, 1.00001, 0), true},      // x units 1015 and 1016
      {Seg(1.0001, 1, 1.0006, 1), false},
      {Seg(-0.0005, 0, 0.0005, 0), false},      // trunc towards zero: both unit 0
      {Seg(0, 0, 0, 0.002), true},
      {Seg(0, 0, std::nan(""), 1), false},
      {Seg(0, 0, inf, 1), false},
  };
  for (const auto& c : cases) {
    const CutPathList out = RemoveZeroSegments({{c.s}});
    ASSERT_EQ(out.size(), 1u);  // the path stays, even when empty
    EXPECT_EQ(out[0].size(), c.kept ? 1u : 0u) << c.s.x1 << " " << c.s.x2;
  }
}

TEST(RemoveZeroSegments, KeepsTheSegmentsAroundADroppedOneJoined) {
  // A square with a tiny step in its second edge: the outline must stay closed.
  CutPath p = Polyline({{0, 0}, {1, 0}, {1, 0.5}, {1.0004, 0.5002}, {1, 1}, {0, 1}, {0, 0}});
  const CutPath out = RemoveZeroSegments({p})[0];
  ASSERT_EQ(out.size(), 5u);
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_EQ(StartOf(out[i]), EndOf(out[i - 1]));
  EXPECT_TRUE(IsClosedPath(out));
}

TEST(RemoveZeroSegments, AClosedPathThatLosesItsFirstOrLastPieceStaysClosed) {
  const CutPath leading = Polyline({{0, 0}, {0.0003, 0}, {1, 0}, {1, 1}, {0, 0}});
  const CutPath trailing = Polyline({{0, 0}, {1, 0}, {1, 1}, {0.0002, 0.0001}, {0, 0}});
  for (const CutPath& p : {leading, trailing}) {
    ASSERT_TRUE(IsClosedPath(p));
    const CutPath out = RemoveZeroSegments({p})[0];
    EXPECT_EQ(out.size(), 3u);
    EXPECT_TRUE(IsClosedPath(out));
  }
}

TEST(RemoveZeroSegments, ASpeckIsNotJoinedIntoARing) {
  // A 0.01 mm square across a plotter unit's edge in x: its two 0.01 mm edges along x cross the
  // edge and stay, its edges along y go; the two kept stay apart, so no ring is left to be
  // walked round by an overcut.
  const double mm = 1 / 25.4;
  const double x = 0.02 * mm, y = 100 * mm, s = 0.01 * mm;
  const CutPath speck = Polyline({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}});
  ASSERT_TRUE(IsClosedPath(speck));
  const CutPath out = RemoveZeroSegments({speck})[0];
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], speck[0]);
  EXPECT_EQ(out[1], speck[2]);
  EXPECT_FALSE(IsClosedPath(out));
}

TEST(RemoveZeroSegments, DoesNotJoinAcrossARealGap) {
  // The tiny segment sits after a pen lift: the next segment keeps its own start.
  CutPath p = {Seg(0, 0, 1, 0), Seg(2, 0, 2.0003, 0), Seg(2.0003, 0, 3, 0)};
  const CutPath out = RemoveZeroSegments({p})[0];
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(StartOf(out[1]), (Point2D{2.0003, 0}));
}

TEST(RemoveZeroSegments, NoSegmentInOnePlotterUnitOrWithoutANumberIsLeftInRandomPaths) {
  // Paths of a few pieces on a grid of a third of a plotter unit, so that many segments and
  // many piece starts fall into one unit, with now and then a value that is no finite number.
  auto dropped = [](const LineSegment& s) {
    const double v[] = {s.x1, s.y1, s.x2, s.y2};
    for (double c : v) {
      if (!std::isfinite(c)) return true;
    }
    return std::trunc(s.x1 * 1016) == std::trunc(s.x2 * 1016) && std::trunc(s.y1 * 1016) == std::trunc(s.y2 * 1016);
  };
  const double odd[] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  std::mt19937 random(1217);
  auto coordinate = [&random] { return std::uniform_int_distribution<int>(0, 12)(random) / (3.0 * 1016); };
  int untouched = 0;
  for (int round = 0; round < 3000; ++round) {
    CutPath path;
    Point2D at{coordinate(), coordinate()};
    const int n = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < n; ++i) {
      if (random() % 4 == 0) at = {coordinate(), coordinate()};  // a piece of its own
      Point2D to{coordinate(), coordinate()};
      if (random() % 30 == 0) to.y = odd[random() % 2];
      path.push_back(Seg(at.x, at.y, to.x, to.y));
      at = to;
    }
    std::vector<LineSegment> before;
    CopySegments(path, before);
    const CutPathList out = RemoveZeroSegments({path});
    ASSERT_EQ(out.size(), 1u);
    for (const LineSegment& s : out[0]) ASSERT_FALSE(dropped(s)) << "round " << round;
    if (std::none_of(before.begin(), before.end(), dropped)) {
      EXPECT_EQ(out[0], path) << "round " << round;
      ++untouched;
    }
  }
  EXPECT_GT(untouched, 300);
}

TEST(SplitDashedPaths, CutsTheWorkedDashes) {
  const CutPath line = Dashed({Seg(0, 0, 10, 0)}, 1.0, {2}, {1});
  const CutPath out = SplitDashedPaths({line})[0];
  ASSERT_EQ(out.size(), 4u);
  const double expected[4][2] = {{0, 2}, {3, 5}, {6, 8}, {9, 10}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(out[i].x1, expected[i][0]);
    EXPECT_DOUBLE_EQ(out[i].x2, expected[i][1]);
  }
  EXPECT_EQ(out.style.dashLengths, std::vector<std::int32_t>{2});
}

TEST(SplitDashedPaths, PatternRunsOnAcrossCornersAndSwitchesAtExactEnds) {
  // Dash 3 over a corner: 2 along the first segment and 1 along the second, then gap 1,
  // then dash 2 ending exactly on the second segment's end: no piece of zero length after it.
  const CutPath path = Dashed(Polyline({{0, 0}, {2, 0}, {2, 4}}), 0.5, {6, 4}, {2, 2});
  const CutPath out = SplitDashedPaths({path})[0];
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], path[0]);
  EXPECT_DOUBLE_EQ(out[1].y2, 1.0);
  EXPECT_DOUBLE_EQ(out[2].y1, 2.0);
  EXPECT_DOUBLE_EQ(out[2].y2, 4.0);
}

TEST(SplitDashedPaths, ADashOrGapEndingAtACornerUpToRoundingLeavesTheNextSegmentDashed) {
  // Out along a 2.5 inch leg and back along it, unit 1/8 inch. The pattern reaches the corner
  // with a remainder of a few 1e-17 inch, too small to move a coordinate there; the walk
  // switches there and goes on dashing the second leg. A dash's remainder is a piece of no
  // length at the corner, where the dash before it ends, so the pen draws on without a break.
  struct Case {
    std::int32_t dash, gap;
    std::size_t pieces;
    std::size_t cornerPiece;  // the index of the remainder piece, or 0 for none
    double drawn;             // inches
  };
  const Case cases[] = {
      {3, 2, 8, 0, 8 * 0.375},  // a gap ends at the corner
      {2, 4, 8, 4, 7 * 0.25},   // a dash ends at the corner: four dashes out, three back
  };
  for (const auto& c : cases) {
    const CutPath vee = Dashed(Polyline({{3.25, 0}, {1.25, 1.5}, {3.25, 0}}), 0.125, {c.dash}, {c.gap});
    const CutPath out = SplitDashedPaths({vee})[0];
    double drawn = 0;
    std::size_t empty = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const LineSegment s = out[i];
      const double length = std::hypot(s.x2 - s.x1, s.y2 - s.y1);
      EXPECT_LE(length, c.dash * 0.125 + 1e-12);
      drawn += length;
      if (length < 1e-12) {
        ++empty;
        EXPECT_EQ(i, c.cornerPiece) << c.dash << "/" << c.gap;
        EXPECT_NEAR(s.x1, 1.25, 1e-12);
        EXPECT_NEAR(s.y1, 1.5, 1e-12);
        EXPECT_EQ(StartOf(out[i]), (Point2D{out[i - 1].x2, out[i - 1].y2}));
      }
    }
    EXPECT_EQ(empty, c.cornerPiece > 0 ? 1u : 0u) << c.dash << "/" << c.gap;
    EXPECT_EQ(out.size(), c.pieces) << c.dash << "/" << c.gap;
    EXPECT_NEAR(drawn, c.drawn, 1e-12) << c.dash << "/" << c.gap;
  }
}

TEST(SplitDashedPaths, FarFromTheOriginAPatternThatMovesNothingStillEnds) {
  // At 1e15 inch a coordinate moves in steps of 1/8 inch: no 0.01 inch dash or gap moves it.
  // Each segment gives at most the dot where the walk stood and then itself whole.
  const double f = 1e15;
  const CutPath far = Dashed({Seg(f, f, f + 4, f), Seg(f + 4, f, f + 4, f + 2)}, 0.01, {1}, {1});
  const CutPath out = SplitDashedPaths({far})[0];
  EXPECT_LE(out.size(), 4u);
  for (const LineSegment& s : out) EXPECT_TRUE(std::isfinite(s.x1) && std::isfinite(s.x2));
}

TEST(SplitDashedPaths, PatternsThatCannotAdvanceCutSolid) {
  struct Case {
    double unit;
    std::vector<std::int32_t> dashes, gaps;
  };
  const Case cases[] = {
      {0.0, {2}, {1}},    {-1.0, {2}, {1}},        {1.0, {0}, {0}},  {1.0, {0, 0}, {0, 0}},
      {1.0, {-2}, {1}},   {1.0, {2}, {-1}},        {1.0, {2}, {}},   {1e-9, {1}, {1}},
      {std::nan(""), {2}, {1}},
  };
  for (const auto& c : cases) {
    const CutPath line = Dashed({Seg(0, 0, 10, 0)}, c.unit, c.dashes, c.gaps);
    EXPECT_TRUE(Identical(SplitDashedPaths({line}), {line})) << c.unit;
  }
}

TEST(SplitDashedPaths, APatternBeyondThePieceLimitCutsSolid) {
  constexpr double mm = 1 / 25.4;
  // A 2 km square with 0.03 mm dashes and gaps: over 100 million dashes.
  const CutPath square = Dashed(Rectangle(0, 0, 2e6 * mm, 2e6 * mm), 0.03 * mm, {1}, {1});
  EXPECT_TRUE(Identical(SplitDashedPaths({square}), {square}));
  // A 1e11 mm line of empty dashes 5 mm apart: it would draw nothing, 2e10 times over.
  const CutPath line = Dashed({Seg(0, 0, 1e11 * mm, 0)}, 1 * mm, {0}, {5});
  EXPECT_TRUE(Identical(SplitDashedPaths({line}), {line}));
  // A segment of infinite length has no count at all.
  const CutPath endless = Dashed({Seg(0, 0, std::numeric_limits<double>::infinity(), 0)}, 1, {1}, {1});
  EXPECT_TRUE(Identical(SplitDashedPaths({endless}), {endless}));
}

TEST(SplitDashedPaths, APatternUpToThePieceLimitIsSplit) {
  // Dash 2, gap 1: one dash every 3 inch. 300,000 inch hold exactly 100,000 dashes, the
  // limit; one inch more starts dash 100,001 and the path is cut solid. The limit counts per
  // path: the split path beside the solid one is cut all the same.
  const CutPath atLimit = Dashed({Seg(0, 0, 150000, 0), Seg(150000, 0, 300000, 0)}, 1.0, {2}, {1});
  const CutPath beyond = Dashed({Seg(0, 1, 300001, 1)}, 1.0, {2}, {1});
  const CutPathList out = SplitDashedPaths({atLimit, beyond});
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].size(), 100000u);
  EXPECT_DOUBLE_EQ(out[0].back().x1, 299997);
  EXPECT_DOUBLE_EQ(out[0].back().x2, 299999);
  EXPECT_TRUE(Identical({out[1]}, {beyond}));
}

TEST(SplitDashedPaths, ZeroDashesAreDots) {
  // Dash 0 (a dot at 0), gap 1, dash 2 (1-3), gap 1, dash 0 (a dot at 4), gap 1, dash 2 cut
  // short by the end (5-6).
  const CutPath line = Dashed({Seg(0, 0, 6, 0)}, 1.0, {0, 2}, {1, 1});
  const CutPath out = SplitDashedPaths({line})[0];
  const double expected[][2] = {{0, 0}, {1, 3}, {4, 4}, {5, 6}};
  ASSERT_EQ(out.size(), std::size(expected));
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_DOUBLE_EQ(out[i].x1, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(out[i].x2, expected[i][1]) << i;
    EXPECT_EQ(out[i].y1, 0);
    EXPECT_EQ(out[i].y2, 0);
  }
}

TEST(SplitDashedPaths, SolidAndEmptyPathsPass) {
  const CutPathList in = {Rectangle(0, 0, 1, 1), {}};
  EXPECT_EQ(SplitDashedPaths(in), in);
}

TEST(TranslatePaths, MovesByMinusTheOrigin) {
  CutPath p = {Seg(1, 2, 3, 4)};
  p.style = {2, 0.0, {1}, {}};
  const CutPathList out = TranslatePaths({p, {}}, {0.5, 1});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][0], (LineSegment{0.5, 1, 2.5, 3}));
  EXPECT_EQ(out[0].style, p.style);
}

}  // namespace
