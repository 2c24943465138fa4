/*
 * Finds the one-segment pieces that repeat an earlier piece. LaterDuplicates indexes every piece's
 * start in a NearPoints index and walks the pieces in order. For each piece still standing, it
 * takes the indexed pieces around that piece's start and end, and Duplicates checks each of them.
 * A piece found is taken out of the index and marked gone, so it never gets a turn of its own and
 * later pieces never find it.
 */
#include "toolbox/duplicate_pieces.h"

#include <algorithm>

#include "output/path_geometry.h"
#include "toolbox/near_points.h"

namespace {
constexpr long kStraight = 0;
constexpr long kCubic = 1;
}  // namespace

bool Duplicates(const PieceGeometry& a, const PieceGeometry& b, double tolerance) {
  // Pieces of different types never match, and neither does any type other than 0 or 1.
  if (a.type != b.type || (a.type != kStraight && a.type != kCubic)) return false;
  auto near = [&](Point2D p, Point2D q) { return PointDistance(p, q) < tolerance; };
  const bool cubic = a.type == kCubic;
  const bool sameWay = near(b.start, a.start) && near(b.end, a.end) &&
                       (!cubic || (near(b.control1, a.control1) && near(b.control2, a.control2)));
  if (sameWay) return true;
  // The reversed case swaps the controls as well, because a cubic read backwards passes control2
  // first. With a from (0,0) to (10,0) and b from (10,0) to (0,0), the same-way test fails and
  // this one passes.
  return near(b.end, a.start) && near(b.start, a.end) &&
         (!cubic || (near(b.control2, a.control1) && near(b.control1, a.control2)));
}

std::vector<std::size_t> LaterDuplicates(const std::vector<PieceGeometry>& pieces, double tolerance) {
  std::vector<Point2D> starts;
  starts.reserve(pieces.size());
  for (const PieceGeometry& p : pieces) starts.push_back(p.start);
  NearPoints index(starts, tolerance);
  std::vector<bool> gone(pieces.size(), false);
  std::vector<std::size_t> found, candidates;
  for (std::size_t a = 0; a < pieces.size(); ++a) {
    if (gone[a]) continue;
    // Taking a out first keeps a out of its own candidates and out of every later piece's
    // candidates, so only later pieces are reported.
    index.Remove(a);
    // A duplicate starts near a's start (the same way) or near its end (the other way).
    candidates.clear();
    index.Around(pieces[a].start, candidates);
    index.Around(pieces[a].end, candidates);
    // A short piece can start near both of a's ends and be found twice. Sorting and dropping
    // repeats reports it once, in index order.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (std::size_t b : candidates) {
      if (!Duplicates(pieces[a], pieces[b], tolerance)) continue;
      gone[b] = true;
      index.Remove(b);
      found.push_back(b);
    }
  }
  return found;
}
