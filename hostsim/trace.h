#pragma once
// The host's tracer: the dark regions of a raster (grey below 128; transparent counts as light)
// as closed Bezier outlines, by potrace.
#include <vector>

#include "hostsim/curve.h"
#include "hostsim/raster.h"

namespace hostsim {

// One traced region: its outer edge first, then the edges of its holes, all closed. Points are in
// the raster's pixel space (x right, y down, a pixel one unit square). Regions come in potrace's
// order; an island inside a hole is a region of its own.
using TracedRegion = std::vector<SubPath>;

// Empty when nothing is dark. Throws std::bad_alloc when potrace cannot get its memory.
std::vector<TracedRegion> TraceDarkRegions(const Raster& raster);

}  // namespace hostsim
