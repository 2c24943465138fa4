#pragma once
// Curves: sub-paths of straight and cubic segments sharing their nodes.
#include <cstddef>
#include <memory>
#include <vector>

#include "hostsim/devector.h"
#include "hostsim/geometry.h"
#include "platform/wintypes.h"

namespace hostsim {

enum class SegmentType : LONG { Line = 0, Cubic = 1 };

// The controls of a straight segment are unused (kept at its ends).
struct Segment {
  SegmentType type = SegmentType::Line;
  Point control1;
  Point control2;
};

// Segment i runs from node i to node i + 1; in a closed sub-path the last one returns to node 0,
// so a closed sub-path of n nodes has n segments and an open one n - 1.
struct SubPath {
  Devector<Point> nodes;
  Devector<Segment> segments;
  bool closed = false;

  static SubPath Line(Point from, Point to);
  static SubPath Cubic(Point from, Point control1, Point control2, Point to);
  // Straight segments through the points; closed returns from the last point to the first.
  static SubPath Polyline(const std::vector<Point>& points, bool closed);

  std::size_t EndNodeOf(std::size_t segment) const { return (segment + 1) % nodes.size(); }
  Point Start() const { return nodes.front(); }
  Point End() const { return closed ? nodes.front() : nodes.back(); }
  // Segment order reversed and each segment's controls swapped; a closed one keeps node 0 first.
  void Reverse();
  // Moves node i, and the controls beside it by the same offset.
  void MoveNode(std::size_t i, Point to);
  void Transform(const Affine& t);
  void AddToBox(Box& box) const;
};

// A curve keeps an index from its flat segment numbers to (sub-path, segment), rebuilt after a
// change of its segments (moving a node changes none), so reading segment j is constant time.
class Curve {
 public:
  struct SegmentRef {
    std::size_t subPath;
    std::size_t segment;
  };

  Curve() = default;
  explicit Curve(std::vector<SubPath> subPaths) : subPaths_(std::move(subPaths)) {}
  // A copy builds its own index when it needs one.
  Curve(const Curve& other) : subPaths_(other.subPaths_) {}
  Curve& operator=(const Curve& other) {
    subPaths_ = other.subPaths_;
    Forget();
    return *this;
  }
  Curve(Curve&&) noexcept = default;
  Curve& operator=(Curve&&) noexcept = default;

  const Devector<SubPath>& subPaths() const { return subPaths_; }
  // For changes; invalidates the segment index.
  Devector<SubPath>& EditSubPaths() {
    Forget();
    return subPaths_;
  }
  // Moves a node of a sub-path as SubPath::MoveNode does; the segments stay, and so does the index.
  void MoveNode(std::size_t subPath, std::size_t node, Point to) { subPaths_[subPath].MoveNode(node, to); }
  // A curve of one sub-path, as every shape is once broken apart, numbers its segments as they
  // are and needs no index; that case is inline, as segment reads ask for it on every call.
  std::size_t SegmentCount() const {
    if (subPaths_.size() == 1) return subPaths_.front().segments.size();
    return IndexedCount();
  }
  SegmentRef Locate(std::size_t flatSegment) const {  // flatSegment < SegmentCount()
    if (subPaths_.size() == 1) return {0, flatSegment};
    return IndexedLocate(flatSegment);
  }

  // Joins the ends of open sub-paths a and b at node ends (atEndA: the end, else the start of a).
  // With a == b the sub-path closes. The merged sub-path takes the lower position; the one of b is
  // reversed when both ends are starts or both are ends. The joined node lies at `at`. The nodes
  // of the shorter side move onto the longer one, so a join costs the shorter side's length.
  bool Join(std::size_t a, bool atEndA, std::size_t b, bool atEndB, Point at);
  void Reverse();
  void Transform(const Affine& t);
  void AddToBox(Box& box) const;

 private:
  std::size_t IndexedCount() const;
  SegmentRef IndexedLocate(std::size_t flatSegment) const;
  // Out of line, made on the first read that needs it: every shape holds a curve, and most have
  // one sub-path and never need an index.
  struct Index {
    std::vector<SegmentRef> refs;
    bool built = false;
  };
  void BuildIndex() const;
  void Forget() {
    if (index_) index_->built = false;
  }
  Devector<SubPath> subPaths_;
  mutable std::unique_ptr<Index> index_;
};

}  // namespace hostsim
