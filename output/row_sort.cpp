// The row sort is three passes of adjacent exchanges (top down; left to right within a row;
// serpentine). Corners are measured once. The first pass exchanges by a plain comparison of
// top edges, so it equals a stable sort. The second pass can only exchange paths whose tops
// lie within a path's height of each other: the list falls apart into runs that never exchange
// with one another, each run is swept on its own, and a run in which every pair qualifies is
// a stable sort by left edges.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <queue>

#include "output/exchange_sweeps.h"
#include "output/path_measures.h"
#include "output/path_ordering.h"

namespace {

struct RowKeys {
  std::vector<double> minX, minY, maxY;
  std::vector<bool> empty;
};

RowKeys MeasureRows(const CutPathList& paths) {
  RowKeys keys;
  keys.minX.reserve(paths.size());
  keys.minY.reserve(paths.size());
  keys.maxY.reserve(paths.size());
  keys.empty.reserve(paths.size());
  for (const CutPath& path : paths) {
    const CornerPair corners = PathCorners(path);
    keys.minX.push_back(corners.min.x);
    keys.minY.push_back(corners.min.y);
    keys.maxY.push_back(corners.max.y);
    keys.empty.push_back(path.empty());
  }
  return keys;
}

// Finite corners above the empty corner: then the first pass is a sort, and every path without
// segments ends up ahead of all others.
bool OrdinaryKeys(const RowKeys& k) {
  for (std::size_t i = 0; i < k.minX.size(); ++i) {
    if (k.empty[i]) continue;
    if (!std::isfinite(k.minX[i]) || !std::isfinite(k.minY[i]) || !std::isfinite(k.maxY[i])) {
      return false;
    }
    if (!(k.minX[i] > kEmptyCornerValue) || !(k.minY[i] > kEmptyCornerValue)) return false;
  }
  return true;
}

class RowSorter {
 public:
  explicit RowSorter(const RowKeys& keys) : k_(keys) {}

  bool TopExchange(std::size_t a, std::size_t b) const {
    return !k_.empty[a] && k_.minY[b] < k_.minY[a];
  }
  // b's top lies within a's height of a's top, and b starts further left.
  bool RowExchange(std::size_t a, std::size_t b) const {
    return !k_.empty[a] && SameRow(a, b) && k_.minX[b] < k_.minX[a];
  }

  void SortRunsByLeftEdge(std::vector<std::size_t>& order, std::size_t begin) const {
    for (const auto& [runBegin, runEnd] : IndependentRuns(order, begin)) {
      if (EveryPairSharesRow(order, runBegin, runEnd)) {
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(runBegin),
                         order.begin() + static_cast<std::ptrdiff_t>(runEnd),
                         [this](std::size_t a, std::size_t b) { return k_.minX[a] < k_.minX[b]; });
      } else {
        SweepUntilStable(order, runBegin, runEnd,
                         [this](std::size_t a, std::size_t b) { return RowExchange(a, b); });
      }
    }
  }

  // Serpentine: a new row begins wherever the left edge stops growing; every second row is
  // turned round.
  void TurnEverySecondRow(std::vector<std::size_t>& order) const {
    std::size_t rowStart = 0;
    bool reverse = false;
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      const std::size_t a = order[i];
      const std::size_t b = order[i + 1];
      if (k_.empty[a]) continue;
      if (k_.minX[b] > k_.minX[a]) continue;
      if (!reverse) {
        rowStart = i + 1;
      } else {
        std::reverse(order.begin() + static_cast<std::ptrdiff_t>(rowStart),
                     order.begin() + static_cast<std::ptrdiff_t>(i + 1));
      }
      reverse = !reverse;
    }
    if (reverse) std::reverse(order.begin() + static_cast<std::ptrdiff_t>(rowStart), order.end());
  }

 private:
  bool SameRow(std::size_t a, std::size_t b) const {
    return std::fabs(k_.minY[a] - k_.minY[b]) < k_.maxY[a] - k_.minY[a];
  }

  // Runs of the list sorted by top edge between which no exchange can ever happen: a cut lies
  // before a path whose top is out of the reach of every path before it. A path out of reach
  // stays out of reach for every later, lower top. The heap only orders the checks; each
  // removal is confirmed by the exchange rule itself, so rounding can only merge runs.
  std::vector<std::pair<std::size_t, std::size_t>> IndependentRuns(
      const std::vector<std::size_t>& order, std::size_t begin) const {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    using Reach = std::pair<double, std::size_t>;
    std::priority_queue<Reach, std::vector<Reach>, std::greater<>> inReach;
    std::size_t runBegin = begin;
    for (std::size_t pos = begin; pos < order.size(); ++pos) {
      const std::size_t next = order[pos];
      while (!inReach.empty()) {
        const std::size_t a = inReach.top().second;
        if (std::fabs(k_.minY[a] - k_.minY[next]) < k_.maxY[a] - k_.minY[a]) break;
        inReach.pop();
      }
      if (inReach.empty() && pos > runBegin) {
        runs.emplace_back(runBegin, pos);
        runBegin = pos;
      }
      inReach.emplace(k_.maxY[next], next);
    }
    if (runBegin < order.size()) runs.emplace_back(runBegin, order.size());
    return runs;
  }

  // Every path's top lies within its own height of the run's highest and lowest tops.
  bool EveryPairSharesRow(const std::vector<std::size_t>& order, std::size_t begin,
                          std::size_t end) const {
    double top = k_.minY[order[begin]];
    double bottom = top;
    for (std::size_t i = begin; i < end; ++i) {
      top = std::min(top, k_.minY[order[i]]);
      bottom = std::max(bottom, k_.minY[order[i]]);
    }
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t a = order[i];
      const double height = k_.maxY[a] - k_.minY[a];
      if (!(std::fabs(k_.minY[a] - top) < height) || !(std::fabs(k_.minY[a] - bottom) < height)) {
        return false;
      }
    }
    return true;
  }

  const RowKeys& k_;
};

}  // namespace

CutPathList SortPathsByRows(CutPathList paths) {
  const RowKeys keys = MeasureRows(paths);
  const RowSorter sorter(keys);
  std::vector<std::size_t> order(paths.size());
  std::iota(order.begin(), order.end(), std::size_t{0});

  if (OrdinaryKeys(keys)) {
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys.minY[a] < keys.minY[b]; });
    // Paths without segments now lead the list; none of them takes part in an exchange.
    const auto firstWithSegments =
        std::find_if(order.begin(), order.end(), [&keys](std::size_t i) { return !keys.empty[i]; });
    sorter.SortRunsByLeftEdge(order, static_cast<std::size_t>(firstWithSegments - order.begin()));
  } else {
    SweepUntilStable(order, 0, order.size(),
                     [&sorter](std::size_t a, std::size_t b) { return sorter.TopExchange(a, b); });
    SweepUntilStable(order, 0, order.size(),
                     [&sorter](std::size_t a, std::size_t b) { return sorter.RowExchange(a, b); });
  }
  sorter.TurnEverySecondRow(order);

  CutPathList sorted;
  sorted.reserve(paths.size());
  for (std::size_t i : order) sorted.push_back(std::move(paths[i]));
  return sorted;
}
