#pragma once
// Points indexed for the clean-up operations' question which pieces could lie within the
// tolerance of a point, so that only those are compared. Answers are candidates: the caller
// applies its own distance rule to them.
//
// A flat grid of square cells at least as wide as a question's box, so that a question looks at
// no more than three cells each way, whatever the number of points; the points lie in one array,
// cell by cell, and only the cells that hold some are kept.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/path_records.h"

class NearPoints {
 public:
  // `reach` is the tolerance the caller's rule uses.
  NearPoints(const std::vector<Point2D>& points, double reach);

  void Remove(std::size_t entry);
  // Appends to `found` the entries left whose point lies within twice the reach of p on both
  // axes, in no set order. The margin keeps a point that the rule's rounding puts just inside the
  // tolerance.
  void Around(Point2D p, std::vector<std::size_t>& found) const;

 private:
  struct Slot {
    Point2D point;
    std::uint32_t entry;
    bool present;
  };
  struct Cell {
    std::uint64_t key;
    std::uint32_t first;  // into slots_, up to the next cell's first
  };

  // A coordinate's cell number along its axis, counted from the lowest point's.
  std::uint32_t Number(double v, double from) const;
  // The cell's position in cells_, or none when it holds no point.
  const Cell* Find(std::uint64_t key) const;

  double reach_;
  double side_ = 1.0;
  Point2D origin_;
  std::vector<Slot> slots_;            // grouped by cell, in entry order within a cell
  std::vector<std::uint32_t> slotOf_;  // slot of each finite entry
  std::vector<Cell> cells_;            // in key order, and one past the last
  std::vector<std::uint32_t> table_;   // open addressing: cell number + 1, or 0 for empty
  std::uint64_t mask_ = 0;
};
