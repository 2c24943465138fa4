#pragma once
// Which slots of a list still hold an entry, counted in a Fenwick tree: the k-th live slot is
// found, a slot freed and one appended in time logarithmic in the slots, with no pass over them.
#include <bit>
#include <cstddef>
#include <vector>

namespace hostsim {

class LiveSlots {
 public:
  std::size_t live() const { return live_; }
  std::size_t slots() const { return tree_.size(); }

  // A new last slot, live.
  void Append() {
    const std::size_t i = tree_.size() + 1;  // 1-based
    // Node i sums slots (i - lowbit(i), i]: its own slot and the nodes that end just below it.
    std::size_t sum = 1;
    for (std::size_t below = i - 1, stop = i - (i & (~i + 1)); below > stop; below -= below & (~below + 1))
      sum += tree_[below - 1];
    tree_.push_back(sum);
    ++live_;
  }
  void Free(std::size_t slot) {
    for (std::size_t i = slot + 1; i <= tree_.size(); i += i & (~i + 1)) --tree_[i - 1];
    --live_;
  }
  // The slot of the k-th live entry, k < live().
  std::size_t Nth(std::size_t k) const {
    std::size_t at = 0;  // slots (0, at] hold at most k live entries
    for (std::size_t step = std::bit_floor(tree_.size()); step > 0; step /= 2) {
      if (at + step <= tree_.size() && tree_[at + step - 1] <= k) {
        at += step;
        k -= tree_[at - 1];
      }
    }
    return at;
  }
  // n slots, all live.
  void Reset(std::size_t n) {
    tree_.assign(n, 0);
    for (std::size_t i = 1; i <= n; ++i) {
      tree_[i - 1] += 1;
      const std::size_t up = i + (i & (~i + 1));
      if (up <= n) tree_[up - 1] += tree_[i - 1];
    }
    live_ = n;
  }

 private:
  std::vector<std::size_t> tree_;
  std::size_t live_ = 0;
};

}  // namespace hostsim
