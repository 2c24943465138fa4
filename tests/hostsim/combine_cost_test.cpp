// What curves cost in memory, counted (never timed): every allocation of this program goes
// through the counting operators of support/counting_new.cpp. Combining n curves moves their
// nodes and segments into the result: a few blocks in all, whatever n, and no copy of the nodes;
// a line on a layer holds a few hundred bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "hostsim/application.h"
#include "hostsim/edit.h"
#include "support/counting_new.h"

namespace {

using counting_new::allocatedBytes;
using counting_new::allocations;
using hostsim::Point;

struct Page {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  std::shared_ptr<hostsim::Layer> layer = doc->activePage->activeLayer;
};

// Line k runs from (k, 1) to (k, 2).
std::shared_ptr<hostsim::Shape> Line(std::size_t k) {
  const double x = static_cast<double>(k);
  return hostsim::Shape::Line({x, 1}, {x, 2});
}

std::vector<Point> Nodes(const hostsim::SubPath& path) { return {path.nodes.begin(), path.nodes.end()}; }

struct CombineCount {
  std::size_t blocks;
  std::size_t bytes;
};

// n lines combined; the result lists them last input first.
CombineCount CombineLines(std::size_t n) {
  Page page;
  hostsim::ShapeList lines;
  for (std::size_t k = 0; k < n; ++k) lines.push_back(page.layer->Add(Line(k)));
  const std::size_t blocks = allocations, bytes = allocatedBytes;
  const auto combined = hostsim::Combine(*page.app, lines);
  const CombineCount counted{allocations - blocks, allocatedBytes - bytes};
  const auto& paths = combined->curve.subPaths();
  EXPECT_EQ(paths.size(), n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = static_cast<double>(n - 1 - i);
    EXPECT_EQ(Nodes(paths[i]), (std::vector<Point>{{x, 1}, {x, 2}})) << i;
  }
  EXPECT_EQ(page.layer->shapes.size(), 1u);
  return counted;
}

TEST(CombineCost, CombiningCurvesAllocatesAFewBlocksWhateverTheirNumber) {
  const CombineCount few = CombineLines(10);
  const CombineCount many = CombineLines(10000);
  // A copy of each line's nodes and segments, or a block per input to tell them apart, would be
  // tens of thousands of blocks here.
  EXPECT_LE(many.blocks, few.blocks + 8) << few.blocks << " blocks for 10 lines";
  // The result's list of sub-paths, and per input a few words of bookkeeping; the lines' nodes and
  // segments (72 bytes of each) are not copied.
  EXPECT_LE(many.bytes, 10000 * (sizeof(hostsim::SubPath) + 64)) << many.bytes << " bytes for 10,000 lines";
}

// What a line on a layer holds: its shape with its reference counts, its one sub-path of two nodes
// and a segment, and its entry in the layer's order. A shape of a long row or a grid of pieces
// is reached again and again once they outgrow the cache, so every byte of it counts.
TEST(CombineCost, ALineOnALayerHoldsAtMostFourHundredBytes) {
  Page page;
  const std::size_t before = counting_new::liveBytes;
  for (std::size_t k = 0; k < 10000; ++k) page.layer->Add(Line(k));
  const std::size_t perLine = (counting_new::liveBytes - before) / 10000;
  // 412 while every curve held room for a segment index that only curves of several sub-paths use.
  EXPECT_LE(perLine, 400u) << perLine << " bytes a line";
}

// An input may also lie in a group that is an input before it: its sub-paths come in twice, once
// with the group and once on their own, as before the sub-paths moved instead of being copied.
TEST(CombineCost, ACurveInAGroupThatIsCombinedWithItComesInTwice) {
  Page page;
  auto a = page.layer->Add(Line(0));
  auto member = Line(1);
  auto group = page.layer->Add(hostsim::Shape::Group({member, Line(2)}));
  auto c = page.layer->Add(Line(3));
  const auto combined = hostsim::Combine(*page.app, {a, group, member, c});
  ASSERT_TRUE(combined);
  std::vector<std::vector<Point>> nodes;
  for (const auto& path : combined->curve.subPaths()) nodes.push_back(Nodes(path));
  // Last input first: c, the member, the group's two members, a.
  const std::vector<std::vector<Point>> expected{{{3, 1}, {3, 2}}, {{1, 1}, {1, 2}}, {{1, 1}, {1, 2}},
                                                 {{2, 1}, {2, 2}}, {{0, 1}, {0, 2}}};
  EXPECT_EQ(nodes, expected);
  EXPECT_EQ(page.layer->shapes.size(), 1u);
  EXPECT_TRUE(a->deleted && group->deleted && member->deleted && c->deleted);
}

}  // namespace
