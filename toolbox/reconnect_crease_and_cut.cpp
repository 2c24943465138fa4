// Reconnect Crease & Cut: the loose pieces of the crease layer and of the cut layer, each layer by
// itself, ordered into chains whose shapes end where the next one starts (within the reconnect
// tolerance, reversing shapes as needed); every chain becomes one shape of one continuous path and
// the pieces go. The crease layer is done twice, first the mostly horizontal and the mostly
// vertical pieces apart, so straight runs join before corners, then all together.
//
// Each shape's ends are read from the host once a pass, and again only after it is turned.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plugin/vgapp_plugin.h"
#include "toolbox/chain_order.h"
#include "toolbox/join_loop.h"
#include "toolbox/toolbox_operations.h"
#include "toolbox/toolbox_step.h"

namespace {

constexpr LONG kCurveType = 3;

Point2D PositionOf(const HostNodePtr& node) { return {node->GetPositionX(), node->GetPositionY()}; }

// A closed sub-path's end node is its start node.
bool IsClosed(const HostSubPathPtr& path) { return PositionOf(path->GetStartNode()) == PositionOf(path->GetEndNode()); }

struct ShapeEnds {
  ChainEnds ends;
  LONG subPaths;
};

// The start of the curve's first segment and the end of its last, whether the sub-path that
// holds either is closed, and how many sub-paths the curve has.
ShapeEnds ReadEnds(HostShape& shape) {
  ShapeEnds read{{}, 1};
  read.ends.start = PositionOf(shape.GetCurve()->GetSegments()->GetFirstSegment()->GetStartNode());
  read.ends.end = PositionOf(shape.GetCurve()->GetSegments()->GetLastSegment()->GetEndNode());
  HostSubPathPtr first = shape.GetCurve()->GetSubPaths()->GetFirstSubPath();
  HostSubPathPtr last = first;
  for (HostSubPathPtr next; (next = last->GetNextSubPath()); ++read.subPaths) last = next;
  read.ends.closed = IsClosed(first) || IsClosed(last);
  return read;
}

// A layer's shapes as read for one pass, curves all of them, with their ends and sub-path counts;
// the work lists are positions in `all`.
struct LayerShapes {
  std::vector<HostShapePtr> all;
  std::vector<ChainEnds> ends;
  std::vector<LONG> subPaths;
  std::vector<std::vector<std::size_t>> work;  // horizontal and vertical, or all together
};

LayerShapes ReadLayer(HostLayer& layer, bool classify) {
  LayerShapes read;
  read.work.resize(classify ? 2 : 1);
  // The count is read before every shape, as the loop always has; the first read sizes the lists.
  LONG count = layer.GetShapes()->GetCount();
  const std::size_t expected = static_cast<std::size_t>(std::max<LONG>(count, 0));
  read.all.reserve(expected);
  read.ends.reserve(expected);
  read.subPaths.reserve(expected);
  if (!classify) read.work.front().reserve(expected);
  for (LONG i = 1; i <= count; ++i, count = layer.GetShapes()->GetCount()) {
    HostShapePtr shape = layer.GetShapes()->Item(_variant_t(i, VT_INT));
    if (shape->GetType() != kCurveType) shape->ConvertToCurves();
    const ShapeEnds ends = ReadEnds(*shape);
    const Point2D s = ends.ends.start, e = ends.ends.end;
    const bool vertical = classify && !(std::abs(e.x - s.x) > std::abs(e.y - s.y));
    read.work[vertical ? 1 : 0].push_back(read.all.size());
    read.all.push_back(shape);
    read.ends.push_back(ends.ends);
    read.subPaths.push_back(ends.subPaths);
  }
  return read;
}

// The chains of one work list, as positions in `all`; shapes are turned on the host as they are
// placed.
std::vector<Chain> ChainsOf(LayerShapes& read, const std::vector<std::size_t>& work, double tolerance) {
  std::vector<ChainEnds> ends;
  ends.reserve(work.size());
  for (std::size_t i : work) ends.push_back(read.ends[i]);
  const ReverseShape reverse = [&](std::size_t k) {
    HostShape& shape = *read.all[work[k]];
    shape.GetCurve()->ReverseDirection();
    return read.ends[work[k]] = ReadEnds(shape).ends;
  };
  std::vector<Chain> chains = BuildChains(std::move(ends), tolerance, reverse);
  for (Chain& chain : chains)
    for (std::size_t& k : chain) k = work[k];
  return chains;
}

// A copy of every shape of the chain, front to back, each with its own sub-paths joined where
// they meet, combined into one shape and joined along the chain, each copy's start onto the end
// of the one before it. `made` holds what is on the layer for it at every moment: the copies
// until they are combined, then the merged shape.
void MergeChain(HostApplication& app, HostLayer& layer, const LayerShapes& read, const Chain& chain,
                std::vector<HostShapePtr>& made, double tolerance) {
  const std::size_t before = made.size();
  std::vector<ChainCopy> joined;
  joined.reserve(chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const std::size_t i = chain[k];
    made.push_back(layer.CreateCurveShape(read.all[i]->GetCurve()));
    JoinedSubPaths own{read.subPaths[i], read.subPaths[i] - 1};
    // The ends that meet the chain's other shapes stay for the joins along it.
    if (own.count > 1) own = JoinMeetingSubPaths(*made.back(), tolerance, {k > 0, k + 1 < chain.size()});
    joined.push_back({own, read.ends[i].start});
  }
  const std::vector<HostShapePtr> copies(made.begin() + static_cast<std::ptrdiff_t>(before), made.end());
  HostShapePtr merged = CombineSelected(app, copies);
  made.resize(before);
  made.push_back(merged);
  JoinAlongChain(*merged, joined, tolerance);
}

// One pass: the chains of every work list merged, then the shapes read deleted. Should a failure
// end the merging, what it made goes again, so that the layer never holds both the shapes and
// their merged copies.
void Pass(HostApplication& app, HostLayer& layer, bool classify, double tolerance) {
  LayerShapes read = ReadLayer(layer, classify);
  std::vector<HostShapePtr> made;
  try {
    for (const std::vector<std::size_t>& work : read.work)
      for (const Chain& chain : ChainsOf(read, work, tolerance)) MergeChain(app, layer, read, chain, made, tolerance);
  } catch (...) {
    for (const HostShapePtr& shape : made) shape->raw_Delete();
    throw;
  }
  for (const HostShapePtr& shape : read.all) shape->Delete();
}

}  // namespace

void ReconnectCreaseAndCut(CVGAppPlugin& plugin) {
  HostApplication& app = *plugin.application;
  ToolboxStep step(app);
  if (HostLayerPtr crease = FindPageLayer(app, _bstr_t(plugin.creaseLayerName))) {
    crease->SetEditable(1);
    Pass(app, *crease, true, plugin.reconnectTolerance);
    Pass(app, *crease, false, plugin.reconnectTolerance);
  }
  if (HostLayerPtr cut = FindPageLayer(app, _bstr_t(plugin.cutLayerName))) {
    cut->SetEditable(1);
    Pass(app, *cut, false, plugin.reconnectTolerance);
  }
  step.Finish();
}
