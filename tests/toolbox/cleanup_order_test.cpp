// The two clean-up operations' orders, which compare only pieces that lie near each other,
// against plain all-pairs references written from the rules: on random grids of touching,
// overlapping, reversed and nearly touching pieces, with ends moved by 0 to 0.5 mm (0.25 mm
// among them) and a cluster of ends exactly one tolerance apart, both must find the same
// duplicates in the same order and the same chains with the same turns in the same order.
#include <gtest/gtest.h>

#include "cleanup_reference.h"

namespace {

using namespace cleanup_reference;

// How many pairs of ends lie exactly one tolerance apart, and how many within a millionth of it
// on either side: the grid must reach the rule's edge.
struct EdgePairs {
  std::size_t exact = 0, below = 0, above = 0;
};
EdgePairs CountEdgePairs(const std::vector<PieceGeometry>& pieces) {
  EdgePairs pairs;
  for (std::size_t a = 0; a < pieces.size(); ++a)
    for (std::size_t b = a + 1; b < pieces.size(); ++b)
      for (Point2D p : {pieces[a].start, pieces[a].end})
        for (Point2D q : {pieces[b].start, pieces[b].end}) {
          const double d = Distance(p, q);
          if (d == kTolerance) ++pairs.exact;
          if (d < kTolerance && d > kTolerance * (1 - 1e-6)) ++pairs.below;
          if (d > kTolerance && d < kTolerance * (1 + 1e-6)) ++pairs.above;
        }
  return pairs;
}

constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(CleanupOrderTest, TheRandomGridsReachTheToleranceFromBothSides) {
  EdgePairs total;
  for (unsigned seed : kSeeds) {
    const EdgePairs pairs = CountEdgePairs(RandomGrid(seed, 10).pieces);
    total.exact += pairs.exact;
    total.below += pairs.below;
    total.above += pairs.above;
  }
  EXPECT_GT(total.exact, 0u);
  EXPECT_GT(total.below, 0u);
  EXPECT_GT(total.above, 0u);
}

TEST(CleanupOrderTest, DuplicatesAreThoseOfEveryPair) {
  for (unsigned seed : kSeeds) {
    SCOPED_TRACE(seed);
    const Grid grid = RandomGrid(seed, 14);
    const std::vector<std::size_t> expected = AllPairsDuplicates(grid.pieces);
    ASSERT_GT(expected.size(), grid.pieces.size() / 20);
    EXPECT_EQ(LaterDuplicates(grid.pieces, kTolerance), expected);
  }
}

TEST(CleanupOrderTest, ChainsAndTurnsAreThoseOfWholeScans) {
  for (unsigned seed : kSeeds) {
    SCOPED_TRACE(seed);
    const Grid grid = RandomGrid(seed, 14);
    std::vector<ChainEnds> shapes;
    for (std::size_t i = 0; i < grid.pieces.size(); ++i)
      shapes.push_back({grid.pieces[i].start, grid.pieces[i].end, grid.closed[i]});
    std::vector<std::size_t> expectedTurns, turns;
    const std::vector<Chain> expected = AllPairsChains(shapes, expectedTurns);
    ASSERT_LT(expected.size(), shapes.size() / 2);
    ASSERT_GT(expectedTurns.size(), 0u);
    const std::vector<Chain> chains = BuildChains(shapes, kTolerance, [&](std::size_t c) {
      turns.push_back(c);
      return ChainEnds{shapes[c].end, shapes[c].start, shapes[c].closed};
    });
    EXPECT_EQ(chains, expected);
    EXPECT_EQ(turns, expectedTurns);
  }
}

}  // namespace
