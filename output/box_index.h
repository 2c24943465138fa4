#pragma once
// A static tree of boxes (packed by sorted centres, a few boxes per node) for the nesting
// order's question which boxes meet a box: every box within it or holding it does. Entries can
// be removed; emptied subtrees are passed over. Answers are candidates, tested by the caller.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/path_box.h"

class BoxIndex {
 public:
  // Indexes the entries for which indexed[i] is true; the others are never answered.
  BoxIndex(const std::vector<PathBox>& boxes, const std::vector<bool>& indexed);

  void Remove(std::size_t entry);
  // Fills found (emptied first) with the entries whose box meets box (edges touching count).
  void Meeting(const PathBox& box, std::vector<std::size_t>& found);

 private:
  struct Node {
    PathBox bounds;
    std::uint32_t first = 0;  // into entries_ for a leaf, into nodes_ for an inner node
    std::uint32_t count = 0;
    std::uint32_t parent = 0;
    std::uint32_t alive = 0;
    bool leaf = true;
  };

  const std::vector<PathBox>& boxes_;
  std::vector<std::uint32_t> entries_;    // entry numbers, grouped by leaf
  std::vector<std::uint32_t> children_;   // node numbers, grouped by inner node
  std::vector<std::uint32_t> leafOf_;     // node of each entry
  std::vector<bool> present_;
  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
  bool hasRoot_ = false;
  std::vector<std::uint32_t> stack_;  // kept between questions, so that asking allocates nothing
};
