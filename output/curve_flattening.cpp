#include "output/curve_flattening.h"

#include <algorithm>
#include <cmath>

#include "output/path_geometry.h"

namespace {

LineSegment Chord(const Point2D& from, const Point2D& to) { return {from.x, from.y, to.x, to.y}; }


// Distance of m from the line through p and q; not a number when p and q coincide.
double DistanceFromLine(const Point2D& m, const Point2D& p, const Point2D& q) {
  const double cross = (p.x - m.x) * (q.y - m.y) - (p.y - m.y) * (q.x - m.x);
  return std::fabs(cross) / std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

// The cubic's points at two parameters at once, lane by lane exactly the operations of
// BezierPoint (the differences of the control points are the ones it forms first), so each
// point keeps its bits. The walk asks for two points a step; pairing them lets the compiler
// use packed arithmetic. GCC and Clang both take vector_size.
using Lanes = double __attribute__((vector_size(16)));

class PairedBezier {
 public:
  explicit PairedBezier(const CurveSegment& c)
      : start_{c.start.x, c.start.y},
        control1_{c.control1.x, c.control1.y},
        control2_{c.control2.x, c.control2.y},
        toControl1_(control1_ - start_),
        toControl2_(control2_ - control1_),
        toEnd_(Lanes{c.end.x, c.end.y} - control2_) {}

  // B(u) and B(v).
  void At(double u, double v, Point2D& atU, Point2D& atV) const {
    const Lanes pu = PointAt(Lanes{u, u});
    const Lanes pv = PointAt(Lanes{v, v});
    atU = {pu[0], pu[1]};
    atV = {pv[0], pv[1]};
  }

 private:
  Lanes PointAt(Lanes t) const {
    const Lanes a = start_ + toControl1_ * t;
    const Lanes b = control1_ + toControl2_ * t;
    const Lanes d = control2_ + toEnd_ * t;
    const Lanes e = a + (b - a) * t;
    const Lanes f = b + (d - b) * t;
    return e + (f - e) * t;
  }

  Lanes start_, control1_, control2_;
  Lanes toControl1_, toControl2_, toEnd_;
};

// Appends the chords of c to out.
void AppendChords(const CurveSegment& c, double step, double tolerance, FlattenStepRange accepted,
                  CutPath& out) {
  if (!(step >= accepted.lowest && step <= accepted.highest)) return;
  if (c.control1 == c.start && c.control2 == c.end) {
    out.push_back(Chord(c.start, c.end));
    return;
  }
  const PairedBezier curve(c);
  // t grows by repeated addition, so the walk's count of steps follows the rounding of step.
  // The chord's start B(s) and the point B(t) reached are kept from the steps before.
  double t = 0.0;
  double s = 0.0;
  Point2D p = BezierPoint(c, s);
  Point2D atT = p;
  do {
    const double tn = t + step;
    Point2D m;
    Point2D q;
    curve.At((t + s + step) * 0.5, std::min(tn, 1.0), m, q);
    const double d = DistanceFromLine(m, p, q);
    if (!(d < tolerance)) {
      const Point2D chordEnd = tn < 1.0 ? atT : BezierPoint(c, 1.0);
      out.push_back(Chord(p, chordEnd));
      s = t;
      p = atT;
    } else if (tn >= 1.0) {
      out.push_back(Chord(p, BezierPoint(c, 1.0)));
    }
    t = tn;
    atT = q;
  } while (t < 1.0);
}

}  // namespace

CutPath FlattenCurves(const CurveSegment& c, double step, double tolerance,
                      FlattenStepRange accepted) {
  CutPath chords;
  chords.style = c.style;
  AppendChords(c, step, tolerance, accepted, chords);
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
