// Split & Remove Duplicates: the selected shapes replaced by one-segment pieces on the cut layer,
// one per straight or cubic segment, and every piece that lies on an earlier one (within the
// duplicate tolerance, in either direction) deleted, so that an edge two outlines share is cut once.
//
// Each piece is read from the host once, and compared only with the pieces that start near its
// ends.
#include <vector>

#include "marks/cut_layer.h"
#include "output/path_geometry.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/duplicate_pieces.h"
#include "toolbox/toolbox_operations.h"
#include "toolbox/toolbox_step.h"

namespace {

constexpr LONG kCurveType = 3;
constexpr LONG kStraight = 0;
constexpr LONG kCubic = 1;

HostSegmentPtr Segment(HostShapeRange& work, LONG shape, LONG segment) {
  return work.GetShapes()->Item(_variant_t(shape, VT_INT))->GetCurve()->GetSegments()->Item(segment);
}

Point2D StartOf(const HostSegmentPtr& segment) {
  return {segment->GetStartNode()->GetPositionX(), segment->GetStartNode()->GetPositionY()};
}
Point2D EndOf(const HostSegmentPtr& segment) {
  return {segment->GetEndNode()->GetPositionX(), segment->GetEndNode()->GetPositionY()};
}

// One piece per straight or cubic segment of every curve of the work range, in order.
std::vector<HostShapePtr> Split(CVGAppPlugin& plugin, HostShapeRange& work) {
  std::vector<HostShapePtr> pieces;
  for (LONG i = 1; i <= work.GetShapes()->GetCount(); ++i) {
    if (work.GetShapes()->Item(_variant_t(i, VT_INT))->GetType() != kCurveType) continue;
    for (LONG j = 1; j <= work.GetShapes()->Item(_variant_t(i, VT_INT))->GetCurve()->GetSegments()->GetCount(); ++j) {
      const LONG type = Segment(work, i, j)->GetSegmentType();
      if (type == kStraight) {
        const Point2D s = StartOf(Segment(work, i, j)), e = EndOf(Segment(work, i, j));
        pieces.push_back(FindCutLayer(plugin)->CreateLineSegment(s.x, s.y, e.x, e.y));
      } else if (type == kCubic) {
        const Point2D s = StartOf(Segment(work, i, j));
        const double c1x = Segment(work, i, j)->GetControl1X(), c1y = Segment(work, i, j)->GetControl1Y();
        const double c2x = Segment(work, i, j)->GetControl2X(), c2y = Segment(work, i, j)->GetControl2Y();
        const Point2D e = EndOf(Segment(work, i, j));
        pieces.push_back(FindCutLayer(plugin)->CreateCurveSegment(s.x, s.y, c1x, c1y, c2x, c2y, e.x, e.y));
      }
    }
  }
  return pieces;
}

// A piece's one segment, read once: nothing changes a piece while the duplicates are sought.
PieceGeometry ReadPiece(HostShape& piece) {
  const HostSegmentPtr segment = piece.GetCurve()->GetSegments()->GetFirstSegment();
  PieceGeometry geometry;
  geometry.type = segment->GetSegmentType();
  geometry.start = StartOf(segment);
  geometry.end = EndOf(segment);
  if (geometry.type == kCubic) {
    geometry.control1 = {segment->GetControl1X(), segment->GetControl1Y()};
    geometry.control2 = {segment->GetControl2X(), segment->GetControl2Y()};
  }
  return geometry;
}

// Of every group of duplicates the piece made first stays; the others go in the order the
// earlier-first rule finds them, each released as it goes.
void RemoveDuplicates(std::vector<HostShapePtr>& pieces, double tolerance) {
  std::vector<PieceGeometry> geometry;
  geometry.reserve(pieces.size());
  for (const HostShapePtr& piece : pieces) geometry.push_back(ReadPiece(*piece));
  for (std::size_t later : LaterDuplicates(geometry, tolerance)) {
    pieces[later]->Delete();
    pieces[later] = nullptr;
  }
}

}  // namespace

void SplitAndRemoveDuplicates(CVGAppPlugin& plugin) {
  HostApplication& app = *plugin.application;
  if (app.GetSelectionRange()->GetShapes()->GetCount() < 1) return;
  ToolboxStep step(app);
  app.GetSelectionRange()->ConvertToCurves();
  HostShapeRangePtr work = app.GetSelectionRange()->UngroupAll()->BreakApartToRange();
  PrepareNonPrintingLayer(plugin, plugin.creaseLayerName);
  PrepareNonPrintingLayer(plugin, plugin.cutLayerName);
  std::vector<HostShapePtr> pieces = Split(plugin, *work);
  work->Delete();
  RemoveDuplicates(pieces, plugin.duplicateTolerance);
  step.Finish();
}
