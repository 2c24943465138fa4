#pragma once
// Chain building for Reconnect Crease & Cut: a work list of shapes, known by their ends, ordered
// into chains whose shapes end where the next one starts (within the tolerance, strictly),
// reversing shapes as needed. Only the shapes with an end near a chain's end are tried, in
// work-list order, so a scan costs what lies near the chain, not the whole list.
#include <cstddef>
#include <functional>
#include <vector>

#include "output/path_records.h"

struct ChainEnds {
  Point2D start, end;
  // An end lies on a closed sub-path, which nothing can be joined to: the shape is a chain of
  // its own.
  bool closed = false;
};

// Shape numbers, front to back.
using Chain = std::vector<std::size_t>;

// Turns shape i round and gives its ends as they read afterwards.
using ReverseShape = std::function<ChainEnds(std::size_t)>;

// Each chain is seeded by the first shape left and grows at both ends until a whole scan of what
// is left adds nothing. A scan tries every shape left in order against the chain as it stands:
// its start against the chain's front, its end against the front, its start against the back,
// its end against the back; the first that meets places it, turned so that the end that meets
// is the nearer one. Chains in the order they were finished.
std::vector<Chain> BuildChains(std::vector<ChainEnds> shapes, double tolerance, const ReverseShape& reverse);
