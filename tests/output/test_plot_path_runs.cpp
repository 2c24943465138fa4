// The pen moves of a path list: pen-up to each start, pen-down runs, breaks where a segment
// does not start at the previous end, and the pen selects of a page without marks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/plot_path_runs.h"
#include "plot_grammar.h"
#include "tests/support/collected_plot_text.h"

namespace {

constexpr double kUnit = 1.0 / 1016;

LineSegment Seg(double x1, double y1, double x2, double y2) {
  return {x1 * kUnit, y1 * kUnit, x2 * kUnit, y2 * kUnit};
}

CutPath OnPen(std::int32_t pen, CutPath path) {
  path.style.pen = pen;
  return path;
}

std::string Runs(const CutPathList& paths, PenSelects pens, bool (*same)(double, double) = NearlyEqual) {
  return CollectedPlotText([&](PlotTextOut& out) { AppendPathRuns(out, paths, {pens, same}); });
}

TEST(PathRuns, PathsGapsAndPens) {
  struct Case {
    const char* name;
    CutPathList paths;
    PenSelects pens;
    std::string expected;
  };
  const Case cases[] = {
      {"three joined segments, y before x", {{Seg(10, 20, 30, 20), Seg(30, 20, 30, 40), Seg(30, 40, 10, 20)}},
       PenSelects::None, "PU20,10;PD20,30,40,30,20,10;"},
      {"a gap before the third segment",
       {{Seg(10, 20, 30, 20), Seg(30, 20, 30, 40), Seg(50, 60, 70, 80)}}, PenSelects::None,
       "PU20,10;PD20,30,40,30;PU60,50;PD80,70;"},
      {"a gap at the second segment", {{Seg(0, 0, 1, 0), Seg(5, 5, 6, 5)}}, PenSelects::None,
       "PU0,0;PD0,1;PU5,5;PD5,6;"},
      {"paths without segments write nothing", {{}, {Seg(1, 1, 2, 2)}, {}}, PenSelects::None, "PU1,1;PD2,2;"},
      {"nothing at all", {}, PenSelects::FromPaths, ""},
      {"no pen selects in the mark bodies", {OnPen(3, {Seg(0, 0, 1, 1)}), OnPen(9, {Seg(2, 2, 3, 3)})}, PenSelects::None,
       "PU0,0;PD1,1;PU2,2;PD3,3;"},
      {"a pen select where the pen changes",
       {OnPen(1, {Seg(0, 0, 1, 1)}), OnPen(1, {Seg(2, 2, 3, 3)}), OnPen(2, {Seg(4, 4, 5, 5)})}, PenSelects::FromPaths,
       "SP1;PU0,0;PD1,1;PU2,2;PD3,3;SP2;PU4,4;PD5,5;"},
      {"pen 0 at the start gets no select", {OnPen(0, {Seg(0, 0, 1, 1)}), OnPen(1, {Seg(2, 2, 3, 3)})}, PenSelects::FromPaths,
       "PU0,0;PD1,1;SP1;PU2,2;PD3,3;"},
      {"pen 9 and a negative pen are selected as 0, every time",
       {OnPen(9, {Seg(0, 0, 1, 1)}), OnPen(9, {Seg(2, 2, 3, 3)}), OnPen(-2, {Seg(4, 4, 5, 5)})}, PenSelects::FromPaths,
       "SP0;PU0,0;PD1,1;SP0;PU2,2;PD3,3;SP0;PU4,4;PD5,5;"},
      {"one pen for the whole path", {OnPen(2, {Seg(0, 0, 1, 1), Seg(1, 1, 2, 2)})}, PenSelects::FromPaths,
       "SP2;PU0,0;PD1,1,2,2;"},
      {"negative units next to the origin", {{Seg(-3.7, -0.3, 2.5, -1.6)}}, PenSelects::None, "PU0,-3;PD-1,3;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Runs(c.paths, c.pens), c.expected);
  }
}

TEST(PathRuns, TheContinuityTestIsTheEditionsChoice) {
  // The next segment starts a hair (a relative 1e-14) from the previous end: the same point to
  // Velmora's relative test, another one to an exact test; a relative 1e-9 breaks either.
  LineSegment first = Seg(100, 100, 200, 100);
  LineSegment hair = Seg(200, 100, 300, 100);
  hair.x1 = first.x2 * (1 + 1e-14);
  LineSegment apart = Seg(200, 100, 300, 100);
  apart.x1 = first.x2 * (1 + 1e-9);
  EXPECT_EQ(Runs({{first, hair}}, PenSelects::None), "PU100,100;PD100,200,100,300;");
  EXPECT_EQ(Runs({{first, hair}}, PenSelects::None, ExactlyEqual), "PU100,100;PD100,200;PU100,200;PD100,300;");
  EXPECT_EQ(Runs({{first, apart}}, PenSelects::None), "PU100,100;PD100,200;PU100,200;PD100,300;");
}

TEST(PathRuns, CoordinatesThatAreNoNumbersStillGiveWholeRuns) {
  // A NaN equals nothing, not even itself; out-of-range and NaN units are written as the
  // lowest 32-bit value. Every run must still be a pen-up followed by its pen-down.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::string m = "-2147483648";
  struct Case {
    const char* name;
    CutPathList paths;
    std::string expected;
  };
  const Case cases[] = {
      {"a path of one NaN segment", {{Seg(nan, nan, nan, nan)}}, "PU" + m + "," + m + ";PD" + m + "," + m + ";"},
      {"two NaN segments: the second breaks the run",
       {{Seg(nan, nan, nan, nan), Seg(nan, nan, nan, nan)}},
       "PU" + m + "," + m + ";PD" + m + "," + m + ";PU" + m + "," + m + ";PD" + m + "," + m + ";"},
      {"a NaN start only", {{Seg(nan, 0, 1, 1)}}, "PU0," + m + ";PD1,1;"},
      {"an infinite end, then a segment from there",
       {{Seg(0, 0, inf, 0), Seg(inf, 0, 1, 1)}}, "PU0,0;PD0," + m + ";PU0," + m + ";PD1,1;"},
      {"coordinates beyond 32 bits", {{Seg(1e12, -1e12, 5, 5)}}, "PU" + m + "," + m + ";PD5,5;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string runs = Runs(c.paths, PenSelects::None);
    EXPECT_EQ(runs, c.expected);
    const plotcheck::PlotReading reading = plotcheck::ReadPlotFile("MD0,0,1,1,3;IN;PA;" + runs + "PU;!PG;");
    EXPECT_TRUE(reading.file) << reading.error;
  }
}

// A coordinate's plotter units as the rounding rule gives them (v * 1016 + 0.5, cut towards
// zero, the lowest 32-bit value where that does not fit), in the characters of snprintf.
std::string UnitsText(double inches) {
  const double units = inches * 1016.0 + 0.5;
  if (!(units > -2147483649.0 && units < 2147483648.0)) return "-2147483648";
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(units) + 0.0);  // + 0.0: no "-0"
  return text;
}

TEST(PathRuns, EveryCoordinateIsWrittenAsSnprintfWritesItsUnits) {
  // Plot-sized values, any bit pattern at all, the neighbours of the half units where the
  // rounding turns and of the ends of the 32-bit range, zeros of both signs, the smallest and
  // largest magnitudes, infinities and NaNs. Each segment a path of its own, so that only the
  // numbers are under test.
  std::vector<double> values = {0.0, -0.0, std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (const double units : {0.5, -0.5, 1.5, -1.5, 99.5, 999.5, 9999.5, 99999.5, -99999.5, 999999.5, 1e7 - 0.5,
                             2147483646.5, 2147483647.5, -2147483647.5, -2147483648.5, -2147483649.0}) {
    double v = units / 1016.0;
    for (int i = 0; i < 3; ++i) v = std::nextafter(v, -1e300);
    for (int i = 0; i < 7; ++i, v = std::nextafter(v, 1e300)) values.push_back(v);
  }
  std::mt19937_64 random(1217);
  for (int i = 0; i < 100000; ++i) {
    values.push_back(std::uniform_real_distribution<double>(-80.0, 80.0)(random));
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1.0, 1.0)(random),
                                std::uniform_int_distribution<int>(-20, 32)(random)));
  }
  CutPathList paths;
  std::string expected;
  for (std::size_t i = 0; i + 3 < values.size(); i += 4) {
    paths.push_back({{values[i], values[i + 1], values[i + 2], values[i + 3]}});
    expected += "PU" + UnitsText(values[i + 1]) + "," + UnitsText(values[i]) + ";PD" + UnitsText(values[i + 3]) +
                "," + UnitsText(values[i + 2]) + ";";
  }
  const std::string runs = Runs(paths, PenSelects::None);
  ASSERT_EQ(runs.size(), expected.size());
  EXPECT_TRUE(runs == expected) << "they part at " << FirstDifference(runs, expected);
}

TEST(PathRuns, NumbersHaveNoLeadingZerosOrPlus) {
  const std::string text = CollectedPlotText([](PlotTextOut& out) {
    for (std::int64_t v : {0L, 7L, -7L, 1016L, -2147483648L}) {
      out.AppendNumber(v);
      out.Append(' ');
    }
  });
  EXPECT_EQ(text, "0 7 -7 1016 -2147483648 ");
}

TEST(PathRuns, ADottedLinePlotsAsItsDots) {
  // Dashes of length 0 every 10 mm along a 25 mm line: three dots, each a pen-down point.
  CutPath line{Seg(0, 0, 25 * 40, 0)};
  line.style.dashLengths = {0};
  line.style.gapLengths = {10};
  line.style.dashUnit = 1 / 25.4;
  const CutPathList dots = SplitDashedPaths({line});
  EXPECT_EQ(Runs(dots, PenSelects::None), "PU0,0;PD0,0;PU0,400;PD0,400;PU0,800;PD0,800;");
}

}  // namespace
