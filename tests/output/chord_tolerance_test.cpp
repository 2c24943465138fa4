#include "output/chord_tolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// The decision written plainly: the distance, then the comparison.
bool PlainReached(double cross, double squaredChord, double tolerance) {
  const double distance = std::fabs(cross) / std::sqrt(squaredChord);
  return !(distance < tolerance);
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTiniest = std::numeric_limits<double>::denorm_min();

TEST(ChordTolerance, AgreesWithThePlainQuotientAtAndAroundItsOwnValue) {
  // Cross products and squared chords, half of them of moderate size and half over the whole
  // exponent range, subnormals included; the tolerance at the quotient itself, one bit either
  // side, and at relative distances around the margin where the squares decide alone.
  std::mt19937_64 random(1712);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> moderateExponent(-560, 560);
  std::uniform_int_distribution<int> anyExponent(-1080, 1023);
  std::bernoulli_distribution negative(0.5);
  const double offsets[] = {0x1p-50, 0x1p-45, 0x1p-42, 0x1p-41, 0x1p-40, 0x1p-39, 0x1p-36, 0x1p-20, 0.5};
  long decided = 0;
  for (int i = 0; i < 200000; ++i) {
    auto exponent = [&] { return i % 2 == 0 ? moderateExponent(random) : anyExponent(random); };
    const double cross = (negative(random) ? -1 : 1) * std::ldexp(mantissa(random), exponent());
    const double squaredChord = std::ldexp(mantissa(random), exponent());
    const double quotient = std::fabs(cross) / std::sqrt(squaredChord);
    if (!std::isnormal(quotient)) continue;
    const double below = std::nextafter(quotient, 0.0);
    const double above = std::nextafter(quotient, kInf);
    for (double tolerance : {quotient, below, above}) {
      ASSERT_EQ(ChordTolerance(tolerance).ReachedBy(cross, squaredChord),
                PlainReached(cross, squaredChord, tolerance))
          << std::hexfloat << "cross " << cross << " squared chord " << squaredChord << " tolerance " << tolerance;
    }
    for (double offset : offsets) {
      for (double tolerance : {quotient * (1 - offset), quotient * (1 + offset)}) {
        ASSERT_EQ(ChordTolerance(tolerance).ReachedBy(cross, squaredChord),
                  PlainReached(cross, squaredChord, tolerance))
            << std::hexfloat << "cross " << cross << " squared chord " << squaredChord << " tolerance " << tolerance;
      }
    }
    ++decided;
  }
  EXPECT_GT(decided, 120000);
}

TEST(ChordTolerance, AgreesWithThePlainQuotientOnEdgesAndSpecialValues) {
  // Zeros, subnormals, squares that underflow or overflow, tolerances at the ends of the range
  // the squares are compared for and just beyond, infinities and values that are not numbers,
  // every combination.
  const double crosses[] = {0.0,    -0.0,    kTiniest, 1e-310, 0x1p-560, 0x1p-400, 1e-3,    -2.5,
                            0x1p400, 1e200, -1e300,   kInf,   -kInf,    kNaN};
  const double squaredChords[] = {0.0,       kTiniest,  1e-310,   0x1p-401, 0x1p-400, 0x1.0000000000001p-400,
                                  1e-6,      1.0,       0x1p400,  0x1.0000000000001p400, 0x1p401,
                                  1.7e308,   kInf,      kNaN};
  const double tolerances[] = {0.0,      -0.0,      -1.0,   kTiniest, 1e-310, 0x1p-201, 0x1p-200,
                               0.0005,   1.0,       0x1p200, 0x1p201, 1e300,  kInf,     -kInf, kNaN};
  for (double tolerance : tolerances) {
    const ChordTolerance test(tolerance);
    for (double cross : crosses) {
      for (double squaredChord : squaredChords) {
        EXPECT_EQ(test.ReachedBy(cross, squaredChord), PlainReached(cross, squaredChord, tolerance))
            << std::hexfloat << "cross " << cross << " squared chord " << squaredChord << " tolerance " << tolerance;
      }
    }
  }
}

}  // namespace
