/*
 * Builds, edits and measures paths made of subpaths. A SubPath keeps its nodes and its segments,
 * with segment i leaving node i; a line segment stores its end points as its controls and a cubic
 * stores its handles. Curve holds the subpaths and, on first need, a flat index from a segment's
 * number over all subpaths to its subpath and position.
 */
#include "hostsim/curve.h"

#include <algorithm>

namespace hostsim {

SubPath SubPath::Line(Point from, Point to) {
  return {{from, to}, {{SegmentType::Line, from, to}}, false};
}

SubPath SubPath::Cubic(Point from, Point control1, Point control2, Point to) {
  return {{from, to}, {{SegmentType::Cubic, control1, control2}}, false};
}

SubPath SubPath::Polyline(const std::vector<Point>& points, bool closed) {
  SubPath s;
  s.nodes = Devector<Point>(points.begin(), points.end());
  s.closed = closed;
  const std::size_t n = closed ? points.size() : points.size() - 1;
  // Three closed points give 3 segments, the last running from points[2] back to points[0] through
  // the modulo; open, they give 2.
  for (std::size_t i = 0; i < n; ++i) s.segments.push_back({SegmentType::Line, points[i], points[(i + 1) % points.size()]});
  return s;
}

// Closed A,B,C with segments A→B, B→C, C→A becomes nodes A,C,B with A→C, C→B, B→A: node 0 stays
// first, so segment i still leaves node i.
void SubPath::Reverse() {
  std::reverse(segments.begin(), segments.end());
  for (auto& s : segments) std::swap(s.control1, s.control2);
  if (closed)
    std::reverse(nodes.begin() + 1, nodes.end());
  else
    std::reverse(nodes.begin(), nodes.end());
}

// Both controls touching the node move by the same delta, so a line's stored end point follows it
// and a cubic's handle keeps its offset. An open subpath's last node has no leaving segment.
void SubPath::MoveNode(std::size_t i, Point to) {
  const Point delta = to - nodes[i];
  nodes[i] = to;
  const std::size_t n = segments.size();
  if (i < n) segments[i].control1 = segments[i].control1 + delta;  // the segment leaving the node
  if (i > 0 || closed) {
    const std::size_t arriving = i > 0 ? i - 1 : n - 1;
    segments[arriving].control2 = segments[arriving].control2 + delta;
  }
}

void SubPath::Transform(const Affine& t) {
  for (auto& p : nodes) p = t.Apply(p);
  for (auto& s : segments) {
    s.control1 = t.Apply(s.control1);
    s.control2 = t.Apply(s.control2);
  }
}

void SubPath::AddToBox(Box& box) const {
  for (const auto& p : nodes) box.Add(p);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    if (s.type == SegmentType::Cubic) AddCubicToBox(box, nodes[i], s.control1, s.control2, nodes[EndNodeOf(i)]);
  }
}

std::size_t Curve::IndexedCount() const {
  BuildIndex();
  return index_->refs.size();
}

Curve::SegmentRef Curve::IndexedLocate(std::size_t flatSegment) const {
  BuildIndex();
  return index_->refs[flatSegment];
}

void Curve::BuildIndex() const {
  if (!index_) index_ = std::make_unique<Index>();
  // For subpaths of 2 and 3 segments, refs becomes (0,0),(0,1),(1,0),(1,1),(1,2), so flat segment
  // 3 is (1,1).
  if (index_->built) return;
  std::vector<SegmentRef>& refs = index_->refs;
  refs.clear();
  std::size_t count = 0;
  for (const SubPath& path : subPaths_) count += path.segments.size();
  refs.reserve(count);
  for (std::size_t p = 0; p < subPaths_.size(); ++p)
    for (std::size_t s = 0; s < subPaths_[p].segments.size(); ++s) refs.push_back({p, s});
  index_->built = true;
}

bool Curve::Join(std::size_t a, bool atEndA, std::size_t b, bool atEndB, Point at) {
  if (a >= subPaths_.size() || b >= subPaths_.size()) return false;
  if (subPaths_[a].closed || subPaths_[b].closed) return false;
  Forget();
  if (a == b) {
    if (atEndA == atEndB) return false;
    SubPath& s = subPaths_[a];
    if (s.nodes.size() < 3 && s.segments.size() < 2) {
      // A single segment closing on itself keeps both nodes.
      s.segments.push_back({SegmentType::Line, s.nodes.back(), s.nodes.front()});
    } else {
      // The last node merges into the first; the last segment becomes the closing one.
      s.nodes.pop_back();
    }
    s.closed = true;
    s.MoveNode(0, at);
    return true;
  }
  SubPath& second = subPaths_[b];
  if (atEndA == atEndB) second.Reverse();  // now one start meets one end
  // `lead` ends at the junction, `follow` starts there.
  SubPath& lead = atEndA ? subPaths_[a] : second;
  SubPath& follow = atEndA ? second : subPaths_[a];
  lead.MoveNode(lead.nodes.size() - 1, at);
  follow.MoveNode(0, at);
  SubPath merged;
  // The shorter subpath's elements move onto the longer one, and the junction node is kept once: a
  // 5-node lead and a 2-node follow give 6 nodes.
  if (lead.nodes.size() >= follow.nodes.size()) {
    lead.nodes.AppendMoved(follow.nodes.begin() + 1, follow.nodes.end());
    lead.segments.AppendMoved(follow.segments.begin(), follow.segments.end());
    merged = std::move(lead);
  } else {
    follow.nodes.PrependMoved(lead.nodes.begin(), lead.nodes.end() - 1);
    follow.segments.PrependMoved(lead.segments.begin(), lead.segments.end());
    merged = std::move(follow);
  }
  // The result takes the lower index and the higher one is erased, so later subpaths shift down by
  // one.
  const std::size_t low = std::min(a, b), high = std::max(a, b);
  subPaths_[low] = std::move(merged);
  subPaths_.erase(high);
  return true;
}

void Curve::Reverse() {
  for (auto& s : subPaths_) s.Reverse();
}

void Curve::Transform(const Affine& t) {
  for (auto& s : subPaths_) s.Transform(t);
}

void Curve::AddToBox(Box& box) const {
  for (const auto& s : subPaths_) s.AddToBox(box);
}

}  // namespace hostsim
