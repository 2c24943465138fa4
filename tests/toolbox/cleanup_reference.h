#pragma once
// Plain all-pairs references of the two clean-up operations' rules, written from the rules as
// they read, and random grids of pieces to hold them against. Lengths in inches.
#include <algorithm>
#include <cmath>
#include <list>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "toolbox/chain_order.h"
#include "toolbox/duplicate_pieces.h"

namespace cleanup_reference {

constexpr double kTolerance = 0.25 / 25.4;
inline double Mm(double mm) { return mm / 25.4; }

inline double Distance(Point2D p, Point2D q) {
  return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}
inline bool Near(Point2D p, Point2D q) { return Distance(p, q) < kTolerance; }

// Split & Remove Duplicates' rule as written: the outer piece runs over the list, the inner over
// the pieces after it as the list stands, and a duplicate found leaves the list at once.
inline std::vector<std::size_t> AllPairsDuplicates(const std::vector<PieceGeometry>& pieces) {
  auto lies = [](const PieceGeometry& a, const PieceGeometry& b) {
    if (a.type != b.type || (a.type != 0 && a.type != 1)) return false;
    const bool cubic = a.type == 1;
    return (Near(b.start, a.start) && Near(b.end, a.end) &&
            (!cubic || (Near(b.control1, a.control1) && Near(b.control2, a.control2)))) ||
           (Near(b.end, a.start) && Near(b.start, a.end) &&
            (!cubic || (Near(b.control2, a.control1) && Near(b.control1, a.control2))));
  };
  std::list<std::size_t> list;
  for (std::size_t i = 0; i < pieces.size(); ++i) list.push_back(i);
  std::vector<std::size_t> deleted;
  for (auto a = list.begin(); a != list.end(); ++a)
    for (auto b = std::next(a); b != list.end();) {
      if (lies(pieces[*a], pieces[*b])) {
        deleted.push_back(*b);
        b = list.erase(b);
      } else {
        ++b;
      }
    }
  return deleted;
}

// Reconnect's chain building as written: every scan runs over the whole work list, reading the
// chain's front and back anew for each candidate; a closed shape is never a candidate and ends
// the chain it seeds. Turning a shape swaps its ends; `turned` records the turns in order.
inline std::vector<Chain> AllPairsChains(std::vector<ChainEnds> shapes, std::vector<std::size_t>& turned) {
  auto turn = [&](std::size_t c) {
    std::swap(shapes[c].start, shapes[c].end);
    turned.push_back(c);
  };
  std::list<std::size_t> work;
  for (std::size_t i = 0; i < shapes.size(); ++i) work.push_back(i);
  std::vector<Chain> chains;
  Chain chain;
  while (!work.empty()) {
    if (chain.empty()) {
      chain.push_back(work.front());
      work.pop_front();
      if (shapes[chain.front()].closed) chains.push_back(std::exchange(chain, {}));
      continue;
    }
    bool placed = false;
    for (auto c = work.begin(); c != work.end();) {
      const Point2D f = shapes[chain.front()].start, b = shapes[chain.back()].end;
      const Point2D cs = shapes[*c].start, ce = shapes[*c].end;
      std::optional<bool> front;
      if (shapes[*c].closed) {
      } else if (Near(cs, f)) {
        if (Distance(f, ce) > Distance(f, cs)) turn(*c);
        front = true;
      } else if (Near(ce, f)) {
        front = true;
      } else if (Near(cs, b)) {
        if (Distance(b, cs) > Distance(b, ce)) turn(*c);
        front = false;
      } else if (Near(ce, b)) {
        turn(*c);
        front = false;
      }
      if (!front) {
        ++c;
        continue;
      }
      if (*front)
        chain.insert(chain.begin(), *c);
      else
        chain.push_back(*c);
      c = work.erase(c);
      placed = true;
    }
    if (!placed) chains.push_back(std::exchange(chain, {}));
  }
  if (!chain.empty()) chains.push_back(chain);
  return chains;
}

// Reconnect Crease & Cut as a whole on one layer of open pieces, each one sub-path given by its
// nodes, as the rules read. A pass takes the layer's shapes in layer order, into one work list or,
// sorted by whether they run more across than up, into two; the chains of each list are merged in
// the order they were finished, each into one path from the front to the back, every shape's start
// laid onto the end of the shape before it; the merged paths are the layer's shapes afterwards, in
// the order they were made. A path whose last node lies on its first counts as closed. The crease
// layer has a sorted pass and then one of everything together; the cut layer one pass.
using Path = std::vector<Point2D>;

inline std::vector<Path> ReconnectPass(const std::vector<Path>& shapes, bool sorted) {
  std::vector<std::vector<Path>> lists(sorted ? 2 : 1);
  for (const Path& shape : shapes) {
    const Point2D s = shape.front(), e = shape.back();
    const bool across = std::abs(e.x - s.x) > std::abs(e.y - s.y);
    lists[sorted && !across ? 1 : 0].push_back(shape);
  }
  std::vector<Path> merged;
  for (std::vector<Path>& work : lists) {
    std::vector<ChainEnds> ends;
    for (const Path& shape : work) ends.push_back({shape.front(), shape.back(), shape.front() == shape.back()});
    std::vector<std::size_t> turned;
    const std::vector<Chain> chains = AllPairsChains(ends, turned);
    for (std::size_t c : turned) std::reverse(work[c].begin(), work[c].end());
    for (const Chain& chain : chains) {
      Path path = work[chain.front()];
      for (std::size_t k = 1; k < chain.size(); ++k) {
        const Path& next = work[chain[k]];
        path.insert(path.end(), next.begin() + 1, next.end());
      }
      merged.push_back(path);
    }
  }
  return merged;
}

inline std::vector<Path> Reconnected(const std::vector<Path>& pieces, bool crease) {
  return crease ? ReconnectPass(ReconnectPass(pieces, true), false) : ReconnectPass(pieces, false);
}

// A random page of open pieces where three or more ends meet at points: grids of 6 mm cells with
// their diagonals, stars of three to seven rays, and runs that go back and forth along a zigzag,
// each figure in a 40 mm square of its own. A piece may run either way and bend once on its way;
// an end may be moved off its point by 0.1 mm (within the tolerance) or 0.5 mm (beyond it), never
// near the tolerance itself. Shuffled.
inline std::vector<Path> RandomOpenPieces(unsigned seed) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto shifted = [&](Point2D p) {
    const double shiftsMm[] = {0, 0, 0, 0, 0, 0.1, 0.1, 0.5};
    const double by = (pick(2) ? 1 : -1) * Mm(shiftsMm[pick(8)]);
    return pick(2) ? Point2D{p.x + by, p.y} : Point2D{p.x, p.y + by};
  };
  std::vector<Path> pieces;
  auto add = [&](Point2D a, Point2D b) {
    Path piece{shifted(a)};
    if (pick(4) == 0) piece.push_back({(a.x + b.x) / 2 + Mm(1), (a.y + b.y) / 2 - Mm(1)});
    piece.push_back(shifted(b));
    if (pick(2)) std::reverse(piece.begin(), piece.end());
    pieces.push_back(piece);
  };
  const std::pair<int, int> kGridSteps[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  const int figures = 6 + pick(5);
  for (int f = 0; f < figures; ++f) {
    const Point2D at{Mm(10 + 45 * (f % 4)), Mm(10 + 45 * (f / 4))};
    auto point = [&](double xMm, double yMm) { return Point2D{at.x + Mm(xMm), at.y + Mm(yMm)}; };
    switch (pick(3)) {
      case 0:  // a grid with its diagonals, some edges twice
        for (int i = 0; i <= 4; ++i)
          for (int j = 0; j <= 4; ++j)
            for (const auto& [di, dj] : kGridSteps) {
              if (i + di > 4 || j + dj < 0 || j + dj > 4 || pick(2)) continue;
              for (int copies = pick(4) ? 1 : 2; copies > 0; --copies)
                add(point(6.0 * i, 6.0 * j), point(6.0 * (i + di), 6.0 * (j + dj)));
            }
        break;
      case 1: {  // a star
        const Point2D centre = point(20, 20);
        for (int rays = 3 + pick(5); rays > 0; --rays) {
          const double angle = std::uniform_real_distribution<double>(0, 6.283185307179586)(random);
          const double length = 5 + pick(11);
          add(centre, point(20 + length * std::cos(angle), 20 + length * std::sin(angle)));
        }
        break;
      }
      default: {  // a zigzag run there and back, some of it again
        std::vector<Point2D> run{point(0, 20)};
        for (int k = 1 + pick(5); k > 0; --k) run.push_back({run.back().x + Mm(6), point(0, pick(2) ? 16 : 24).y});
        for (int laps = 2 + pick(2); laps > 0; --laps) {
          for (std::size_t k = 0; k + 1 < run.size(); ++k) add(run[k], run[k + 1]);
          std::reverse(run.begin(), run.end());
        }
      }
    }
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  return pieces;
}

// Random pieces along the edges of a grid of 2 mm cells, shuffled: an edge has no piece, one,
// or up to three lying on each other; each piece may run either way, and each end is moved off
// its grid point along x or y by one of the shifts. A few pieces start near the page origin,
// where the ends lie exactly one tolerance apart.
struct Grid {
  std::vector<PieceGeometry> pieces;
  std::vector<bool> closed;  // for the chains: a closed outline at a grid point
};

inline Grid RandomGrid(unsigned seed, int cells) {
  std::mt19937 random(seed);
  const double shiftsMm[] = {0, 0, 0, 0, 0.1, 0.24, 0.25, 0.25, 0.26, 0.5};
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto shifted = [&](Point2D p) {
    const double by = (pick(2) ? 1 : -1) * Mm(shiftsMm[pick(10)]);
    return pick(2) ? Point2D{p.x + by, p.y} : Point2D{p.x, p.y + by};
  };
  Grid grid;
  auto add = [&](Point2D s, Point2D e, bool closed) {
    PieceGeometry piece;
    piece.type = pick(10) < 7 ? 0 : pick(4) ? 1 : 2;
    piece.start = shifted(s);
    piece.end = closed ? piece.start : shifted(e);
    piece.control1 = shifted({s.x * 2 / 3 + e.x / 3, s.y * 2 / 3 + e.y / 3 + Mm(0.5)});
    piece.control2 = shifted({s.x / 3 + e.x * 2 / 3, s.y / 3 + e.y * 2 / 3 + Mm(0.5)});
    if (pick(2)) {
      std::swap(piece.start, piece.end);
      std::swap(piece.control1, piece.control2);
    }
    grid.pieces.push_back(piece);
    grid.closed.push_back(closed);
  };
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) {
      const Point2D at{Mm(2.0 * i), Mm(2.0 * j)};
      for (const Point2D to : {Point2D{Mm(2.0 * (i + 1)), at.y}, Point2D{at.x, Mm(2.0 * (j + 1))}}) {
        const int copies = std::max(0, pick(6) - 2);  // 0 half the time, else 1 to 3
        for (int k = 0; k < copies; ++k) add(at, to, false);
      }
      if (pick(20) == 0) add(at, at, true);
    }
  // Ends exactly one tolerance apart: 0, t, 2t and their negatives are exact, and so are their
  // differences.
  const double t = kTolerance;
  for (const Point2D s : {Point2D{0, 0}, Point2D{t, 0}, Point2D{-t, 0}, Point2D{0, t}, Point2D{2 * t, 0}, Point2D{0, -t}}) {
    PieceGeometry piece;
    piece.start = s;
    piece.end = {s.x - Mm(2), s.y - Mm(2)};
    grid.pieces.push_back(piece);
    std::swap(piece.start, piece.end);
    grid.pieces.push_back(piece);
    grid.closed.insert(grid.closed.end(), 2, false);
  }
  std::vector<std::size_t> order(grid.pieces.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  Grid shuffled;
  for (std::size_t i : order) {
    shuffled.pieces.push_back(grid.pieces[i]);
    shuffled.closed.push_back(grid.closed[i]);
  }
  return shuffled;
}

}  // namespace cleanup_reference
