#include "output/cut_strips.h"

#include <gtest/gtest.h>

#include <cmath>

#include "output/path_measures.h"
#include "path_fixtures.h"

namespace {

// Rows of two marks at the given heights.
MarkList Rows(std::initializer_list<double> ys) {
  MarkList marks;
  for (double y : ys) {
    marks.push_back({0.5, y});
    marks.push_back({8.0, y});
  }
  return marks;
}

TEST(BuildCutStrips, OneStripBetweenEachTwoRows) {
  EXPECT_EQ(BuildCutStrips({}, Rows({1, 5, 9}), 0).size(), 2u);
  EXPECT_EQ(BuildCutStrips({}, Rows({1, 5, 9, 13}), 0).size(), 3u);
  for (const CutPathList& strip : BuildCutStrips({}, Rows({1, 5, 9, 13}), 0)) EXPECT_TRUE(strip.empty());
}

TEST(BuildCutStrips, LineIsCutAtTheInnerRowWidenedByTheOvercut) {
  struct Case {
    double overcut, firstEnd, secondStart;
  };
  const Case cases[] = {{0.0, 5.0, 5.0}, {0.1, 5.1, 4.9}};
  const CutPath line = Polyline({{3, 3}, {3, 7}});
  for (const auto& c : cases) {
    const CutStripList strips = BuildCutStrips({line}, Rows({1, 5, 9}), c.overcut);
    ASSERT_EQ(strips[0].size(), 1u);
    ASSERT_EQ(strips[1].size(), 1u);
    EXPECT_DOUBLE_EQ(strips[0][0][0].y1, 3);
    EXPECT_DOUBLE_EQ(strips[0][0][0].y2, c.firstEnd);
    EXPECT_DOUBLE_EQ(strips[1][0][0].y1, c.secondStart);
    EXPECT_DOUBLE_EQ(strips[1][0][0].y2, 7);
  }
}

TEST(BuildCutStrips, OuterStripsTakeInEverythingBeyondTheRows) {
  const CutPath above = Rectangle(2, 0.2, 1, 0.5);
  const CutPath below = Rectangle(2, 9.5, 1, 1);
  const CutPath seam = Rectangle(2, 4.95, 1, 0.1);
  const CutStripList strips = BuildCutStrips({above, seam, below}, Rows({1, 5, 9}), 0.1);
  EXPECT_EQ(strips[0], (CutPathList{above, seam}));
  EXPECT_EQ(strips[1], (CutPathList{seam, below}));
}

TEST(BuildCutStrips, OnlyTheLeftMarksSetTheBands) {
  MarkList marks = Rows({1, 5, 9});
  marks[3].y = 5.3;  // right mark of the middle row
  const CutStripList strips = BuildCutStrips({Polyline({{3, 3}, {3, 7}})}, marks, 0);
  EXPECT_DOUBLE_EQ(strips[0][0][0].y2, 5.0);
}

TEST(ClipPathToBand, SegmentCases) {
  struct Case {
    LineSegment s;
    bool kept;
    double y1, y2;
  };
  const Case cases[] = {
      {Seg(0, 2, 1, 3), true, 2, 3},   {Seg(0, 2, 0, 5), true, 2, 4},  {Seg(0, 2, 0, 0), true, 2, 1},
      {Seg(0, 0, 0, 2), true, 1, 2},   {Seg(0, 6, 0, 2), true, 4, 2},  {Seg(0, 0, 0, 6), true, 1, 4},
      {Seg(0, 6, 0, 0), true, 4, 1},   {Seg(0, 0, 0, 0.5), false, 0, 0}, {Seg(0, 5, 1, 6), false, 0, 0},
      {Seg(0, 4, 0, 3), true, 4, 3},   // ends on the boundary: whole
  };
  for (const auto& c : cases) {
    const CutPath out = ClipPathToBand({c.s}, 1, 4);
    ASSERT_EQ(out.size(), c.kept ? 1u : 0u) << c.s.y1 << "->" << c.s.y2;
    if (!c.kept) continue;
    EXPECT_DOUBLE_EQ(out[0].y1, c.y1);
    EXPECT_DOUBLE_EQ(out[0].y2, c.y2);
  }
  // A slanted crossing keeps x on the segment.
  const CutPath slant = ClipPathToBand({Seg(0, 0, 4, 8)}, 2, 4);
  EXPECT_DOUBLE_EQ(slant[0].x1, 1);
  EXPECT_DOUBLE_EQ(slant[0].x2, 2);
}

TEST(ClipPathToBand, AClosedPathDippingOutBecomesOnePathWithAGap) {
  const CutPath square = Rectangle(0, 0, 2, 4);
  const CutPath out = ClipPathToBand(square, -1, 3);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(StartOf(out[2]), EndOf(out[1]));  // the pen lifts across the part below 3
}

TEST(ClipPathToBand, SliversAtTheBandsEdgeAreLeftOut) {
  // A diamond above the band whose lowest corner reaches 1e-13 inch into it: its two edges
  // there would give slivers whose outer ends meet, a ring of no length. A corner 2 plotter
  // units deep gives two pieces of about 2.8 units, which stay, and no ring.
  const double unit = 1.0 / 1016;
  const auto diamond = [](double bottom) {
    return Polyline({{4, bottom - 2}, {5, bottom - 1}, {4, bottom}, {3, bottom - 1}, {4, bottom - 2}});
  };
  EXPECT_TRUE(ClipPathToBand(diamond(5 + 1e-13), 5, 9).empty());
  const CutStripList strips = BuildCutStrips({diamond(5 + 1e-13)}, Rows({1, 5, 9}), 0);
  ASSERT_EQ(strips.size(), 2u);
  EXPECT_EQ(strips[0].size(), 1u);
  EXPECT_TRUE(strips[1].empty());

  const CutPath deep = ClipPathToBand(diamond(5 + 2 * unit), 5, 9);
  ASSERT_EQ(deep.size(), 2u);
  EXPECT_NEAR(std::hypot(deep[0].x2 - deep[0].x1, deep[0].y2 - deep[0].y1), 2 * std::sqrt(2.0) * unit, 1e-12);
  EXPECT_FALSE(IsClosedPath(deep));
}

}  // namespace
