// Every step of the cut chain, on many random small lists: the number of paths is kept, the
// caller's list is left as it was, and no coordinate that is not a finite number comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "output/cut_strips.h"
#include "output/path_cleanup.h"
#include "output/path_ordering.h"
#include "output/tool_offsets.h"
#include "random_paths.h"

namespace {

// 0.3 mm and 0.5 mm given in inches (25.4 mm to the inch), passed as the two offset values of
// ApplyToolOffsets.
constexpr double kKnife = 0.3 / 25.4;
constexpr double kClose = 0.5 / 25.4;

// True for an empty list and for paths without segments; only the four endpoint coordinates of
// each segment are checked.
bool AllFinite(const CutPathList& paths) {
  for (const CutPath& p : paths) {
    for (const LineSegment& s : p) {
      if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2)) {
        return false;
      }
    }
  }
  return true;
}

// Each step's own arguments are bound inside its lambda, so the test can call all ten through one
// signature and name the failing one.
struct Step {
  std::string name;
  std::function<CutPathList(const CutPathList&)> run;
};

// ApplyToolOffsets runs three ways: the default swivel arcs, SwivelArcs::None, and a zero first
// value with a second value of 3.0, far above kClose.
std::vector<Step> Steps() {
  return {
      {"SortPathsByRows", [](const CutPathList& l) { return SortPathsByRows(l); }},
      {"OrderInnerPathsFirst", [](const CutPathList& l) { return OrderInnerPathsFirst(l); }},
      {"RotateClosedPathStarts", [](const CutPathList& l) { return RotateClosedPathStarts(l); }},
      {"OrientOpenPaths", [](const CutPathList& l) { return OrientOpenPaths(l); }},
      {"RemoveZeroSegments", [](const CutPathList& l) { return RemoveZeroSegments(l); }},
      {"SplitDashedPaths", [](const CutPathList& l) { return SplitDashedPaths(l); }},
      {"TranslatePaths", [](const CutPathList& l) { return TranslatePaths(l, {0.75, -2.5}); }},
      {"ApplyToolOffsets", [](const CutPathList& l) { return ApplyToolOffsets(l, kKnife, kClose); }},
      {"ApplyToolOffsetsNoSwivel",
       [](const CutPathList& l) { return ApplyToolOffsets(l, kKnife, kClose, SwivelArcs::None); }},
      {"ApplyToolOffsetsLongOvercut", [](const CutPathList& l) { return ApplyToolOffsets(l, 0.0, 3.0); }},
  };
}

// Seed 4711 makes the 1500 rounds repeatable, so a failing round number can be rerun.
TEST(CutChainProperties, EveryStepKeepsPathsInputAndFiniteness) {
  RandomPaths random(4711);
  const std::vector<Step> steps = Steps();
  for (int round = 0; round < 1500; ++round) {
    const CutPathList input = random.List();
    for (const Step& step : steps) {
      // The step gets a copy, so comparing the copy with input afterwards shows any change a step
      // made to what it was given.
      const CutPathList copy = input;
      const CutPathList out = step.run(copy);
      ASSERT_EQ(copy, input) << step.name << " changed its input, round " << round;
      // Even steps that drop or split segments must still return one path for each path they were
      // given.
      ASSERT_EQ(out.size(), input.size()) << step.name << ", round " << round;
      ASSERT_TRUE(AllFinite(out)) << step.name << ", round " << round;
    }
  }
}

// Feeds each step's result into the next in the order of Steps, moving the list along, to catch
// non-finite values that only a combination produces.
TEST(CutChainProperties, WholeChainStaysFinite) {
  RandomPaths random(99);
  for (int round = 0; round < 500; ++round) {
    const CutPathList input = random.List(20);
    CutPathList paths = SortPathsByRows(input);
    paths = OrderInnerPathsFirst(std::move(paths));
    paths = RotateClosedPathStarts(std::move(paths));
    paths = OrientOpenPaths(std::move(paths));
    paths = RemoveZeroSegments(std::move(paths));
    paths = SplitDashedPaths(std::move(paths));
    // The shift of 0.1 in each direction is applied just before the offsets, inside the same call.
    paths = ApplyToolOffsets(TranslatePaths(std::move(paths), {0.1, 0.1}), kKnife, kClose);
    ASSERT_EQ(paths.size(), input.size());
    ASSERT_TRUE(AllFinite(paths)) << round;
  }
}

// Four rows of marks at x 0 and 4 make three bands; 0.05 is the overcut each band is widened by.
TEST(CutChainProperties, StripsStayInsideTheirBands) {
  RandomPaths random(7);
  MarkList marks;
  for (double y : {0.5, 1.5, 2.5, 3.5}) {
    marks.push_back({0, y});
    marks.push_back({4, y});
  }
  for (int round = 0; round < 500; ++round) {
    const CutPathList input = random.List();
    const CutPathList copy = input;
    const CutStripList strips = BuildCutStrips(copy, marks, 0.05);
    ASSERT_EQ(copy, input);
    ASSERT_EQ(strips.size(), 3u);
    for (std::size_t k = 0; k < strips.size(); ++k) {
      ASSERT_TRUE(AllFinite(strips[k]));
      for (const CutPath& p : strips[k]) {
        ASSERT_FALSE(p.empty());
        for (const LineSegment& s : p) {
          // The first strip has no lower limit and the last none above; for k 1 the band runs from
          // 1.5 - 0.05 to 2.5 + 0.05, that is 1.45 to 2.55, with 1e-12 of rounding slack at the
          // clip points.
          const double lo = k > 0 ? marks[2 * k].y - 0.05 : -1e300;
          const double hi = k + 1 < strips.size() ? marks[2 * k + 2].y + 0.05 : 1e300;
          ASSERT_GE(std::min(s.y1, s.y2), lo - 1e-12);
          ASSERT_LE(std::max(s.y1, s.y2), hi + 1e-12);
        }
      }
    }
  }
}

}  // namespace
