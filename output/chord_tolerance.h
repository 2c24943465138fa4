#pragma once
// Whether a point lies at least the tolerance away from the line of a chord, given the cross
// product r = (p - m) x (q - m) and the chord's squared length S: the answer of
// !(|r| / sqrt(S) < tolerance) to its last bit, mostly found without the root and the division.
#include <cmath>

class ChordTolerance {
 public:
  explicit ChordTolerance(double tolerance) : tolerance_(tolerance) {
    if (tolerance >= kLowestTolerance && tolerance <= kHighestTolerance) {
      const double squared = tolerance * tolerance;
      below_ = squared * (1.0 - kMargin);
      above_ = squared * (1.0 + kMargin);
    }
  }

  // r² < tol²·S·(1 - 2^-40), its four products each rounded once, puts |r| / sqrt(S) below
  // tol·(1 - 2^-41 + 2^-52); the root and the division move the quotient by less than 2^-51
  // more, so it stays below tol; above with (1 + 2^-40) likewise. That needs S and tol in the
  // ranges below, so that every product is normal; an r² that underflows can then only be
  // clear below and one that overflows only clear above, both rightly. Within the margin, or
  // with S zero, out of range, infinite or not a number, the quotient itself decides.
  bool ReachedBy(double cross, double squaredChord) const {
    if (squaredChord >= kLowestSquare && squaredChord <= kHighestSquare) {
      const double crossSquared = cross * cross;
      if (crossSquared < below_ * squaredChord) return false;
      if (crossSquared > above_ * squaredChord) return true;
    }
    return !(std::fabs(cross) / std::sqrt(squaredChord) < tolerance_);
  }

 private:
  static constexpr double kMargin = 0x1p-40;
  static constexpr double kLowestSquare = 0x1p-400;
  static constexpr double kHighestSquare = 0x1p400;
  static constexpr double kLowestTolerance = 0x1p-200;
  static constexpr double kHighestTolerance = 0x1p200;

  double tolerance_;
  // Without a usable tolerance no square compares below 0 or above infinity.
  double below_ = 0.0;
  double above_ = INFINITY;
};
