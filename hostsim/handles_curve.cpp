// Curves, their segments, nodes and sub-paths. Segment, node and sub-path handles are positions in
// the curve, checked on every call; reading one is constant time.
#include "hostsim/handle_base.h"
#include "hostsim/handle_kept_child.h"
#include "hostsim/handles.h"

namespace hostsim {

namespace {

// A curve handle dies when its shape is deleted or stops being a curve, not only on deletion.
bool IsCurve(const Shape& s) { return !s.deleted && s.kind == ShapeKind::Curve; }

// The common base: a handle onto a curve shape, in interface coordinates.
template <class Interface>
class CurvePart : public ComHandle<Interface> {
 public:
  // Copies the shared pointer, so the shape outlives every handle onto it even after it leaves its
  // layer.
  CurvePart(const AppPtr& app, const std::shared_ptr<Shape>& shape) : ComHandle<Interface>(app), shape_(shape) {}
  const std::shared_ptr<Shape>& shape() const { return shape_; }

 protected:
  bool Alive() const override { return IsCurve(*shape_); }
  Curve& curve() const { return shape_->curve; }
  // Subtracted from page coordinates on every read and added on every write, so the plug-in sees
  // interface coordinates.
  Point Offset() const { return OriginOffset(*shape_); }
  std::shared_ptr<Shape> shape_;
};

class CurveHandle : public CurvePart<HostCurve> {
 public:
  using CurvePart::CurvePart;

  HRESULT raw_GetSegments(HostSegments** place) override {
    // With no key, every call after the first returns the same kept segments handle with one more
    // reference. That handle holds the shape, not this handle, so no cycle forms.
    return Get("HostCurve.GetSegments", place, [=, this](auto* result) {
      *result = segments_.Get([this] { return NewSegments(appPtr(), shape_); });
      return S_OK;
    });
  }
  HRESULT raw_GetSubPaths(HostSubPaths** place) override {
    return Get("HostCurve.GetSubPaths", place, [=, this](auto* result) {
      *result = NewSubPaths(appPtr(), shape_);
      return S_OK;
    });
  }
  HRESULT raw_ReverseDirection() override {
    return Run("HostCurve.ReverseDirection", [=, this] {
      curve().Reverse();
      return S_OK;
    });
  }
  HRESULT raw_SetCurveFlag(LONG flag) override {
    return Run("HostCurve.SetCurveFlag", [] { return S_OK; }, flag);  // no effect on the model
  }

 private:
  // Keyed by nothing, so one segments handle serves the curve for as long as this handle lives.
  KeptChild<ComHandle<HostSegments>> segments_;
};

class SegmentsHandle : public CurvePart<HostSegments> {
 public:
  using CurvePart::CurvePart;

  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostSegments.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(curve().SegmentCount());
      return S_OK;
    });
  }
  HRESULT raw_Item(LONG index, HostSegment** place) override {
    return Get("HostSegments.Item", place, [=, this](auto* result) {
      // index < 1 is tested before the cast, so a negative index cannot wrap and slip past the
      // count.
      if (index < 1 || static_cast<std::size_t>(index) > curve().SegmentCount())
        return ReportFailure(E_INVALIDARG, "no such segment");
      // The index is 1-based: Item(3) keeps flat index 2. Calling Item(3) again returns the kept
      // handle, and Item(4) replaces it.
      const auto flat = static_cast<std::size_t>(index - 1);
      *result = item_.Get([this, flat] { return NewSegment(appPtr(), shape_, flat); }, flat);
      return S_OK;
    }, index);
  }
  HRESULT raw_GetFirstSegment(HostSegment** place) override {
    return Get("HostSegments.GetFirstSegment", place, [=, this](auto* result) {
      // The empty check comes first, so SegmentCount() - 1 in GetLastSegment never underflows.
      if (curve().SegmentCount() == 0) return ReportFailure(E_FAIL, "the curve has no segments");
      *result = NewSegment(appPtr(), shape_, 0);
      return S_OK;
    });
  }
  HRESULT raw_GetLastSegment(HostSegment** place) override {
    return Get("HostSegments.GetLastSegment", place, [=, this](auto* result) {
      if (curve().SegmentCount() == 0) return ReportFailure(E_FAIL, "the curve has no segments");
      *result = NewSegment(appPtr(), shape_, curve().SegmentCount() - 1);
      return S_OK;
    });
  }

 private:
  // Keyed by the flat index: a segment handle is that index, located in the curve on every call.
  KeptChild<ComHandle<HostSegment>, std::size_t> item_;
};

// Holds only the flat index, located again on every call. If the curve shrinks below that index,
// calls fail with E_FAIL instead of reading past the end.
class SegmentHandle : public CurvePart<HostSegment> {
 public:
  SegmentHandle(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t flat)
      : CurvePart(app, shape), flat_(flat) {}

  HRESULT raw_GetStartNode(HostNode** place) override {
    return Get("HostSegment.GetStartNode", place, [=, this](auto* result) {
      // A segment starts at the node with the segment's own index in its sub-path.
      return Read([&](const SubPath&, Curve::SegmentRef at) {
        *result = NewNode(appPtr(), shape_, at.subPath, at.segment);
      });
    });
  }
  HRESULT raw_GetEndNode(HostNode** place) override {
    return Get("HostSegment.GetEndNode", place, [=, this](auto* result) {
      // The end node's index comes from the sub-path, so a closed sub-path's last segment can end
      // at node 0.
      return Read([&](const SubPath& path, Curve::SegmentRef at) {
        *result = NewNode(appPtr(), shape_, at.subPath, path.EndNodeOf(at.segment));
      });
    });
  }
  HRESULT raw_GetSegmentType(LONG* place) override {
    return Get("HostSegment.GetSegmentType", place, [=, this](auto* result) {
      // The segment type is handed out as its enum's integer value.
      return Read([&](const SubPath& path, Curve::SegmentRef at) {
        *result = static_cast<LONG>(path.segments[at.segment].type);
      });
    });
  }
  HRESULT raw_GetControl1X(double* result) override {
    return Control("HostSegment.GetControl1X", result, [&](const Segment& s) { return s.control1.x - Offset().x; });
  }
  HRESULT raw_GetControl1Y(double* result) override {
    return Control("HostSegment.GetControl1Y", result, [&](const Segment& s) { return s.control1.y - Offset().y; });
  }
  HRESULT raw_GetControl2X(double* result) override {
    return Control("HostSegment.GetControl2X", result, [&](const Segment& s) { return s.control2.x - Offset().x; });
  }
  HRESULT raw_GetControl2Y(double* result) override {
    return Control("HostSegment.GetControl2Y", result, [&](const Segment& s) { return s.control2.y - Offset().y; });
  }

 private:
  template <class F>
  HRESULT Read(F f) {
    // The bound is checked before Locate, so Locate only ever gets an index that exists in the
    // curve.
    if (flat_ >= curve().SegmentCount()) return ReportFailure(E_FAIL, "the segment no longer exists");
    // Locate turns the flat index across all sub-paths into a sub-path number and a segment index
    // within it.
    const Curve::SegmentRef at = curve().Locate(flat_);
    f(curve().subPaths()[at.subPath], at);
    return S_OK;
  }
  template <class F>
  HRESULT Control(const char* operation, double* place, F f) {
    // Combines Get and Read, so each control-point getter only chooses a field and subtracts the
    // offset.
    return Get(operation, place, [=, this](auto* result) {
      return Read([&](const SubPath& path, Curve::SegmentRef at) { *result = f(path.segments[at.segment]); });
    });
  }
  std::size_t flat_;
};

// Names a node by sub-path and node index. Both are checked against the curve on each call.
class NodeHandle : public CurvePart<HostNode> {
 public:
  NodeHandle(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath, std::size_t node)
      : CurvePart(app, shape), subPath_(subPath), node_(node) {}

  HRESULT raw_GetPositionX(double* place) override {
    return Get("HostNode.GetPositionX", place, [=, this](auto* result) {
      if (!Exists()) return Gone();
      *result = Position().x - Offset().x;
      return S_OK;
    });
  }
  HRESULT raw_GetPositionY(double* place) override {
    return Get("HostNode.GetPositionY", place, [=, this](auto* result) {
      if (!Exists()) return Gone();
      *result = Position().y - Offset().y;
      return S_OK;
    });
  }
  HRESULT raw_SetPosition(double x, double y) override {
    return Run("HostNode.SetPosition", [=, this] {
      if (!Exists()) return Gone();
      // Interface coordinates are turned into page coordinates by adding the offset: with offset
      // (10, 20), SetPosition(5, 5) moves the node to page (15, 25).
      curve().MoveNode(subPath_, node_, Point{x, y} + Offset());
      return S_OK;
    }, x, y);
  }
  HRESULT raw_JoinWith(HostNode* other) override;

  // Read by NodeOf, so that JoinWith can find the other node's shape and position.
  NodeRef ref() const { return {shape_, subPath_, node_}; }

 private:
  bool Exists() const {
    const auto& paths = curve().subPaths();
    // Both indices are checked, since the sub-path and its node count can each shrink after the
    // handle was made.
    return subPath_ < paths.size() && node_ < paths[subPath_].nodes.size();
  }
  HRESULT Gone() const { return ReportFailure(E_FAIL, "the node no longer exists"); }
  Point Position() const { return curve().subPaths()[subPath_].nodes[node_]; }
  std::size_t subPath_;
  std::size_t node_;
};

// Sub-paths are walked as a list: GetFirstSubPath, then GetNextSubPath on each one.
class SubPathsHandle : public CurvePart<HostSubPaths> {
 public:
  using CurvePart::CurvePart;

  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostSubPaths.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(curve().subPaths().size());
      return S_OK;
    });
  }
  HRESULT raw_GetFirstSubPath(HostSubPath** place) override {
    return Get("HostSubPaths.GetFirstSubPath", place, [=, this](auto* result) {
      if (curve().subPaths().empty()) return ReportFailure(E_FAIL, "the curve has no sub-paths");
      *result = NewSubPath(appPtr(), shape_, 0);
      return S_OK;
    });
  }
};

class SubPathHandle : public CurvePart<HostSubPath> {
 public:
  SubPathHandle(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath)
      : CurvePart(app, shape), subPath_(subPath) {}

  HRESULT raw_GetNextSubPath(HostSubPath** place) override {
    return Get("HostSubPath.GetNextSubPath", place, [=, this](auto* result) {
      if (!Exists()) return Gone();
      // On the last sub-path nothing is written and the call still succeeds, which is how the walk
      // sees its end.
      if (subPath_ + 1 < curve().subPaths().size()) *result = NewSubPath(appPtr(), shape_, subPath_ + 1);
      return S_OK;
    });
  }
  HRESULT raw_GetStartNode(HostNode** place) override {
    return Get("HostSubPath.GetStartNode", place, [=, this](auto* result) {
      // The start node is always node 0 of the sub-path.
      if (!Exists()) return Gone();
      *result = NewNode(appPtr(), shape_, subPath_, 0);
      return S_OK;
    });
  }
  HRESULT raw_GetEndNode(HostNode** place) override {
    return Get("HostSubPath.GetEndNode", place, [=, this](auto* result) {
      if (!Exists()) return Gone();
      // A closed sub-path ends where it starts, at node 0; an open one ends at its last node, so 5
      // nodes give node 4.
      const SubPath& path = curve().subPaths()[subPath_];
      *result = NewNode(appPtr(), shape_, subPath_, path.closed ? 0 : path.nodes.size() - 1);
      return S_OK;
    });
  }

 private:
  bool Exists() const { return subPath_ < curve().subPaths().size(); }
  HRESULT Gone() const { return ReportFailure(E_FAIL, "the sub-path no longer exists"); }
  std::size_t subPath_;
};

HRESULT NodeHandle::raw_JoinWith(HostNode* other) {
  return Run("HostNode.JoinWith", [=, this] {
    NodeRef them;
    // The shared pointers are compared, so a node on another shape, or a handle from another
    // implementation, is refused before either node is looked up.
    if (!NodeOf(other, them) || them.shape != shape_) return ReportFailure(E_INVALIDARG, "not a node of this curve");
    if (!Exists()) return Gone();
    const auto& paths = curve().subPaths();
    // The other node is checked against the current curve too, since its handle may be older than
    // an edit.
    if (them.subPath >= paths.size() || them.node >= paths[them.subPath].nodes.size()) return Gone();
    // Only the ends of open sub-paths join.
    auto end = [&](std::size_t path, std::size_t node, bool& atEnd) {
      const SubPath& p = paths[path];
      if (p.closed) return false;
      atEnd = node + 1 == p.nodes.size();
      return atEnd || node == 0;
    };
    bool mineAtEnd = false, theirsAtEnd = false;
    if (!end(subPath_, node_, mineAtEnd) || !end(them.subPath, them.node, theirsAtEnd))
      return ReportFailure(E_INVALIDARG, "only the end nodes of open sub-paths join");
    // Join gets each sub-path together with the end being joined and this node's current position.
    // Its refusal becomes E_INVALIDARG.
    if (!curve().Join(subPath_, mineAtEnd, them.subPath, theirsAtEnd, Position()))
      return ReportFailure(E_INVALIDARG, "these nodes cannot be joined");
    return S_OK;
  }, other);
}

}  // namespace

// Each factory returns a new handle whose one reference belongs to the caller.
HostCurve* NewCurve(const AppPtr& app, const std::shared_ptr<Shape>& shape) { return new CurveHandle(app, shape); }
HostSegments* NewSegments(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new SegmentsHandle(app, shape);
}
HostSegment* NewSegment(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t flatSegment) {
  return new SegmentHandle(app, shape, flatSegment);
}
HostNode* NewNode(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath, std::size_t node) {
  return new NodeHandle(app, shape, subPath, node);
}
HostSubPaths* NewSubPaths(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new SubPathsHandle(app, shape);
}
HostSubPath* NewSubPath(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath) {
  return new SubPathHandle(app, shape, subPath);
}

// Returns null for a handle that is not a CurveHandle from this module, including another
// implementation's curve.
std::shared_ptr<Shape> ShapeOfCurve(HostCurve* curve) {
  auto* ours = dynamic_cast<CurveHandle*>(curve);
  return ours ? ours->shape() : nullptr;
}

// Returns false for foreign handles, which JoinWith turns into E_INVALIDARG.
bool NodeOf(HostNode* node, NodeRef& ref) {
  auto* ours = dynamic_cast<NodeHandle*>(node);
  if (!ours) return false;
  ref = ours->ref();
  return true;
}

}  // namespace hostsim
