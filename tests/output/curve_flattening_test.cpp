#include "output/curve_flattening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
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

// The walk's chords; with distances given, every step's distance is recorded in it as well.
std::vector<LineSegment> ScalarWalk(const CurveSegment& c, double step, double tolerance,
                                    std::vector<double>* distances = nullptr) {
  auto at = [&c](double t) { return ScalarAt(c, t); };
  auto distance = ScalarDistance;
  std::vector<LineSegment> chords;
  double t = 0, s = 0;
  Point2D p = at(0), atT = p;
  do {
    const double tn = t + step;
    const Point2D m = at((t + s + step) * 0.5), q = at(std::min(tn, 1.0));
    const double d = distance(m, p, q);
    if (distances != nullptr) distances->push_back(d);
    if (!(d < tolerance)) {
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

// Sets the tolerance to the distance of a step of a first walk, one of those that leave every
// earlier step's decision as it was, so that the step lies exactly on the tolerance: at it and
// one bit either side the chords must match the plain walk. Counts the tolerances tried and
// those that some step met exactly.
struct OnTheTolerance {
  int tried = 0;
  int met = 0;
};

::testing::AssertionResult DecidesAtItsStepsDistances(const CurveSegment& c, double step, double first,
                                                      std::mt19937_64& random, OnTheTolerance& count) {
  std::vector<double> distances;
  ScalarWalk(c, step, first, &distances);
  std::vector<double> candidates;
  double highestBelow = -std::numeric_limits<double>::infinity();
  double lowestReached = std::numeric_limits<double>::infinity();
  for (double d : distances) {
    if (d > 0.0 && d > highestBelow && d <= lowestReached) candidates.push_back(d);
    if (d < first) {
      highestBelow = std::max(highestBelow, d);
    } else if (d < lowestReached) {
      lowestReached = d;
    }
  }
  if (candidates.empty()) return ::testing::AssertionSuccess();
  // The first step and two more, chosen at random.
  std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
  for (double d : {candidates.front(), candidates[pick(random)], candidates[pick(random)]}) {
    for (double tolerance : {std::nextafter(d, 0.0), d, std::nextafter(d, std::numeric_limits<double>::infinity())}) {
      std::vector<double> walked;
      const std::vector<LineSegment> expected = ScalarWalk(c, step, tolerance, &walked);
      if (!SameBits(Segments(FlattenCurves(c, step, tolerance)), expected)) {
        return ::testing::AssertionFailure() << "step " << step << std::hexfloat << " tolerance " << tolerance;
      }
      if (tolerance == d) {
        ++count.tried;
        count.met += std::count(walked.begin(), walked.end(), d) > 0;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(FlattenCurves, AStepsOwnDistanceDecidesToItsLastBit) {
  // The first walks end a chord at every step or after several; the curves are of page size or
  // scaled by powers of two to where squared distances leave the range of a plain comparison,
  // underflow or overflow.
  std::mt19937_64 random(1217);
  std::uniform_real_distribution<double> page(-40.0, 40.0);
  const int scales[] = {0, 0, 0, -530, -205, -200, -190, 190, 200, 205, 500};
  const double steps[] = {0.005, 0.0125, 0.05};
  const double firstTolerances[] = {0.0, 0.001, 0.01, 0.3};  // before scaling
  OnTheTolerance count;
  for (int curve = 0; curve < 6000; ++curve) {
    const int scale = scales[curve % std::size(scales)];
    auto coordinate = [&] { return std::ldexp(page(random), scale); };
    const CurveSegment c = Curve({coordinate(), coordinate()}, {coordinate(), coordinate()},
                                 {coordinate(), coordinate()}, {coordinate(), coordinate()});
    const double step = steps[curve % std::size(steps)];
    const double first = std::ldexp(firstTolerances[curve % std::size(firstTolerances)], scale);
    ASSERT_TRUE(DecidesAtItsStepsDistances(c, step, first, random, count)) << "curve " << curve << " scale 2^" << scale;
  }
  EXPECT_GT(count.tried, 15000);
  EXPECT_EQ(count.met, count.tried);
}

// A quadratic as a cubic, through a and b with apex control k: its second derivative is the
// same all along, so a chord's midpoint strays from it as far as the bound on the steps the walk
// passes unseen allows, and a bound that passed one step too many would end a chord elsewhere.
CurveSegment Quadratic(Point2D a, Point2D k, Point2D b) {
  return Curve(a, {a.x + (k.x - a.x) * 2 / 3, a.y + (k.y - a.y) * 2 / 3},
               {b.x + (k.x - b.x) * 2 / 3, b.y + (k.y - b.y) * 2 / 3}, b);
}

TEST(FlattenCurves, StepsPassedUnseenEndNoChordTheWalkWouldEnd) {
  // Curves of the label sheets' sizes (inches): flat and steep parabolas, quarter arcs of a few
  // millimetres, S-bends, cusps and loops where the curve's speed falls to nothing, curves
  // shorter than the tolerance, and curves far enough out that their points' rounding is near
  // the tolerance.
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> position(0.5, 12.0);
  const double arcKappa = 0.5522847498307936;
  auto family = [&](int which, double size) -> CurveSegment {
    const Point2D o{position(random), position(random)};
    auto near = [&](double x, double y) { return Point2D{o.x + x * size, o.y + y * size}; };
    switch (which) {
      case 0:  // a parabola, apex anywhere along it
        return Quadratic(near(-1, 0), near(unit(random), 0.02 + std::fabs(unit(random))), near(1, 0));
      case 1: {  // a quarter arc turned at random
        const double a = 3.14159265358979 * unit(random);
        const Point2D u{std::cos(a), std::sin(a)};
        const Point2D v{-u.y, u.x};
        return Curve(near(u.x, u.y), near(u.x + v.x * arcKappa, u.y + v.y * arcKappa),
                     near(v.x + u.x * arcKappa, v.y + u.y * arcKappa), near(v.x, v.y));
      }
      case 2:  // an S-bend
        return Curve(near(0, 0), near(1, unit(random)), near(0, 1 + unit(random)), near(1, 1));
      case 3:  // a cusp: the controls crossed, the speed zero on the way
        return Curve(near(0, 0), near(1, 1), near(0, 1), near(1, 0));
      default:  // a loop back to its start
        return Curve(near(0, 0), near(1, unit(random)), near(unit(random), 1), near(0, 0));
    }
  };
  const double sizes[] = {0.12, 0.1, 2.0, 1e-4, 1e-6};
  const double steps[] = {0.005, 0.0125, 0.05};
  const double firstTolerances[] = {0.0125 / 25.4, 0.001, 1e-5};
  OnTheTolerance count;
  for (int curve = 0; curve < 3000; ++curve) {
    const double size = sizes[curve % std::size(sizes)];
    const double step = steps[curve % std::size(steps)];
    const double first = firstTolerances[curve / 3 % std::size(firstTolerances)];
    CurveSegment c = family(curve / 5 % 5, size);
    // Far out: 2^23 tolerances, where the points still round finely, and 2^48, where their
    // rounding alone can move a distance across the tolerance.
    if (curve % 7 == 0 || curve % 7 == 3) {
      const double shift = (curve % 7 == 0 ? 0x1p23 : 0x1p48) * first;
      for (Point2D* p : {&c.start, &c.control1, &c.control2, &c.end}) p->x += shift;
    }
    ASSERT_TRUE(SameBits(Segments(FlattenCurves(c, step, first)), ScalarWalk(c, step, first))) << "curve " << curve;
    ASSERT_TRUE(DecidesAtItsStepsDistances(c, step, first, random, count)) << "curve " << curve;
  }
  EXPECT_GT(count.tried, 3000);
  EXPECT_EQ(count.met, count.tried);
}

bool SameValue(double a, double b) { return SameBits(a, b) || (std::isnan(a) && std::isnan(b)); }

TEST(FlattenCurves, DegenerateAndNonFiniteCurvesMatchThePlainWalk) {
  // Chords whose ends coincide (a closed loop, points that round together far from the origin,
  // subnormal coordinates whose products vanish, chords too short for their squares), squares
  // that overflow, and points that are infinite or not a number; tolerances from zero and
  // subnormal to infinite and not a number.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double far = 0x1p53;
  const CurveSegment curves[] = {
      Curve({0, 0}, {1, 1}, {-1, 1}, {0, 0}),
      Curve({far, far}, {far + 4, far + 8}, {far - 4, far + 8}, {far, far}),
      Curve({far, far}, {far + 2, far}, {far + 2, far + 2}, {far + 4, far + 2}),
      Curve({0, 0}, {3e-320, 1e-320}, {1e-320, 4e-320}, {5e-320, 0}),
      Curve({-1e300, 0}, {1e300, 1e300}, {-1e300, 1e300}, {1e300, 0}),
      Curve({1e-160, 0}, {1e-160, 3e-160}, {2e-160, 3e-160}, {3e-160, 0}),
      Curve({0, 0}, {0x1p-540, 0x1p-539}, {0x1p-538, 0x1p-539}, {0x1p-537, 0}),
      Curve({0, 0}, {1, nan}, {2, 1}, {3, 0}),
      Curve({0, 0}, {inf, 1}, {2, 1}, {3, 0}),
      Curve({0, 0}, {1, 1}, {2, -inf}, {3, 0}),
      Curve({nan, 0}, {1, 1}, {2, 1}, {3, 0}),
  };
  const double tolerances[] = {0.0, -1.0, 4e-320, 1e-300, kTolerance, 1.0, 1e300, inf, nan};
  for (std::size_t i = 0; i < std::size(curves); ++i) {
    for (double step : {0.005, 0.05}) {
      for (double tolerance : tolerances) {
        const std::vector<LineSegment> expected = ScalarWalk(curves[i], step, tolerance);
        const std::vector<LineSegment> got = Segments(FlattenCurves(curves[i], step, tolerance));
        ASSERT_EQ(got.size(), expected.size()) << "curve " << i << " step " << step << " tolerance " << tolerance;
        for (std::size_t k = 0; k < got.size(); ++k) {
          EXPECT_TRUE(SameValue(got[k].x1, expected[k].x1) && SameValue(got[k].y1, expected[k].y1) &&
                      SameValue(got[k].x2, expected[k].x2) && SameValue(got[k].y2, expected[k].y2))
              << "curve " << i << " step " << step << " tolerance " << tolerance << " chord " << k;
        }
      }
    }
  }
}

TEST(FlattenCurves, AHandleOnItsEndPointStillLeavesACurve) {
  // Only both handles on their end points make a segment straight: with one of them off the
  // chord the segment bends, and the walk cuts it like any other curve.
  const CurveSegment curves[] = {
      Curve({0, 0}, {0, 0}, {0.5, 0.5}, {1, 0}),  // the first handle on the start
      Curve({0, 0}, {0.5, 0.5}, {1, 0}, {1, 0}),  // the second handle on the end
  };
  for (const CurveSegment& c : curves) {
    SCOPED_TRACE(c.control1 == c.start ? "first handle on the start" : "second handle on the end");
    const CutPath path = FlattenCurves(c, 0.0125, kTolerance);
    EXPECT_GT(path.size(), 1u);
    EXPECT_TRUE(SameBits(Segments(path), ScalarWalk(c, 0.0125, kTolerance)));
  }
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
