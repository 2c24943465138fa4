#pragma once
// Points indexed for the clean-up operations' question which pieces could lie within the
// tolerance of a point, so that only those are compared. Answers are candidates: the caller
// applies its own distance rule to them.
#include <cstddef>
#include <vector>

#include "output/box_index.h"
#include "output/path_records.h"

class NearPoints {
 public:
  // `reach` is the tolerance the caller's rule uses.
  NearPoints(const std::vector<Point2D>& points, double reach);

  void Remove(std::size_t entry);
  // The entries left whose point lies within twice the reach of p on both axes, in increasing
  // order. The margin keeps a point that the rule's rounding puts just inside the tolerance.
  std::vector<std::size_t> Around(Point2D p) const;

 private:
  double reach_;
  std::vector<PathBox> boxes_;
  BoxIndex index_;
};
