// How many segments a frame of a given height holds for a segment length, and what becomes of
// lengths that give no usable segments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "marks/mark_geometry.h"

namespace {

// One row of the table: its description, the frame height, the segment length and the expected
// count.
struct CountCase {
  const char* what;
  double frameMm;
  double segmentMm;
  int segments;
};

// With PrintTo, gtest names a failing case by its description instead of dumping its bytes.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.what; }

class SegmentCountRules : public testing::TestWithParam<CountCase> {};

TEST_P(SegmentCountRules, CountsTheSegmentsOfTheFrame) {
  const CountCase& c = GetParam();
  EXPECT_EQ(SegmentCount(Millimetres(c.frameMm), Millimetres(c.segmentMm)), c.segments) << c.what;
}

// NaN and infinity are lengths that have no usable finite value.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// The rows work out as whole segments plus a remainder. A remainder over 30 mm is a segment of its
// own, and one of 30 mm or less joins the last segment; for example, 279 / 100 leaves 79, giving
// 3, and 329.9 leaves 29.9, still 3. A frame of 30 mm or less has no segment. Zero, negative,
// infinite and NaN lengths make the whole frame one segment. Any count above kMaxSegments is
// reported as kMaxSegments + 1; for example, 5000040 / 50 is 100,000 with 40 mm left over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentCountRules,
    testing::Values(
        CountCase{"A4 with the defaults: 100, 100 and 79 mm", 279, 100, 3},
        CountCase{"a remainder of 29.9 mm joins the last segment", 329.9, 100, 3},
        CountCase{"a remainder of 30.1 mm is a segment of its own", 330.1, 100, 4},
        // 80 / 25.4 - 50 / 25.4 is 30 / 25.4 to the last bit: at the threshold, not above it.
        CountCase{"a remainder of exactly 30 mm joins the last segment", 80, 50, 1},
        CountCase{"a frame of exactly 30 mm has no segment", 30, 100, 0},
        CountCase{"an exact multiple gives no short segment", 200, 100, 2},
        CountCase{"an exact multiple not exact in inches", 459, 51, 9},
        CountCase{"a frame between 30 mm and the segment length", 182, 250, 1},
        CountCase{"ten segments and more", 1050, 100, 11},
        CountCase{"a frame of 29 mm has no segment", 29, 100, 0},
        CountCase{"a strip two blanks high has no segment", 0, 100, 0},
        CountCase{"blanks higher than the page", -5, 100, 0},
        CountCase{"no segment length (key missing): the frame is one segment", 279, 0, 1},
        CountCase{"a negative length: the frame is one segment", 279, -100, 1},
        CountCase{"hundreds of segments", 279, 0.28, 996},
        CountCase{"a thousand segments and more: 279 / 0.27 = 1033.3", 279, 0.27, 1033},
        CountCase{"a 50 m roll at 50 mm", 50000, 50, 1000},
        CountCase{"100,000 segments and 10 mm", 5000010, 50, kMaxSegments},
        CountCase{"100,000 segments and 40 mm: one too many", 5000040, 50, kMaxSegments + 1},
        CountCase{"100,001 whole segments", 5000060, 50, kMaxSegments + 1},
        CountCase{"a length too small for a 32-bit count", 279, 1e-12, kMaxSegments + 1},
        CountCase{"a tiny length on a frame far below zero", -5, 1e-12, 0},
        CountCase{"an infinite length", 279, kInfinity, 1},
        CountCase{"no length at all (NaN)", 279, kNaN, 1},
        CountCase{"no length on a frame without room for a segment", 20, 0, 0}));

}  // namespace
