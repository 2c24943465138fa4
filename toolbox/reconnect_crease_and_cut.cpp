// Reconnect Crease & Cut: the loose pieces of the crease layer and of the cut layer, each layer by
// itself, ordered into chains whose shapes end where the next one starts (within the reconnect
// tolerance, reversing shapes as needed); every chain becomes one shape of one continuous path and
// the pieces go. The crease layer is done twice, first the mostly horizontal and the mostly
// vertical pieces apart, so straight runs join before corners, then all together.
//
// Every point is read from the host anew wherever it is used; the host's calls are constant time,
// so the scans cost what the comparisons cost.
#include <cmath>
#include <deque>
#include <list>
#include <utility>
#include <vector>

#include "output/path_geometry.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/join_loop.h"
#include "toolbox/toolbox_operations.h"
#include "toolbox/toolbox_step.h"

namespace {

constexpr LONG kCurveType = 3;

using ShapeList = std::list<HostShapePtr>;
using Chain = std::deque<HostShapePtr>;

Point2D StartPoint(HostShape& shape) {
  HostNodePtr node = shape.GetCurve()->GetSegments()->GetFirstSegment()->GetStartNode();
  return {node->GetPositionX(), node->GetPositionY()};
}
Point2D EndPoint(HostShape& shape) {
  HostNodePtr node = shape.GetCurve()->GetSegments()->GetLastSegment()->GetEndNode();
  return {node->GetPositionX(), node->GetPositionY()};
}

// A layer's shapes as read for one pass, curves all of them.
struct LayerShapes {
  ShapeList all;
  ShapeList horizontal, vertical;  // read with classification
  ShapeList work;                  // read without
};

LayerShapes ReadLayer(HostLayer& layer, bool classify) {
  LayerShapes read;
  for (LONG i = 1; i <= layer.GetShapes()->GetCount(); ++i) {
    HostShapePtr shape = layer.GetShapes()->Item(_variant_t(i, VT_INT));
    if (shape->GetType() != kCurveType) shape->ConvertToCurves();
    read.all.push_back(shape);
    if (!classify) {
      read.work.push_back(shape);
      continue;
    }
    const Point2D s = StartPoint(*shape), e = EndPoint(*shape);
    (std::abs(e.x - s.x) > std::abs(e.y - s.y) ? read.horizontal : read.vertical).push_back(shape);
  }
  return read;
}

void Reverse(HostShape& shape) { shape.GetCurve()->ReverseDirection(); }

// Tries the candidate against the chain's front, then its back, its start before its end; places
// it (turned where needed) and says whether it did.
bool Place(Chain& chain, const HostShapePtr& candidate, double tolerance) {
  const Point2D f = StartPoint(*chain.front()), b = EndPoint(*chain.back());
  const Point2D cs = StartPoint(*candidate), ce = EndPoint(*candidate);
  auto near = [&](Point2D p, Point2D q) { return PointDistance(p, q) < tolerance; };
  if (near(cs, f)) {
    if (PointDistance(f, ce) > PointDistance(f, cs)) Reverse(*candidate);
    chain.push_front(candidate);
  } else if (near(ce, f)) {
    chain.push_front(candidate);
  } else if (near(cs, b)) {
    if (PointDistance(b, cs) > PointDistance(b, ce)) Reverse(*candidate);
    chain.push_back(candidate);
  } else if (near(ce, b)) {
    Reverse(*candidate);
    chain.push_back(candidate);
  } else {
    return false;
  }
  return true;
}

// Each chain is seeded by the first shape left and grows at both ends until a whole scan of what
// is left adds nothing.
std::vector<Chain> BuildChains(ShapeList work, double tolerance) {
  std::vector<Chain> chains;
  Chain chain;
  while (!work.empty()) {
    if (chain.empty()) {
      chain.push_back(work.front());
      work.pop_front();
      continue;
    }
    bool placed = false;
    for (auto c = work.begin(); c != work.end();) {
      if (Place(chain, *c, tolerance)) {
        c = work.erase(c);
        placed = true;
      } else {
        ++c;
      }
    }
    if (!placed) chains.push_back(std::exchange(chain, {}));
  }
  if (!chain.empty()) chains.push_back(std::move(chain));
  return chains;
}

// A copy of every shape of the chain, front to back, combined into one shape and joined where
// the pieces meet.
void MergeChain(HostApplication& app, HostLayer& layer, const Chain& chain, double tolerance) {
  std::vector<HostShapePtr> copies;
  for (const HostShapePtr& shape : chain) copies.push_back(layer.CreateCurveShape(shape->GetCurve()));
  HostShapePtr merged = CombineSelected(app, copies);
  JoinMeetingSubPaths(*merged, tolerance);
}

void MergeChains(HostApplication& app, HostLayer& layer, const ShapeList& work, double tolerance) {
  for (const Chain& chain : BuildChains(work, tolerance)) MergeChain(app, layer, chain, tolerance);
}

void DeleteAll(const ShapeList& shapes) {
  for (const HostShapePtr& shape : shapes) shape->Delete();
}

void ReconnectCrease(HostApplication& app, HostLayer& layer, double tolerance) {
  layer.SetEditable(1);
  const LayerShapes first = ReadLayer(layer, true);
  MergeChains(app, layer, first.horizontal, tolerance);
  MergeChains(app, layer, first.vertical, tolerance);
  DeleteAll(first.all);
  const LayerShapes second = ReadLayer(layer, false);
  MergeChains(app, layer, second.work, tolerance);
  DeleteAll(second.all);
}

void ReconnectCut(HostApplication& app, HostLayer& layer, double tolerance) {
  layer.SetEditable(1);
  const LayerShapes read = ReadLayer(layer, false);
  MergeChains(app, layer, read.work, tolerance);
  DeleteAll(read.all);
}

}  // namespace

void ReconnectCreaseAndCut(CVGAppPlugin& plugin) {
  HostApplication& app = *plugin.application;
  ToolboxStep step(app);
  if (HostLayerPtr crease = FindPageLayer(app, _bstr_t(plugin.creaseLayerName)))
    ReconnectCrease(app, *crease, plugin.reconnectTolerance);
  if (HostLayerPtr cut = FindPageLayer(app, _bstr_t(plugin.cutLayerName)))
    ReconnectCut(app, *cut, plugin.reconnectTolerance);
  step.Finish();
}
