#pragma once
// Where the sample sheet's cut runs must lie in a plot file: its labels (80 x 50 mm outlines from
// x = 20 or 110 mm, their tops 33.5 mm from the page's top edge and 60 mm apart) and their holes
// (2.5 mm radius, centred 73 mm right of the outline's left edge and 7 mm below its top), in
// document order, measured from a corner at (corner, corner) mm, 40 plotter units to the mm.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/output/plot_grammar.h"

namespace plotcheck {

// Every run spans its label's or hole's box within 2 units and, closed, ends where it starts.
inline void ExpectSampleSheetRuns(const PlotBlock& block, double corner) {
  struct Box {
    double left, top, right, bottom;  // mm from the corner
  };
  std::vector<Box> expected;
  for (int row = 0; row < 4; ++row) {
    for (double left : {20.0, 110.0}) {
      const double top = 33.5 + 60 * row - corner;
      const double x = left - corner;
      expected.push_back({x, top, x + 80, top + 50});
      expected.push_back({x + 73 - 2.5, top + 7 - 2.5, x + 73 + 2.5, top + 7 + 2.5});
    }
  }
  ASSERT_EQ(block.runs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const PenRun& run = block.runs[i];
    std::int64_t left = run.start.x, right = run.start.x, top = run.start.y, bottom = run.start.y;
    for (const PlotPoint& p : run.points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    const Box& e = expected[i];
    const std::string what = "run " + std::to_string(i);
    EXPECT_NEAR(static_cast<double>(left), e.left * 40, 2) << what;
    EXPECT_NEAR(static_cast<double>(right), e.right * 40, 2) << what;
    EXPECT_NEAR(static_cast<double>(top), e.top * 40, 2) << what;
    EXPECT_NEAR(static_cast<double>(bottom), e.bottom * 40, 2) << what;
    ASSERT_FALSE(run.points.empty()) << what;
    EXPECT_EQ(run.points.back(), run.start) << what;
  }
}

}  // namespace plotcheck
