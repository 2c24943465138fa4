// A cut path keeps points, not segment records: every segment must still read back exactly as it
// was appended, bit for bit, wherever it starts.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "output/path_records.h"
#include "path_fixtures.h"

namespace {

// Compares raw bits, so a NaN matches a NaN with the same bits and -0.0 does not match 0.0, which
// == would hide.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameBits(const LineSegment& a, const LineSegment& b) {
  return SameBits(a.x1, b.x1) && SameBits(a.y1, b.y1) && SameBits(a.x2, b.x2) && SameBits(a.y2, b.y2);
}

TEST(CutPath, EverySegmentReadsBackAsAppended) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double hair = std::nextafter(1.0, 2.0);
  struct Case {
    const char* name;
    std::vector<LineSegment> segments;
    std::size_t points;  // what the path keeps
  };
  // Joining is by exact bits: a start one ulp off or a -0.0 after 0 opens a new piece, while
  // matching NaN or infinite ends still join, so three such segments keep four points.
  const Case cases[] = {
      {"one segment", {Seg(0, 0, 1, 1)}, 2},
      {"a joined run", {Seg(0, 0, 1, 0), Seg(1, 0, 1, 1), Seg(1, 1, 0, 0)}, 4},
      {"a gap", {Seg(0, 0, 1, 0), Seg(5, 5, 6, 5)}, 4},
      {"a start one last bit from the end before", {Seg(0, 0, 1, 0), Seg(hair, 0, 2, 0)}, 4},
      {"a negative zero after a zero", {Seg(1, 1, 0, 0), Seg(-0.0, 0, 1, 0)}, 4},
      {"NaN and infinite points", {Seg(nan, 0, inf, 1), Seg(inf, 1, nan, nan), Seg(nan, nan, 0, 0)}, 4},
      {"a dot, then a run from it", {Seg(2, 2, 2, 2), Seg(2, 2, 3, 3)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CutPath path;
    for (const LineSegment& s : c.segments) path.push_back(s);
    ASSERT_EQ(path.size(), c.segments.size());
    EXPECT_EQ(path.points().size(), c.points);
    std::size_t i = 0;
    for (const LineSegment& s : path) {
      EXPECT_TRUE(SameBits(s, c.segments[i])) << "segment " << i << " walked";
      EXPECT_TRUE(SameBits(path[i], c.segments[i])) << "segment " << i << " indexed";
      ++i;
    }
    EXPECT_TRUE(SameBits(path.front(), c.segments.front()));
    EXPECT_TRUE(SameBits(path.back(), c.segments.back()));
    std::size_t visited = 0;
    path.ForEachSegment([&](const LineSegment& s) {
      EXPECT_TRUE(SameBits(s, c.segments[visited])) << "segment " << visited << " visited";
      ++visited;
    });
    EXPECT_EQ(visited, c.segments.size());
    // Each piece keeps one point more than it has segments.
    std::size_t pieces = 0;
    std::size_t piecePoints = 0;
    path.ForEachPiece([&](std::span<const Point2D> piece) {
      EXPECT_GE(piece.size(), 2u);
      ++pieces;
      piecePoints += piece.size();
    });
    // Each piece has one point more than its segments, so pieces equal points minus segments: the
    // gap case gives 4 - 2, two pieces.
    EXPECT_EQ(pieces, c.points - c.segments.size());
    EXPECT_EQ(piecePoints, c.points);
    // Copying the segments out and assigning them back must rebuild the same points and piece
    // starts, so joins survive a round trip.
    std::vector<LineSegment> copied;
    CopySegments(path, copied);
    CutPath again;
    again.assign(copied);
    EXPECT_EQ(again.points().size(), c.points);
    EXPECT_EQ(again.pieceStarts(), path.pieceStarts());
  }
  // An empty path must not call the callback at all, not even with an empty span.
  CutPath().ForEachPiece([](std::span<const Point2D>) { ADD_FAILURE() << "a path without segments has no piece"; });
}

}  // namespace
