// The end-point index's answers against a plain scan of every point with the box rule written
// out, for reaches and spreads at the edges of its cell arithmetic: points exactly on a box's
// edge, a reach of zero, an infinite or overflowing reach, coordinates near the largest double
// with a tiny reach, points that are not finite, and entries removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "toolbox/near_points.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

// Every entry not removed whose point lies within twice the reach of q on both axes.
std::vector<std::size_t> Scan(const std::vector<Point2D>& points, const std::vector<bool>& removed, double reach,
                              Point2D q) {
  std::vector<std::size_t> found;
  if (!(reach >= 0) || !std::isfinite(q.x) || !std::isfinite(q.y)) return found;
  const double r = 2 * reach;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point2D p = points[i];
    if (removed[i] || !std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (p.x <= q.x + r && q.x - r <= p.x && p.y <= q.y + r && q.y - r <= p.y) found.push_back(i);
  }
  return found;
}

struct Case {
  const char* what;
  std::vector<Point2D> points;
  double reach;
  std::vector<Point2D> queries;  // besides every point itself
  std::size_t removeEvery = 0;   // every n-th entry removed before asking
};

// Points on a lattice of 1/64 inch, where a reach of 1/128 puts whole rows exactly on the edge.
std::vector<Point2D> Lattice(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> step(0, 160);
  std::vector<Point2D> points;
  for (int i = 0; i < count; ++i) points.push_back({step(random) / 64.0, step(random) / 64.0});
  return points;
}

std::vector<Case> Cases() {
  const std::vector<Point2D> lattice = Lattice(7, 1000);
  const std::vector<Point2D> few = {{0, 0}, {1, 1}, {1, 1}, {-3, 2}, {2.5, -1}, {1 + 1e-12, 1}};
  return {
      {"a lattice, boxes one step wide", lattice, 1.0 / 128, {{-1, -1}, {20, 20}, {5, -0.01}}},
      {"the lattice with every third entry removed", lattice, 1.0 / 128, {}, 3},
      {"the lattice with a reach much larger than the spread", lattice, 40, {{1e6, 1e6}}},
      {"a reach of zero finds equal points only", few, 0, {{1, 1 + 1e-12}}},
      {"a negative reach finds nothing", few, -1, {}},
      {"a reach that is not a number finds nothing", few, kNaN, {}},
      {"an infinite reach finds every finite point", few, kInf, {{1e300, -1e300}}},
      {"a reach whose double overflows", few, kMax / 2, {{-kMax, kMax}}},
      {"coordinates near the largest double with a tiny reach",
       {{kMax, kMax}, {-kMax, -kMax}, {0, 0}, {kMax, -kMax}, {1e-300, 0}},
       1e-300,
       {{2e-300, 0}, {kMax, kMax}}},
      {"points that are not finite are never found",
       {{kNaN, 0}, {0, kInf}, {0, 0}, {-kInf, -kInf}, {1e-3, 1e-3}},
       0.01,
       {{kNaN, kNaN}, {0, kInf}}},
      {"every point the same", std::vector<Point2D>(50, Point2D{2, 3}), 0, {{2, 3.5}}, 7},
      {"nothing to index", {}, 1, {{0, 0}}},
  };
}

TEST(NearPointsTest, FindsWhatAScanOfEveryPointFinds) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    NearPoints index(c.points, c.reach);
    std::vector<bool> removed(c.points.size(), false);
    for (std::size_t i = 0; c.removeEvery && i < c.points.size(); i += c.removeEvery) {
      index.Remove(i);
      removed[i] = true;
    }
    std::vector<Point2D> queries = c.points;
    queries.insert(queries.end(), c.queries.begin(), c.queries.end());
    for (Point2D q : queries) {
      std::vector<std::size_t> found;
      index.Around(q, found);
      std::sort(found.begin(), found.end());
      ASSERT_EQ(found, Scan(c.points, removed, c.reach, q)) << "at " << q.x << ", " << q.y;
    }
  }
}

}  // namespace
