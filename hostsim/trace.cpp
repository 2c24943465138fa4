/*
 * Turns a raster into potrace's packed bitmap, traces it and converts potrace's path tree into
 * regions of closed sub-paths. TraceDarkRegions sets one bit per dark pixel, traces with potrace's
 * default parameters and walks the top-level paths. Collect recurses through holes and islands,
 * and ToSubPath rebuilds each curve as line and cubic segments. The parameter and state objects
 * are freed by their deleters on every exit, the throws included.
 */
#include "hostsim/trace.h"

#include <potracelib.h>

#include <climits>
#include <memory>
#include <new>

namespace hostsim {

namespace {

constexpr int kWordBits = static_cast<int>(sizeof(potrace_word) * CHAR_BIT);

bool Dark(const std::uint8_t* p) {
  if (p[3] < 128) return false;
  // The three weights sum to 65536, so the shift gives 0 to 255: mid grey (128, 128, 128) gives
  // exactly 128 and counts as light.
  const std::uint32_t grey = (p[0] * 19595u + p[1] * 38469u + p[2] * 7472u) >> 16;
  return grey < 128;
}

Point At(const potrace_dpoint_t& p) { return {p.x, p.y}; }

SubPath ToSubPath(const potrace_curve_t& curve) {
  SubPath path;
  path.closed = true;
  const int n = curve.n;
  // A potrace curve is closed, so its first segment starts at the last segment's end point.
  Point from = At(curve.c[n - 1][2]);
  for (int i = 0; i < n; ++i) {
    const auto* c = curve.c[i];
    if (curve.tag[i] == POTRACE_CORNER) {
      path.nodes.push_back(from);
      path.segments.push_back({SegmentType::Line, from, At(c[1])});
      path.nodes.push_back(At(c[1]));
      path.segments.push_back({SegmentType::Line, At(c[1]), At(c[2])});
    } else {
      path.nodes.push_back(from);
      path.segments.push_back({SegmentType::Cubic, At(c[0]), At(c[1])});
    }
    from = At(c[2]);
  }
  return path;
}

// An outer path with its holes; the islands inside the holes become regions of their own.
void Collect(const potrace_path_t* outer, std::vector<TracedRegion>& regions) {
  TracedRegion region{ToSubPath(outer->curve)};
  // The slot is taken by index before recursing, so the outer region comes before its islands. An
  // index rather than a reference stays valid when the vector grows inside the recursion.
  const std::size_t at = regions.size();
  regions.emplace_back();
  for (const potrace_path_t* hole = outer->childlist; hole; hole = hole->sibling) {
    region.push_back(ToSubPath(hole->curve));
    for (const potrace_path_t* island = hole->childlist; island; island = island->sibling) Collect(island, regions);
  }
  regions[at] = std::move(region);
}

struct ParamFree {
  void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};
struct StateFree {
  void operator()(potrace_state_t* s) const { potrace_state_free(s); }
};

}  // namespace

std::vector<TracedRegion> TraceDarkRegions(const Raster& raster) {
  const int words = (raster.width + kWordBits - 1) / kWordBits;
  std::vector<potrace_word> map(static_cast<std::size_t>(words) * static_cast<std::size_t>(raster.height), 0);
  bool anyDark = false;
  // potrace's line y is the raster's row y, so its points come out in the raster's pixel space.
  for (std::int32_t y = 0; y < raster.height; ++y)
    for (std::int32_t x = 0; x < raster.width; ++x)
      if (Dark(raster.Pixel(x, y))) {
        // Bits fill each word from its most significant end: with 64-bit words, x = 65 lands in
        // word 1 at shift 62.
        map[static_cast<std::size_t>(y) * static_cast<std::size_t>(words) + static_cast<std::size_t>(x / kWordBits)] |=
            potrace_word{1} << (kWordBits - 1 - x % kWordBits);
        anyDark = true;
      }
  if (!anyDark) return {};
  potrace_bitmap_t bitmap{raster.width, raster.height, words, map.data()};
  std::unique_ptr<potrace_param_t, ParamFree> param(potrace_param_default());
  if (!param) throw std::bad_alloc();
  std::unique_ptr<potrace_state_t, StateFree> state(potrace_trace(param.get(), &bitmap));
  if (!state || state->status != POTRACE_STATUS_OK) throw std::bad_alloc();
  std::vector<TracedRegion> regions;
  for (const potrace_path_t* p = state->plist; p; p = p->sibling) Collect(p, regions);
  return regions;
}

}  // namespace hostsim
