#pragma once
// Random small path lists for the property and comparison tests: coordinates on a coarse grid
// so that equal tops, equal boxes, nested and overlapping boxes, lines of zero height, copies
// and paths without segments all turn up often.
#include <random>

#include "output/path_records.h"
#include "path_fixtures.h"

class RandomPaths {
 public:
  explicit RandomPaths(unsigned seed) : rng_(seed) {}

  CutPathList List(int maxPaths = 12) {
    CutPathList list;
    const int n = Int(0, maxPaths);
    for (int i = 0; i < n; ++i) {
      if (!list.empty() && Int(0, 9) == 0) {
        list.push_back(list[static_cast<std::size_t>(Int(0, static_cast<int>(list.size()) - 1))]);
      } else {
        list.push_back(Path());
      }
    }
    return list;
  }

  CutPath Path() {
    switch (Int(0, 6)) {
      case 0:
        return {};
      case 1:
        return Polyline({{Coord(), Coord()}, {Coord(), Coord()}, {Coord(), Coord()}});
      case 2: {  // horizontal or vertical line
        const double a = Coord(), b = Coord(), c = Coord();
        return Int(0, 1) ? Polyline({{a, c}, {b, c}}) : Polyline({{c, a}, {c, b}});
      }
      case 3: {  // a diamond, closed
        const double cx = Coord(), cy = Coord(), r = Size();
        return Polyline({{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}});
      }
      case 4: {  // an open path with a dash pattern
        CutPath p = Polyline({{Coord(), Coord()}, {Coord(), Coord()}});
        return Dashed(p, 0.125 * Int(1, 3), {Int(0, 3)}, {Int(0, 2)});
      }
      default:
        return Rectangle(Coord(), Coord(), Size(), Size());
    }
  }

  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  double Coord() { return 0.25 * Int(0, 16); }
  double Size() { return 0.25 * Int(1, 8); }

 private:
  std::mt19937 rng_;
};
