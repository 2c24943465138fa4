#include "output/curve_flattening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "output/path_geometry.h"
#include "path_fixtures.h"

namespace {

constexpr double kTolerance = 0.0125 / 25.4;

CurveSegment Curve(Point2D s, Point2D c1, Point2D c2, Point2D e) {
  CurveSegment c;
  c.start = s;
  c.control1 = c1;
  c.control2 = c2;
  c.end = e;
  c.style.pen = 3;
  c.style.dashUnit = 0.02;
  c.style.dashLengths = {4};
  c.style.gapLengths = {2};
  return c;
}

// A quarter circle of radius 1 approximated by a cubic.
CurveSegment QuarterArc() {
  const double k = 0.5522847498;
  return Curve({1, 0}, {1, k}, {k, 1}, {0, 1});
}

TEST(FlattenCurves, StepRangeBoundsAreIncludedPerEdition) {
  struct Case {
    double step;
    FlattenStepRange range;
    bool accepted;
  };
  const Case cases[] = {
      {0.005, kFirstEditionStepRange, true},   {0.05, kFirstEditionStepRange, true},
      {0.0049, kFirstEditionStepRange, false}, {0.051, kFirstEditionStepRange, false},
      {0.01, kSecondEditionStepRange, true},   {0.1, kSecondEditionStepRange, true},
      {0.0125, kSecondEditionStepRange, true}, {0.0099, kSecondEditionStepRange, false},
      {0.1001, kSecondEditionStepRange, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!FlattenCurves(QuarterArc(), c.step, kTolerance, c.range).empty(), c.accepted)
        << c.step;
  }
}

TEST(FlattenCurves, StraightSegmentIsOneLineWithItsData) {
  const CurveSegment line = Curve({1, 1}, {1, 1}, {3, 2}, {3, 2});
  for (double step : {0.005, 0.0125, 0.05}) {
    const CutPath path = FlattenCurves(line, step, 1e-9);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], (LineSegment{1, 1, 3, 2}));
    EXPECT_EQ(path.style, (PathStyle{3, 0.02, {4}, {2}}));
  }
}

TEST(FlattenCurves, ControlPointsOnTheChordGiveOneChord) {
  const CurveSegment c = Curve({0, 0}, {1, 0}, {3, 0}, {4, 0});
  const CutPath path = FlattenCurves(c, 0.0125, kTolerance);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(StartOf(path[0]), (Point2D{0, 0}));
  EXPECT_EQ(EndOf(path[0]), BezierPoint(c, 1.0));
}

TEST(FlattenCurves, ChordsFollowTheCurveWithinTolerance) {
  const CurveSegment arc = QuarterArc();
  for (double step : {0.0125, 0.025}) {
    const CutPath path = FlattenCurves(arc, step, kTolerance);
    ASSERT_GT(path.size(), 5u);
    EXPECT_EQ(StartOf(path.front()), arc.start);
    EXPECT_EQ(EndOf(path.back()), BezierPoint(arc, 1.0));
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(StartOf(path[i]), EndOf(path[i - 1]));
      }
      // The chord's middle lies close to the unit circle: sagitta within the tolerance,
      // allowing for one parameter step of slack.
      const double mx = (path[i].x1 + path[i].x2) / 2;
      const double my = (path[i].y1 + path[i].y2) / 2;
      EXPECT_LT(1.0 - std::hypot(mx, my), 4 * kTolerance);
    }
    EXPECT_EQ(path.style.pen, 3);
    EXPECT_EQ(path.style.dashLengths, std::vector<std::int32_t>{4});
  }
}

TEST(FlattenCurves, LastChordOfThe81StepWalkIsClampedToTheEnd) {
  // Eighty additions of 0.0125 stay just below 1: the walk takes one step more, whose chord
  // still ends on B(1), never beyond it.
  double t = 0;
  for (int i = 0; i < 80; ++i) t += 0.0125;
  ASSERT_LT(t, 1.0);
  const CurveSegment tight = Curve({0, 0}, {0, 5}, {5, 5}, {5, 0});
  const CutPath path = FlattenCurves(tight, 0.0125, 1e-12);  // every step deviates
  EXPECT_EQ(EndOf(path.back()), BezierPoint(tight, 1.0));
  // With a tolerance no chord can meet, the first chord is B(0) to B(0), then one per step.
  EXPECT_EQ(StartOf(path.front()), EndOf(path.front()));
  EXPECT_EQ(path.size(), 81u);

  // Forty additions of 0.025 land just above 1 and end the walk after forty chords.
  double u = 0;
  for (int i = 0; i < 40; ++i) u += 0.025;
  ASSERT_GT(u, 1.0);
  EXPECT_EQ(FlattenCurves(tight, 0.025, 1e-12).size(), 40u);
}

// The walk written out once more with plain scalar de Casteljau, each step's midpoint distance
// against the tolerance: the chords must match it to the last bit, so that no rearranged
// arithmetic can move a plot coordinate across a rounding boundary unnoticed.
Point2D ScalarAt(const CurveSegment& c, double t) {
  auto lerp = [](Point2D p, Point2D q, double u) { return Point2D{p.x + (q.x - p.x) * u, p.y + (q.y - p.y) * u}; };
  const Point2D a = lerp(c.start, c.control1, t), b = lerp(c.control1, c.control2, t), d = lerp(c.control2, c.end, t);
  return lerp(lerp(a, b, t), lerp(b, d, t), t);
}

double ScalarDistance(Point2D m, Point2D p, Point2D q) {
  const double cross = (p.x - m.x) * (q.y - m.y) - (p.y - m.y) * (q.x - m.x);
  return std::fabs(cross) / std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

std::vector<LineSegment> ScalarWalk(const CurveSegment& c, double step, double tolerance) {
  auto at = [&c](double t) { return ScalarAt(c, t); };
  auto distance = ScalarDistance;
  std::vector<LineSegment> chords;
  double t = 0, s = 0;
  Point2D p = at(0), atT = p;
  do {
    const double tn = t + step;
    const Point2D m = at((t + s + step) * 0.5), q = at(std::min(tn, 1.0));
    if (!(distance(m, p, q) < tolerance)) {
      const Point2D e = tn < 1.0 ? atT : at(1.0);
      chords.push_back({p.x, p.y, e.x, e.y});
      s = t;
      p = atT;
    } else if (tn >= 1.0) {
      const Point2D e = at(1.0);
      chords.push_back({p.x, p.y, e.x, e.y});
    }
    t = tn;
    atT = q;
  } while (t < 1.0);
  return chords;
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

TEST(FlattenCurves, ChordsMatchAScalarWalkBitForBit) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> page(-40.0, 40.0);  // inches, any sign
  const double steps[] = {0.005, 0.0125, 0.025, 0.05};
  const double tolerances[] = {1e-12, kTolerance, 0.01};
  for (int curve = 0; curve < 200; ++curve) {
    const CurveSegment c = Curve({page(random), page(random)}, {page(random), page(random)},
                                 {page(random), page(random)}, {page(random), page(random)});
    for (double step : steps) {
      for (double tolerance : tolerances) {
        const std::vector<LineSegment> expected = ScalarWalk(c, step, tolerance);
        const CutPath path = FlattenCurves(c, step, tolerance);
        ASSERT_EQ(path.size(), expected.size()) << "curve " << curve << " step " << step;
        for (std::size_t i = 0; i < expected.size(); ++i) {
          const LineSegment got = path[i];
          const LineSegment& want = expected[i];
          ASSERT_TRUE(SameBits(got.x1, want.x1) && SameBits(got.y1, want.y1) && SameBits(got.x2, want.x2) &&
                      SameBits(got.y2, want.y2))
              << "curve " << curve << " step " << step << " tolerance " << tolerance << " chord " << i;
        }
      }
    }
  }
}

std::vector<LineSegment> Segments(const CutPath& path) {
  std::vector<LineSegment> segments;
  CopySegments(path, segments);
  return segments;
}

bool SameBits(const std::vector<LineSegment>& a, const std::vector<LineSegment>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const LineSegment& u, const LineSegment& v) {
           return SameBits(u.x1, v.x1) && SameBits(u.y1, v.y1) && SameBits(u.x2, v.x2) && SameBits(u.y2, v.y2);
         });
}

TEST(FlattenCurves, TheFirstStepsDistanceDecidesToItsLastBit) {
  // With the tolerance set to the first step's own distance that step must end a chord, and one
  // bit above it must not: a distance that differs from the plain form in any bit shows.
  std::mt19937_64 random(1217);
  std::uniform_real_distribution<double> page(-40.0, 40.0);
  int decided = 0;
  for (int curve = 0; curve < 2000; ++curve) {
    const CurveSegment c = Curve({page(random), page(random)}, {page(random), page(random)},
                                 {page(random), page(random)}, {page(random), page(random)});
    const double step = 0.0125;
    const double d = ScalarDistance(ScalarAt(c, step * 0.5), ScalarAt(c, 0.0), ScalarAt(c, step));
    if (!(d > 0.0)) continue;
    for (double tolerance : {d, std::nextafter(d, 1.0)}) {
      const std::vector<LineSegment> expected = ScalarWalk(c, step, tolerance);
      ASSERT_TRUE(SameBits(Segments(FlattenCurves(c, step, tolerance)), expected)) << "curve " << curve;
    }
    ++decided;
  }
  EXPECT_GT(decided, 1900);
}

TEST(FlattenCurvePaths, OneCutPathPerCurvePathInOrder) {
  CurvePath shape{Curve({0, 0}, {0, 0}, {1, 0}, {1, 0}), QuarterArc(),
                  Curve({0, 1}, {0, 1}, {0, 2}, {0, 2})};
  const CutPathList paths = FlattenCurvePaths({shape, {}}, 0.0125, kTolerance);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(paths[1].empty());
  const CutPath& p = paths[0];
  const CutPath arcChords = FlattenCurves(QuarterArc(), 0.0125, kTolerance);
  ASSERT_EQ(p.size(), arcChords.size() + 2);
  EXPECT_EQ(EndOf(p.front()), (Point2D{1, 0}));
  EXPECT_EQ(EndOf(p.back()), (Point2D{0, 2}));

  // Outside the accepted range every shape still gets its (empty) path.
  const CutPathList none = FlattenCurvePaths({shape, shape}, 0.0049, kTolerance);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_TRUE(none[0].empty());
}

}  // namespace
