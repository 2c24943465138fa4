#pragma once
// Whether a point lies at least the tolerance away from the line of a chord, given the cross
// product r = (p - m) x (q - m) and the chord's squared length S: the answer of
// !(|r| / sqrt(S) < tolerance) to its last bit, mostly found without the root and the division.
#include <cmath>

class ChordTolerance {
 public:
  // The tolerances compared through squares: their squares are normal numbers, far from
  // underflow and overflow.
  static constexpr double kLowestTolerance = 0x1p-200;
  static constexpr double kHighestTolerance = 0x1p200;

  explicit ChordTolerance(double tolerance) : tolerance_(tolerance) {
    if (tolerance >= kLowestTolerance && tolerance <= kHighestTolerance) {
      const double squared = tolerance * tolerance;
      below_ = squared * (1.0 - kMargin);
      above_ = squared * (1.0 + kMargin);
    }
  }

  double Tolerance() const { return tolerance_; }

  // Rounding never reverses an order, so r² rounded below (tol²·(1 - 2^-40))·S rounded means
  // r² below it exactly, underflow and overflow included; with tol in range that bound carries
  // two roundings of 2^-53, and |r| / sqrt(S) lies below tol·(1 - 2^-41 + 2^-51): the quotient,
  // rounded, stays below tol. Above with (1 + 2^-40) likewise. Inside the margin, or with a
  // square that is not a number, the quotient itself decides.
  bool ReachedBy(double cross, double squaredChord) const {
    const double crossSquared = cross * cross;
    if (crossSquared < below_ * squaredChord) return false;
    if (crossSquared > above_ * squaredChord) return true;
    return !(std::fabs(cross) / std::sqrt(squaredChord) < tolerance_);
  }

 private:
  static constexpr double kMargin = 0x1p-40;

  double tolerance_;
  // Without a usable tolerance no square compares below 0 or above infinity.
  double below_ = 0.0;
  double above_ = INFINITY;
};
