// Inches to plotter units: rounding towards zero after the half unit, truncation, and the
// values that do not fit 32 bits or are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "output/plot_units.h"

namespace {

constexpr std::int32_t kNoPosition = std::numeric_limits<std::int32_t>::min();
constexpr double kUnit = 1.0 / 1016;

TEST(PlotUnits, RoundedAndTruncated) {
  struct Case {
    double units;  // the value in plotter units before the conversion
    std::int32_t rounded;
    std::int32_t truncated;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, 0, 0},
      {2.5, 3, 2},
      {2.4, 2, 2},
      {-0.3, 0, 0},
      {-3.7, -3, -3},
      {-0.7, 0, 0},
      {-1.6, -1, -1},
      {11880, 11880, 11880},
      {2147483646.9, 2147483647, 2147483646},
      {2147483647.0, 2147483647, 2147483647},
      {2147483647.9, kNoPosition, 2147483647},  // a fraction below 2^31 still cuts into 32 bits
      {2147483648.0, kNoPosition, kNoPosition},
      {-2147483648.0, kNoPosition + 1, kNoPosition},  // -2147483647.5 rounds to -2147483647
      {-2147483649.0, kNoPosition, kNoPosition},
      {-2147483648.0 * 1016, kNoPosition, kNoPosition},  // the empty corner
      {nan, kNoPosition, kNoPosition},
      {inf, kNoPosition, kNoPosition},
      {-inf, kNoPosition, kNoPosition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(RoundedPlotUnits(c.units * kUnit), c.rounded);
    EXPECT_EQ(TruncatedPlotUnits(c.units * kUnit), c.truncated);
  }
}

TEST(PlotUnits, MillimetresOfThePage) {
  // 40 units to the millimetre: an A4 page and a 300.02 mm page (12000.8 units).
  EXPECT_EQ(TruncatedPlotUnits(297 / 25.4), 11880);
  EXPECT_EQ(RoundedPlotUnits(297 / 25.4), 11880);
  EXPECT_EQ(TruncatedPlotUnits(300.02 / 25.4), 12000);
  EXPECT_EQ(RoundedPlotUnits(300.02 / 25.4), 12001);
}

}  // namespace
