#pragma once
// Which one-segment pieces Split & Remove Duplicates deletes: every piece that lies on an earlier
// one (within the tolerance, the same way or the other way round), of every group the first made
// staying. Pieces are compared only with those whose start lies near their own start or end, as
// no other can be a duplicate.
#include <cstddef>
#include <vector>

#include "output/path_records.h"

// A piece's one segment as read from the host: the host's segment type (0 straight, 1 cubic),
// its ends and, for a cubic, its controls.
struct PieceGeometry {
  long type = 0;
  Point2D start, end, control1, control2;
};

// Whether b lies on a, the same way or the other way round (ends and controls within the
// tolerance, strictly). A straight piece never lies on a curve.
bool Duplicates(const PieceGeometry& a, const PieceGeometry& b, double tolerance);

// The later duplicates, in the order in which the earlier-first rule finds them: for each piece
// left, from the first, the pieces after it that duplicate it, in their order. A piece found is
// gone and compared with nothing after that.
std::vector<std::size_t> LaterDuplicates(const std::vector<PieceGeometry>& pieces, double tolerance);
