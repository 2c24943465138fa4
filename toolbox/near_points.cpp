#include "toolbox/near_points.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Cell numbers along an axis stay within this, however small the reach is beside the spread.
constexpr double kMostCells = 1 << 30;
constexpr std::uint32_t kLastCell = 1u << 30;
constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

bool Finite(Point2D p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::uint64_t Key(std::uint32_t column, std::uint32_t row) { return (std::uint64_t{column} << 32) | row; }

// Every bit of the key reaches the low bits that pick the table entry.
std::uint64_t Hash(std::uint64_t key) {
  key = (key ^ (key >> 30)) * 0xBF58476D1CE4E5B9ull;
  key = (key ^ (key >> 27)) * 0x94D049BB133111EBull;
  return key ^ (key >> 31);
}

}  // namespace

NearPoints::NearPoints(const std::vector<Point2D>& points, double reach)
    : reach_(2.0 * reach), slotOf_(points.size(), kNoSlot) {
  // A point that is not finite is near nothing under any distance rule, and is left out.
  double left = 0, right = 0, bottom = 0, top = 0;
  bool any = false;
  for (Point2D p : points) {
    if (!Finite(p)) continue;
    left = any ? std::min(left, p.x) : p.x;
    right = any ? std::max(right, p.x) : p.x;
    bottom = any ? std::min(bottom, p.y) : p.y;
    top = any ? std::max(top, p.y) : p.y;
    any = true;
  }
  origin_ = {left, bottom};
  // Divided before the difference is taken, so that the widest spread does not overflow. An
  // infinite reach makes one infinite cell, in which every point and bound lies.
  const double least = std::max(right / kMostCells - left / kMostCells, top / kMostCells - bottom / kMostCells);
  side_ = std::max({2.0 * reach_, least, DBL_MIN});
  if (!(reach_ >= 0.0)) return;

  struct Placed {
    std::uint64_t key;
    std::uint32_t entry;
  };
  std::vector<Placed> placed;
  placed.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    if (Finite(points[i]))
      placed.push_back({Key(Number(points[i].x, origin_.x), Number(points[i].y, origin_.y)), static_cast<std::uint32_t>(i)});
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.key != b.key ? a.key < b.key : a.entry < b.entry; });

  slots_.reserve(placed.size());
  for (const Placed& p : placed) {
    if (cells_.empty() || cells_.back().key != p.key)
      cells_.push_back({p.key, static_cast<std::uint32_t>(slots_.size())});
    slotOf_[p.entry] = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({points[p.entry], p.entry, true});
  }
  const std::size_t cellCount = cells_.size();
  cells_.push_back({0, static_cast<std::uint32_t>(slots_.size())});

  std::size_t capacity = 16;
  while (capacity < 2 * cellCount) capacity *= 2;
  table_.assign(capacity, 0);
  mask_ = capacity - 1;
  for (std::size_t c = 0; c < cellCount; ++c) {
    std::uint64_t at = Hash(cells_[c].key) & mask_;
    while (table_[at] != 0) at = (at + 1) & mask_;
    table_[at] = static_cast<std::uint32_t>(c + 1);
  }
}

// Monotone in v, so that every point between two bounds lies in a cell between theirs.
std::uint32_t NearPoints::Number(double v, double from) const {
  const double t = (v - from) / side_;
  if (!(t > 0)) return 0;
  return t < kMostCells ? static_cast<std::uint32_t>(t) : kLastCell;
}

const NearPoints::Cell* NearPoints::Find(std::uint64_t key) const {
  if (table_.empty()) return nullptr;
  for (std::uint64_t at = Hash(key) & mask_;; at = (at + 1) & mask_) {
    const std::uint32_t c = table_[at];
    if (c == 0) return nullptr;
    if (cells_[c - 1].key == key) return &cells_[c - 1];
  }
}

void NearPoints::Remove(std::size_t entry) {
  if (slotOf_[entry] != kNoSlot) slots_[slotOf_[entry]].present = false;
}

void NearPoints::Around(Point2D p, std::vector<std::size_t>& found) const {
  if (!Finite(p) || !(reach_ >= 0.0)) return;
  const double left = p.x - reach_, right = p.x + reach_, low = p.y - reach_, high = p.y + reach_;
  const std::uint32_t firstColumn = Number(left, origin_.x), lastColumn = Number(right, origin_.x);
  const std::uint32_t firstRow = Number(low, origin_.y), lastRow = Number(high, origin_.y);
  for (std::uint32_t column = firstColumn; column <= lastColumn; ++column)
    for (std::uint32_t row = firstRow; row <= lastRow; ++row) {
      const Cell* cell = Find(Key(column, row));
      if (!cell) continue;
      for (std::uint32_t s = cell->first; s < cell[1].first; ++s) {
        const Slot& slot = slots_[s];
        if (slot.present && slot.point.x <= right && left <= slot.point.x && slot.point.y <= high && low <= slot.point.y)
          found.push_back(slot.entry);
      }
    }
}
