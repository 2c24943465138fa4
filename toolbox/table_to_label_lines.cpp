// Table To Label Lines: the one selected table broken apart into its border lines, each lengthened
// by 2 mm at both ends, and drawn as two back-and-forth paths on the cut layer, one through the
// vertical lines from the left, one through the horizontal lines from the top. The table goes.
#include <cmath>
#include <vector>

#include "marks/cut_layer.h"
#include "output/path_geometry.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/join_loop.h"
#include "toolbox/sort_within.h"
#include "toolbox/toolbox_operations.h"
#include "toolbox/toolbox_step.h"

namespace {

constexpr LONG kTableType = 21;
constexpr LONG kCurveType = 3;
constexpr double kExtension = 2.0 / 25.4;

_variant_t Index(LONG i) { return _variant_t(i, VT_INT); }

HostShapePtr Piece(HostShapeRange& pieces, LONG i) { return pieces.GetShapes()->Item(Index(i)); }

// The straight line from a curve piece's first node to its last.
LineSegment ReadLine(HostShapeRange& pieces, LONG i) {
  LineSegment line;
  HostNodePtr start = Piece(pieces, i)->GetCurve()->GetSegments()->Item(1)->GetStartNode();
  line.x1 = start->GetPositionX();
  line.y1 = start->GetPositionY();
  const LONG last = Piece(pieces, i)->GetCurve()->GetSegments()->GetCount();
  HostNodePtr end = Piece(pieces, i)->GetCurve()->GetSegments()->Item(last)->GetEndNode();
  line.x2 = end->GetPositionX();
  line.y2 = end->GetPositionY();
  return line;
}

struct TableLines {
  std::vector<LineSegment> vertical, horizontal;
};

TableLines ReadTableLines(HostShapeRange& pieces) {
  TableLines lines;
  for (LONG i = 1; i <= pieces.GetShapes()->GetCount(); ++i) {
    if (Piece(pieces, i)->GetType() != kCurveType) continue;  // texts and fills give no line
    const LineSegment line = ReadLine(pieces, i);
    // A line of length 0 has no direction to lengthen it along: it is left out.
    if (!HasDirection(line)) continue;
    if (std::abs(line.y2 - line.y1) > std::abs(line.x2 - line.x1))
      lines.vertical.push_back(line);
    else
      lines.horizontal.push_back(line);  // 45 degrees included
  }
  return lines;
}

// One pass: line k runs against its own direction for even k in the vertical pass and for odd k
// in the horizontal one; each connector runs from where the line before it ended to where the
// next one starts, so the pass is one path in the order of creation.
void DrawPass(CVGAppPlugin& plugin, const std::vector<LineSegment>& lines, bool vertical) {
  if (lines.empty()) return;  // nothing to combine
  std::vector<HostShapePtr> made;
  auto draw = [&](Point2D from, Point2D to) {
    made.push_back(FindCutLayer(plugin)->CreateLineSegment(from.x, from.y, to.x, to.y));
  };
  auto reversed = [&](std::size_t k) { return (k % 2 == 0) == vertical; };
  auto from = [&](const LineSegment& e, std::size_t k) {
    return reversed(k) ? Point2D{e.x2, e.y2} : Point2D{e.x1, e.y1};
  };
  auto to = [&](const LineSegment& e, std::size_t k) {
    return reversed(k) ? Point2D{e.x1, e.y1} : Point2D{e.x2, e.y2};
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const LineSegment e = ExtendSegment(lines[k], kExtension);
    if (k > 0) draw(to(ExtendSegment(lines[k - 1], kExtension), k - 1), from(e, k));
    draw(from(e, k), to(e, k));
  }
  CombineIntoOnePath(*plugin.application, made);
}

}  // namespace

void TableToLabelLines(CVGAppPlugin& plugin) {
  HostApplication& app = *plugin.application;
  if (app.GetSelectionRange()->GetShapes()->GetCount() != 1) return;
  if (app.GetSelectionRange()->GetShapes()->Item(Index(1))->GetType() != kTableType) return;
  ToolboxStep step(app);
  HostShapeRangePtr pieces = app.GetSelectionRange()->UngroupAll()->BreakApartToRange();
  TableLines lines = ReadTableLines(*pieces);
  pieces->GetShapes()->GetAll()->Delete();
  // Neither test is a strict weak ordering once a line is slanted.
  SortWithin(lines.vertical, [](const LineSegment& a, const LineSegment& b) { return a.x1 < b.x1 && a.x2 < b.x2; });
  SortWithin(lines.horizontal,
             [](const LineSegment& a, const LineSegment& b) { return a.y1 > b.y1 && a.y2 > b.y2; });
  PrepareCutLayer(plugin);
  DrawPass(plugin, lines.vertical, true);
  DrawPass(plugin, lines.horizontal, false);
  step.Finish();
}
