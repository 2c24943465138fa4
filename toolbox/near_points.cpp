#include "toolbox/near_points.h"

#include <algorithm>
#include <cmath>

namespace {

PathBox BoxAround(Point2D p, double reach) {
  PathBox box;
  box.left = p.x - reach;
  box.right = p.x + reach;
  box.top = p.y - reach;
  box.bottom = p.y + reach;
  return box;
}

std::vector<PathBox> PointBoxes(const std::vector<Point2D>& points) {
  std::vector<PathBox> boxes;
  boxes.reserve(points.size());
  for (Point2D p : points) boxes.push_back(BoxAround(p, 0.0));
  return boxes;
}

bool Finite(Point2D p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point that is not finite is near nothing under any distance rule, and is left out.
std::vector<bool> FinitePoints(const std::vector<Point2D>& points) {
  std::vector<bool> finite;
  finite.reserve(points.size());
  for (Point2D p : points) finite.push_back(Finite(p));
  return finite;
}

}  // namespace

NearPoints::NearPoints(const std::vector<Point2D>& points, double reach)
    : reach_(2.0 * reach), boxes_(PointBoxes(points)), index_(boxes_, FinitePoints(points)) {}

void NearPoints::Remove(std::size_t entry) { index_.Remove(entry); }

std::vector<std::size_t> NearPoints::Around(Point2D p) const {
  if (!Finite(p) || !(reach_ >= 0.0)) return {};
  std::vector<std::size_t> found = index_.Meeting(BoxAround(p, reach_));
  std::sort(found.begin(), found.end());
  return found;
}
