#include "output/curve_flattening.h"

#include <algorithm>
#include <cmath>

#include "output/chord_deviation_bound.h"
#include "output/chord_tolerance.h"

namespace {

// The cubic's points, lane by lane exactly the operations of BezierPoint (the differences of
// the control points are the ones it forms first), so each point keeps its bits; x and y in the
// lanes of one register, so that the compiler uses packed arithmetic. GCC and Clang both take
// vector_size.
using Lanes = double __attribute__((vector_size(16)));

class PackedBezier {
 public:
  explicit PackedBezier(const CurveSegment& c)
      : start_{c.start.x, c.start.y},
        control1_{c.control1.x, c.control1.y},
        control2_{c.control2.x, c.control2.y},
        toControl1_(control1_ - start_),
        toControl2_(control2_ - control1_),
        toEnd_(Lanes{c.end.x, c.end.y} - control2_) {}

  // B(t).
  Lanes At(double t) const {
    const Lanes a = start_ + toControl1_ * t;
    const Lanes b = control1_ + toControl2_ * t;
    const Lanes d = control2_ + toEnd_ * t;
    const Lanes e = a + (b - a) * t;
    const Lanes f = b + (d - b) * t;
    return e + (f - e) * t;
  }

 private:
  Lanes start_, control1_, control2_;
  Lanes toControl1_, toControl2_, toEnd_;
};

// The cross product (p - m) x (q - m), twice the area of the triangle, and the squared length
// of q - p: with them the distance of m from the line through p and q is |cross| / sqrt(S).
// The lanes take the operations in the order of the scalar form.
struct ChordDeviation {
  double cross;
  double squaredChord;
};

ChordDeviation DeviationFromLine(Lanes m, Lanes p, Lanes q) {
  const Lanes fromM = p - m;
  const Lanes toM = q - m;
  const Lanes products = fromM * __builtin_shufflevector(toM, toM, 1, 0);
  const Lanes chord = q - p;
  const Lanes squares = chord * chord;
  return {products[0] - products[1], squares[0] + squares[1]};
}

void AppendChord(CutPath& out, Lanes from, Lanes to) { out.push_back({from[0], from[1], to[0], to[1]}); }

// Appends the chords of c to out.
void AppendChords(const CurveSegment& c, double step, const ChordTolerance& tolerance,
                  FlattenStepRange accepted, CutPath& out) {
  if (!(step >= accepted.lowest && step <= accepted.highest)) return;
  if (c.control1 == c.start && c.control2 == c.end) {
    out.push_back({c.start.x, c.start.y, c.end.x, c.end.y});
    return;
  }
  const PackedBezier curve(c);
  ChordDeviationBound bound(c, tolerance.Tolerance());
  // t grows by repeated addition, so the walk's count of steps follows the rounding of step.
  // The chord's start B(s) and the point B(t) reached are kept from the steps before; a step
  // the bound passes leaves B(t) to be found when a chord ends there, from the same t.
  double t = 0.0;
  double s = 0.0;
  Lanes p = curve.At(s);
  Lanes atT = p;
  bool atTKnown = true;
  bound.StartChordAt(s);
  do {
    double tn = t + step;
    if (tn < 1.0 && bound.KeepsChord(tn - s)) {
      do {
        t = tn;
        tn = t + step;
      } while (tn < 1.0 && bound.KeepsChord(tn - s));
      atTKnown = false;
    }
    const Lanes m = curve.At((t + s + step) * 0.5);
    const Lanes q = curve.At(std::min(tn, 1.0));
    const ChordDeviation d = DeviationFromLine(m, p, q);
    if (tolerance.ReachedBy(d.cross, d.squaredChord)) {
      if (!atTKnown) atT = curve.At(t);
      AppendChord(out, p, tn < 1.0 ? atT : curve.At(1.0));
      s = t;
      p = atT;
      bound.StartChordAt(s);
    } else if (tn >= 1.0) {
      AppendChord(out, p, curve.At(1.0));
    }
    t = tn;
    atT = q;
    atTKnown = true;
  } while (t < 1.0);
}

}  // namespace

CutPath FlattenCurves(const CurveSegment& c, double step, double tolerance,
                      FlattenStepRange accepted) {
  CutPath chords;
  chords.style = c.style;
  AppendChords(c, step, ChordTolerance(tolerance), accepted, chords);
  return chords;
}

CurvePathFlattener::CurvePathFlattener(double step, double tolerance, FlattenStepRange accepted)
    : step_(step), tolerance_(tolerance), accepted_(accepted) {}

CutPath CurvePathFlattener::operator()(const CurvePath& curve) {
  // Chords collect in the scratch path; the path then gets its own storage in one piece, with
  // room for the few points that the later steps add: a split start, an overcut of a piece or
  // two and a swivel arc of up to seven.
  constexpr std::size_t kRoomForLaterSteps = 10;
  scratch_.clear();
  for (const CurveSegment& segment : curve) AppendChords(segment, step_, tolerance_, accepted_, scratch_);
  CutPath path;
  if (!scratch_.empty()) {
    path.reserve(scratch_.points().size() + kRoomForLaterSteps);
    path = scratch_;  // into the storage reserved
  }
  if (!curve.empty()) path.style = curve.front().style;
  return path;
}

CutPathList FlattenCurvePaths(const CurvePathList& curves, double step, double tolerance,
                              FlattenStepRange accepted) {
  CurvePathFlattener flatten(step, tolerance, accepted);
  CutPathList paths;
  paths.reserve(curves.size());
  for (const CurvePath& curve : curves) paths.push_back(flatten(curve));
  return paths;
}
