#include "output/path_ordering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ordering_reference.h"
#include "output/path_measures.h"
#include "path_fixtures.h"
#include "random_paths.h"

namespace {

std::vector<double> MinXs(const CutPathList& paths) {
  std::vector<double> xs;
  for (const CutPath& p : paths) xs.push_back(PathMinCorner(p).x);
  return xs;
}

TEST(SortPathsByRows, RowsRunSerpentine) {
  const CutPathList in = {Rectangle(3, 1, 0.5, 0.5), Rectangle(1, 1, 0.5, 0.5),
                          Rectangle(2, 1, 0.5, 0.5), Rectangle(2, 3, 0.5, 0.5),
                          Rectangle(1, 3, 0.5, 0.5), Rectangle(3, 3, 0.5, 0.5)};
  const CutPathList out = SortPathsByRows(in);
  EXPECT_EQ(MinXs(out), (std::vector<double>{1, 2, 3, 3, 2, 1}));
  EXPECT_EQ(PathMinCorner(out[3]).y, 3);
}

TEST(SortPathsByRows, ThirdRowRunsLeftToRightAgain) {
  CutPathList in;
  for (double y : {5.0, 1.0, 3.0}) {
    for (double x : {2.0, 1.0}) in.push_back(Rectangle(x, y, 0.5, 0.5));
  }
  const CutPathList out = SortPathsByRows(in);
  EXPECT_EQ(MinXs(out), (std::vector<double>{1, 2, 2, 1, 1, 2}));
}

TEST(SortPathsByRows, ALineOfHeightZeroSharesNoRow) {
  // The square starts further left at the same top, but the line has no height to share.
  const CutPathList in = {Polyline({{2, 1}, {4, 1}}), Rectangle(1, 1, 0.5, 0.5)};
  const CutPathList out = SortPathsByRows(in);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(out[1], in[1]);
}

TEST(SortPathsByRows, PathsWithoutSegmentsStayInTheList) {
  const CutPathList in = {Rectangle(1, 1, 1, 1), {}, Rectangle(0, 0, 1, 1), {}};
  const CutPathList out = SortPathsByRows(in);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(out[0].empty());
  EXPECT_TRUE(out[1].empty());
}

TEST(OrderInnerPathsFirst, InnerPathsGoBeforeTheirContainer) {
  const CutPath outer = Rectangle(0, 0, 10, 10);
  const CutPath holeA = Rectangle(1, 1, 2, 2);
  const CutPath holeB = Rectangle(5, 5, 2, 2);
  EXPECT_EQ(OrderInnerPathsFirst({outer, holeA, holeB}), (CutPathList{holeA, holeB, outer}));
  EXPECT_EQ(OrderInnerPathsFirst({holeA, outer}), (CutPathList{holeA, outer}));
}

TEST(OrderInnerPathsFirst, OfTwoEqualBoxesTheLaterGoesFirst) {
  const CutPath first = Rectangle(0, 0, 2, 2);
  const CutPath second = ReversePath(first);  // a different path with the same box
  EXPECT_EQ(OrderInnerPathsFirst({first, second}), (CutPathList{second, first}));
}

TEST(OrderInnerPathsFirst, CopiesOfTheContainerGoAheadOfEachOther) {
  // Insertion goes before the first path equal to the container, which moves with each copy:
  // the other path with the same box lands ahead of the copy, and settling leaves equal boxes.
  const CutPath box = Rectangle(0, 0, 4, 4);
  const CutPath sameBox = ReversePath(box);
  const CutPathList in = {box, box, sameBox};
  const CutPathList out = OrderInnerPathsFirst(in);
  EXPECT_EQ(out, (CutPathList{sameBox, box, box}));
  EXPECT_EQ(out, ReferenceOrderInnerPathsFirst(in));
}

TEST(OrderInnerPathsFirst, ContainersGoToTheEndAtOnce) {
  const CutPath inner = Rectangle(1, 1, 1, 1);
  const CutPath apart = Rectangle(6, 6, 1, 1);
  const CutPath outer = Rectangle(0, 0, 4, 4);
  EXPECT_EQ(OrderInnerPathsFirst({inner, apart, outer}), (CutPathList{inner, outer, apart}));
  // A container wider by a hair: settling sees the same box and would not put it right.
  const CutPath hairWider = Rectangle(1, 1, 1 + 1e-14, 1);
  EXPECT_EQ(OrderInnerPathsFirst({inner, hairWider}), (CutPathList{inner, hairWider}));
}

TEST(OrderInnerPathsFirst, NestedTwiceSettlesInnermostFirst) {
  const CutPath outer = Rectangle(0, 0, 10, 10);
  const CutPath middle = Rectangle(1, 1, 6, 6);
  const CutPath inner = Rectangle(2, 2, 1, 1);
  EXPECT_EQ(OrderInnerPathsFirst({outer, middle, inner}), (CutPathList{inner, middle, outer}));
}

TEST(OrderInnerPathsFirst, LinesGetAPlotterUnitOfWidth) {
  const CutPath vertical = Polyline({{1, 1}, {1, 3}});
  const CutPath frame = Rectangle(0, 0, 4, 4);
  EXPECT_EQ(OrderInnerPathsFirst({frame, vertical}), (CutPathList{vertical, frame}));
}

// The fast steps must give exactly what the literal sweeps give.
TEST(OrderingAgainstPlainSweeps, RowSortAndNestingMatchOnRandomLists) {
  RandomPaths random(20261216);
  for (int round = 0; round < 3000; ++round) {
    const CutPathList in = random.List(round % 4 == 0 ? 40 : 12);
    ASSERT_EQ(SortPathsByRows(in), ReferenceSortPathsByRows(in)) << "round " << round;
    ASSERT_EQ(OrderInnerPathsFirst(in), ReferenceOrderInnerPathsFirst(in)) << "round " << round;
  }
}

TEST(OrderingAgainstPlainSweeps, LongListsMatchToo) {
  RandomPaths random(31337);
  for (int round = 0; round < 12; ++round) {
    const CutPathList in = random.List(300);
    ASSERT_EQ(SortPathsByRows(in), ReferenceSortPathsByRows(in)) << "round " << round;
    ASSERT_EQ(OrderInnerPathsFirst(in), ReferenceOrderInnerPathsFirst(in)) << "round " << round;
  }
}

TEST(OrderingAgainstPlainSweeps, RowSortMatchesWithCoordinatesBeyondTheEmptyCorner) {
  // Far out and not-a-number corners take the literal sweeps; the result must still agree.
  const CutPathList in = {Rectangle(1, 1, 1, 1), {}, Rectangle(0, -3e9, 1, 1),
                          Polyline({{std::nan(""), 0}, {1, 1}}), Rectangle(0, 1.2, 1, 1)};
  EXPECT_TRUE(Identical(SortPathsByRows(in), ReferenceSortPathsByRows(in)));
}

TEST(StartClosedPathAtCentreLine, StartsLowestOnTheCentreLineSplittingTheEdge) {
  const CutPath square = Rectangle(0, 0, 2, 2);
  const CutPath out = StartClosedPathAtCentreLine(square);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(StartOf(out.front()), (Point2D{1, 2}));
  EXPECT_EQ(EndOf(out.front()), (Point2D{0, 2}));
  EXPECT_EQ(EndOf(out.back()), (Point2D{1, 2}));
  EXPECT_TRUE(IsClosedPath(out));
}

TEST(StartClosedPathAtCentreLine, OpenPathsAndUnheldPointsStay) {
  const CutPath open = Polyline({{0, 0}, {2, 2}});
  EXPECT_EQ(StartClosedPathAtCentreLine(open), open);
  const CutPath square = Rectangle(0, 0, 2, 2);
  EXPECT_EQ(RotatePathToPoint(square, {5, 5}), square);
  EXPECT_EQ(RotatePathToPoint(open, {1, 1}), open);
}

TEST(RotatePathToPoint, AtACornerNeedsNoRealSplit) {
  const CutPath square = Rectangle(0, 0, 2, 2);
  const CutPath out = RotatePathToPoint(square, {2, 0});
  // The first segment holding (2, 0) is the top edge: it becomes (2,0)->(2,0) first and its
  // whole length goes to the end.
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(StartOf(out.front()), (Point2D{2, 0}));
  EXPECT_EQ(out.back(), square.front());
}

TEST(RotatePathToPoint, APathOfSeveralPiecesTurnsRoundWhole) {
  // An octagon whose joints are nudged by a part in 10^9 now and then: still closed, but its
  // segments fall into pieces. Turned to the middle of each segment in turn, it must be the
  // segments from that one on, then those before it, the held one split at the point: every
  // segment bit for bit, and the pieces where the starts part from the ends before them.
  std::vector<LineSegment> ring;
  for (int i = 0; i < 8; ++i) {
    const double a = i * 0.7853981633974483;
    const double b = (i + 1) * 0.7853981633974483;
    ring.push_back({3 + std::cos(a), 3 + std::sin(a), 3 + std::cos(b), 3 + std::sin(b)});
  }
  ring.back().x2 = ring.front().x1;
  ring.back().y2 = ring.front().y1;
  for (int i : {2, 3, 6}) ring[i].x1 *= 1 + 1e-9;
  CutPath path;
  for (const LineSegment& s : ring) path.push_back(s);
  ASSERT_TRUE(IsClosedPath(path));
  ASSERT_EQ(path.pieceStarts().size(), 3u);

  for (std::size_t k = 0; k < ring.size(); ++k) {
    SCOPED_TRACE(k);
    const LineSegment& held = ring[k];
    const Point2D middle{(held.x1 + held.x2) / 2, (held.y1 + held.y2) / 2};
    std::vector<LineSegment> expected(ring.begin() + static_cast<std::ptrdiff_t>(k), ring.end());
    expected.insert(expected.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(k));
    expected.front().x1 = middle.x;
    expected.front().y1 = middle.y;
    expected.push_back({held.x1, held.y1, middle.x, middle.y});

    const CutPath out = RotatePathToPoint(path, middle);
    ASSERT_EQ(out.size(), expected.size());
    std::size_t i = 0;
    for (const LineSegment& s : out) {
      EXPECT_EQ(std::memcmp(&s, &expected[i], sizeof s), 0) << "segment " << i;
      ++i;
    }
    CutPath rebuilt;
    for (const LineSegment& s : expected) rebuilt.push_back(s);
    EXPECT_EQ(out.pieceStarts(), rebuilt.pieceStarts());
    EXPECT_EQ(out.points().size(), rebuilt.points().size());
  }
}

TEST(RotateClosedPathStarts, KeepsOrderAndOpenPaths) {
  const CutPathList in = {Polyline({{0, 0}, {1, 0}}), Rectangle(0, 0, 2, 2), {}};
  const CutPathList out = RotateClosedPathStarts(in);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], in[0]);
  EXPECT_EQ(StartOf(out[1].front()), (Point2D{1, 2}));
  EXPECT_TRUE(out[2].empty());
  EXPECT_EQ(MoveClosedPathStarts(in), out);
}

TEST(OrientOpenPaths, TurnsTowardsThePreviousEnd) {
  const CutPath first = Polyline({{0, 0}, {1, 0}});
  const CutPath nearEnd = Polyline({{5, 0}, {1.5, 0}});
  const CutPath tie = Polyline({{2, 1}, {2, -1}});  // both ends as far from (1, 0)
  const CutPathList out = OrientOpenPaths({first, {}, nearEnd});
  EXPECT_EQ(out[2], ReversePath(nearEnd));
  const CutPathList tied = OrientOpenPaths({first, tie});
  EXPECT_EQ(tied[1], tie);
  // The first path, and closed paths, stay as they are.
  const CutPath square = Rectangle(3, 3, 1, 1);
  EXPECT_EQ(OrientOpenPaths({nearEnd, square}), (CutPathList{nearEnd, square}));
}

}  // namespace
