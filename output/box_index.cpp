/*
 * Builds a bounding-box tree over the chosen entries from the bottom up, and answers which live
 * entries may meet a query box. The constructor packs entries into leaves of up to eight with
 * Pack, then packs each level's node bounds the same way until one root remains. Leaves point into
 * entries_ and inner nodes into children_. Remove clears an entry's presence and lowers the alive
 * count of every node from its leaf to the root, so Meeting skips subtrees whose count is zero.
 * The index keeps a reference to the caller's boxes, which must outlive it and stay unchanged.
 */
#include "output/box_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t kNodeCapacity = 8;
// Marks the root's parent and the leaf of every entry that was not indexed; Remove's walk up the
// tree stops on it.
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();

double CentreX(const PathBox& b) { return b.left * 0.5 + b.right * 0.5; }
double CentreY(const PathBox& b) { return b.top * 0.5 + b.bottom * 0.5; }

PathBox Union(const PathBox& a, const PathBox& b) {
  PathBox u;
  u.left = std::min(a.left, b.left);
  u.top = std::min(a.top, b.top);
  u.right = std::max(a.right, b.right);
  u.bottom = std::max(a.bottom, b.bottom);
  return u;
}

// Sort-tile packing: vertical slices by centre x, then runs by centre y within each slice.
template <typename BoxOf>
std::vector<std::vector<std::uint32_t>> Pack(std::vector<std::uint32_t> ids, BoxOf boxOf) {
  // Example: 100 ids give 13 groups and 4 slices of 32 ids. Those slices hold 32, 32, 32 and 4
  // ids, which split into 4 + 4 + 4 + 1 = 13 groups of at most eight.
  const std::size_t groups = (ids.size() + kNodeCapacity - 1) / kNodeCapacity;
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(groups))));
  const std::size_t sliceSize = std::max<std::size_t>(1, slices) * kNodeCapacity;
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    return CentreX(boxOf(a)) < CentreX(boxOf(b));
  });
  std::vector<std::vector<std::uint32_t>> packed;
  for (std::size_t s = 0; s < ids.size(); s += sliceSize) {
    const auto sliceBegin = ids.begin() + static_cast<std::ptrdiff_t>(s);
    const auto sliceEnd = ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), s + sliceSize));
    std::sort(sliceBegin, sliceEnd, [&](std::uint32_t a, std::uint32_t b) {
      return CentreY(boxOf(a)) < CentreY(boxOf(b));
    });
    for (auto it = sliceBegin; it < sliceEnd;) {
      const auto groupEnd = it + std::min<std::ptrdiff_t>(sliceEnd - it, kNodeCapacity);
      packed.emplace_back(it, groupEnd);
      it = groupEnd;
    }
  }
  return packed;
}

}  // namespace

BoxIndex::BoxIndex(const std::vector<PathBox>& boxes, const std::vector<bool>& indexed)
    : boxes_(boxes), leafOf_(boxes.size(), kNoParent), present_(boxes.size(), false) {
  std::vector<std::uint32_t> items;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // indexed must hold at least boxes.size() flags.
    if (!indexed[i]) continue;
    items.push_back(static_cast<std::uint32_t>(i));
    present_[i] = true;
  }
  // With no indexed entries hasRoot_ stays false, and Meeting answers nothing.
  if (items.empty()) return;

  std::vector<std::uint32_t> level;
  for (const auto& group : Pack(items, [this](std::uint32_t e) { return boxes_[e]; })) {
    Node leaf;
    leaf.first = static_cast<std::uint32_t>(entries_.size());
    leaf.count = static_cast<std::uint32_t>(group.size());
    leaf.alive = leaf.count;
    leaf.parent = kNoParent;
    // Seeding from the group's first box means no placeholder box enters the union; uniting that
    // first box again changes nothing.
    leaf.bounds = boxes_[group.front()];
    const auto id = static_cast<std::uint32_t>(nodes_.size());
    for (std::uint32_t e : group) {
      entries_.push_back(e);
      leafOf_[e] = id;
      leaf.bounds = Union(leaf.bounds, boxes_[e]);
    }
    nodes_.push_back(leaf);
    level.push_back(id);
  }
  // Each round shrinks the level about eightfold; a single leaf becomes the root without a round.
  while (level.size() > 1) {
    std::vector<std::uint32_t> upper;
    for (const auto& group : Pack(level, [this](std::uint32_t n) { return nodes_[n].bounds; })) {
      Node inner;
      inner.leaf = false;
      inner.first = static_cast<std::uint32_t>(children_.size());
      inner.count = static_cast<std::uint32_t>(group.size());
      inner.parent = kNoParent;
      inner.bounds = nodes_[group.front()].bounds;
      const auto id = static_cast<std::uint32_t>(nodes_.size());
      for (std::uint32_t child : group) {
        children_.push_back(child);
        nodes_[child].parent = id;
        inner.alive += nodes_[child].alive;
        inner.bounds = Union(inner.bounds, nodes_[child].bounds);
      }
      nodes_.push_back(inner);
      upper.push_back(id);
    }
    level = std::move(upper);
  }
  root_ = level.front();
  hasRoot_ = true;
}

void BoxIndex::Remove(std::size_t entry) {
  // Repeated or unindexed removals return here, so each alive count drops at most once per entry.
  if (!present_[entry]) return;
  present_[entry] = false;
  for (std::uint32_t n = leafOf_[entry]; n != kNoParent; n = nodes_[n].parent) --nodes_[n].alive;
}

void BoxIndex::Meeting(const PathBox& box, std::vector<std::size_t>& found) {
  found.clear();
  if (!hasRoot_) return;
  const auto meets = [this, &box](std::uint32_t n) {
    const Node& node = nodes_[n];
    const PathBox& b = node.bounds;
    // Touching edges count as meeting, and a node with no live entries is never entered.
    return node.alive != 0 && b.left <= box.right && box.left <= b.right && b.top <= box.bottom &&
           box.top <= b.bottom;
  };
  if (!meets(root_)) return;
  stack_.assign(1, root_);
  while (!stack_.empty()) {
    const Node& node = nodes_[stack_.back()];
    stack_.pop_back();
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
      if (!node.leaf) {
        if (meets(children_[i])) stack_.push_back(children_[i]);
      } else if (present_[entries_[i]]) {
        found.push_back(entries_[i]);
      }
    }
  }
}
