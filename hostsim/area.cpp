/*
 * Turns shapes into filled polygon areas with the Clipper library. Each sub-path is flattened into
 * integer points at a millionth of an inch, with curves cut into enough uniform steps to stay
 * within the flatness bound. An Area keeps its rings as flat x, y integer lists, and Impl turns
 * them back into Clipper paths for every operation. Of, Union and Offset each end in a Clipper
 * union, so their results have no overlaps or self-crossings. Rings reads the result back as outer
 * and hole rings in inches.
 */
#include "hostsim/area.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// For example, 2.5 inches becomes the integer 2500000, and llround in ToInt rounds to the nearest
// unit.
constexpr double kUnitsPerInch = 1e6;
constexpr double kFlatness = 0.0005;  // inches off the true curve at most

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

IntPoint ToInt(Point p) {
  return {static_cast<ClipperLib::cInt>(std::llround(p.x * kUnitsPerInch)),
          static_cast<ClipperLib::cInt>(std::llround(p.y * kUnitsPerInch))};
}
Point ToPoint(const IntPoint& p) {
  return {static_cast<double>(p.X) / kUnitsPerInch, static_cast<double>(p.Y) / kUnitsPerInch};
}

double Length(Point v) { return std::hypot(v.x, v.y); }

// Uniform steps: with n of them a cubic strays at most 3/4 max|second difference| / n^2.
void AddCubic(Path& path, Point p0, Point p1, Point p2, Point p3) {
  const double bend = std::max(Length(p0 - 2 * p1 + p2), Length(p1 - 2 * p2 + p3));
  // For example, a bend of 0.5 inch gives sqrt(0.75 × 0.5 / 0.0005) = sqrt(750) ≈ 27.4, so 28
  // steps. A straight cubic has a bend of 0, which the clamp raises to one step; very sharp bends
  // stop at 1000.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::sqrt(0.75 * bend / kFlatness))), 1, 1000);
  // Starts at 1 because the point at t = 0 is the segment's start node, which is already in the
  // path.
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps, u = 1 - t;
    path.push_back(ToInt(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3));
  }
}

// Segment i runs from node i to EndNodeOf(i); any segment that is not cubic becomes one straight
// step to its end node. A sub-path without nodes gives an empty path.
Path Flatten(const SubPath& sub) {
  Path path;
  if (sub.nodes.empty()) return path;
  path.push_back(ToInt(sub.nodes.front()));
  for (std::size_t i = 0; i < sub.segments.size(); ++i) {
    const Point from = sub.nodes[i], to = sub.nodes[sub.EndNodeOf(i)];
    const Segment& s = sub.segments[i];
    if (s.type == SegmentType::Cubic)
      AddCubic(path, from, s.control1, s.control2, to);
    else
      path.push_back(ToInt(to));
  }
  return path;
}

// A union of the paths with nothing else, under one fill rule for both operands, which resolves
// overlaps and self-crossings into clean rings.
Paths Clean(Paths paths, ClipperLib::PolyFillType fill) {
  ClipperLib::Clipper c;
  c.AddPaths(paths, ClipperLib::ptSubject, true);
  Paths out;
  c.Execute(ClipperLib::ctUnion, out, fill, fill);
  return out;
}

}  // namespace

struct Area::Impl {
  static Paths Get(const Area& a) { return Unflat(a.paths_); }
  static Paths Unflat(const std::vector<std::vector<long long>>& paths) {
    Paths out;
    for (const auto& flat : paths) {
      Path p;
      // Reads x, y pairs; a lone trailing value is ignored by the i + 1 test.
      for (std::size_t i = 0; i + 1 < flat.size(); i += 2) p.push_back({flat[i], flat[i + 1]});
      out.push_back(std::move(p));
    }
    return out;
  }
  static std::vector<std::vector<long long>> Flat(const Paths& paths) {
    std::vector<std::vector<long long>> out;
    for (const auto& p : paths) {
      std::vector<long long> flat;
      for (const auto& q : p) {
        flat.push_back(q.X);
        flat.push_back(q.Y);
      }
      out.push_back(std::move(flat));
    }
    return out;
  }
  static Area Make(const Paths& paths) {
    Area a;
    a.paths_ = Flat(paths);
    return a;
  }
};

Area Area::Of(const Shape& shape) {
  if (shape.kind == ShapeKind::Group) {
    Area all;
    // Members are united one at a time. Their open sub-paths are only appended, because lines have
    // no area to unite.
    for (const auto& m : shape.members()) {
      const Area member = Of(*m);
      all = Union(all, member);
      all.open_.insert(all.open_.end(), member.open_.begin(), member.open_.end());
    }
    return all;
  }
  Paths paths, open;
  for (const auto& sub : shape.AsSubPaths()) {
    Path p = Flatten(sub);
    // An open sub-path needs two points to be kept for the band, but three points to count as a
    // polygon, so a two-point line adds only to open_.
    if (!sub.closed && p.size() >= 2) open.push_back(p);
    if (p.size() >= 3) paths.push_back(std::move(p));
  }
  // Even-odd here lets overlapping sub-paths of one shape cut holes. Union uses non-zero, so
  // overlapping areas of different shapes merge instead.
  Area area = Impl::Make(Clean(std::move(paths), ClipperLib::pftEvenOdd));
  area.open_ = Impl::Flat(open);
  return area;
}

Area Area::Union(const Area& a, const Area& b) {
  Paths both = Impl::Get(a);
  const Paths more = Impl::Get(b);
  both.insert(both.end(), more.begin(), more.end());
  return Impl::Make(Clean(std::move(both), ClipperLib::pftNonZero));
}

Area Area::Offset(double distance, bool outwards, double miterLimit) const {
  // The miter limit is never below 2, whatever the caller passes.
  ClipperLib::ClipperOffset offset(std::max(2.0, miterLimit));
  offset.AddPaths(Impl::Get(*this), ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
  Paths out;
  // The offset is in integer units and negative when shrinking; for example, 0.1 inch outwards
  // gives 100000.
  offset.Execute(out, (outwards ? 1 : -1) * distance * kUnitsPerInch);
  // Open sub-paths are used only when growing: a band around a line exists only outwards.
  if (outwards && !open_.empty()) {
    ClipperLib::ClipperOffset band(std::max(2.0, miterLimit));
    // Square ends, so the band also reaches the distance beyond each end of the line.
    band.AddPaths(Impl::Unflat(open_), ClipperLib::jtMiter, ClipperLib::etOpenSquare);
    Paths around;
    band.Execute(around, distance * kUnitsPerInch);
    out.insert(out.end(), around.begin(), around.end());
  }
  // The non-zero union merges the offset outline and the bands into one area.
  return Impl::Make(Clean(std::move(out), ClipperLib::pftNonZero));
}

AreaRings Area::Rings() const {
  ClipperLib::Clipper c;
  c.AddPaths(Impl::Get(*this), ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  AreaRings rings;
  // GetNext walks every node of the tree depth first, so an island inside a hole is listed among
  // the outer rings.
  for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    Ring ring;
    for (const auto& p : node->Contour) ring.push_back(ToPoint(p));
    (node->IsHole() ? rings.holes : rings.outer).push_back(std::move(ring));
  }
  return rings;
}

std::vector<SubPath> RingsToSubPaths(const std::vector<Ring>& rings) {
  std::vector<SubPath> paths;
  for (const auto& ring : rings)
    if (ring.size() >= 3) paths.push_back(SubPath::Polyline(ring, true));
  return paths;
}

}  // namespace hostsim
