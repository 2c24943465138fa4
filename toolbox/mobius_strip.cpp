// Mobius Strip outlines: per row one closed path of half-ellipses that runs along the row and
// back, crossing itself between neighbouring items, assembled in the host from 2 x xCount arcs
// combined into one curve and joined node to node.
#include <vector>

#include "plugin/vgapp_plugin.h"
#include "marks/cut_layer.h"
#include "toolbox/join_loop.h"
#include "toolbox/page_grid.h"
#include "toolbox/toolbox_operations.h"

namespace {

struct HalfEllipse {
  double startAngle, endAngle;
  bool reversed;
};

// The forward arcs alternate between the halves from column to column; a column's backward arc
// is the half its forward arc left out.
HalfEllipse ForwardArc(int column) { return column % 2 == 0 ? HalfEllipse{0, 180, true} : HalfEllipse{180, 0, false}; }
HalfEllipse BackwardArc(int column) { return column % 2 == 0 ? HalfEllipse{180, 0, true} : HalfEllipse{0, 180, false}; }

HostShapePtr DrawArc(CVGAppPlugin& plugin, double cx, double cy, const GridLayout& grid, const HalfEllipse& arc) {
  HostShapePtr shape =
      FindCutLayer(plugin)->CreateEllipse(cx, cy, grid.w / 2, grid.h / 2, arc.startAngle, arc.endAngle, VARIANT_FALSE);
  shape->ConvertToCurves();
  if (arc.reversed) shape->GetCurve()->ReverseDirection();
  return shape;
}

// Each pass moves the first sub-path's end onto the next one's start and joins the two.
void JoinFirstTwo(HostShape& path) {
  HostSubPathPtr next = SecondSubPath(path);
  const double x = next->GetStartNode()->GetPositionX();
  const double y = next->GetStartNode()->GetPositionY();
  FirstSubPath(path)->GetEndNode()->SetPosition(x, y);
  FirstSubPath(path)->GetEndNode()->JoinWith(SecondSubPath(path)->GetStartNode());
}

void CloseFirst(HostShape& path) {
  const double x = FirstSubPath(path)->GetStartNode()->GetPositionX();
  const double y = FirstSubPath(path)->GetStartNode()->GetPositionY();
  FirstSubPath(path)->GetEndNode()->SetPosition(x, y);
  FirstSubPath(path)->GetEndNode()->JoinWith(FirstSubPath(path)->GetStartNode());
}

void DrawRow(CVGAppPlugin& plugin, const GridLayout& grid, int row) {
  HostApplication& app = *plugin.application;
  const double cy = grid.CellTop(row) - grid.h / 2;
  auto cx = [&](int i) { return grid.CellLeft(i) + grid.w / 2; };
  std::vector<HostShapePtr> arcs;
  arcs.reserve(2 * static_cast<std::size_t>(grid.xCount));  // at once, not by doubling
  for (int i = 0; i < grid.xCount; ++i) arcs.push_back(DrawArc(plugin, cx(i), cy, grid, ForwardArc(i)));
  for (int i = grid.xCount - 1; i >= 0; --i) arcs.push_back(DrawArc(plugin, cx(i), cy, grid, BackwardArc(i)));
  app.GetActiveSelection()->GetChildShapes()->GetAll()->RemoveFromSelection();
  for (const HostShapePtr& arc : arcs) arc->AddToSelection();
  HostShapePtr path = app.GetActiveSelection()->Combine();
  JoinSubPaths(*path, JoinFirstTwo);
  CloseFirst(*path);
  path->GetCurve()->SetCurveFlag(1);
}

}  // namespace

void GenerateMobiusStrip(CVGAppPlugin& plugin, bool autoFill, int xCount, int yCount, double ySpace) {
  GridRequest request{autoFill, xCount, 0.0, yCount, ySpace};
  request.touchingColumns = true;
  RunPageGrid(plugin, request, [&](const GridLayout& grid) {
    PrepareCutLayer(plugin);
    if (grid.xCount < 1) return;  // a row without arcs has nothing to combine
    for (int j = 0; j < grid.yCount; ++j) DrawRow(plugin, grid, j);
  });
}
