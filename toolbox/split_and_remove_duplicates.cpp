// Split & Remove Duplicates: the selected shapes replaced by one-segment pieces on the cut layer,
// one per straight or cubic segment, and every piece that lies on an earlier one (within the
// duplicate tolerance, in either direction) deleted, so that an edge two outlines share is cut once.
//
// The comparison of every pair reads each value from the host anew; the host's calls are constant
// time, so the run costs what the pairs cost.
#include <list>

#include "marks/cut_layer.h"
#include "output/path_geometry.h"
#include "plugin/vgapp_plugin.h"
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
std::list<HostShapePtr> Split(CVGAppPlugin& plugin, HostShapeRange& work) {
  std::list<HostShapePtr> pieces;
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

// A piece's one segment, read from the host for every value.
class PieceGeometry {
 public:
  explicit PieceGeometry(HostShape& piece) : piece_(piece) {}
  LONG Type() const { return First()->GetSegmentType(); }
  Point2D Start() const { return StartOf(First()); }
  Point2D End() const { return EndOf(First()); }
  Point2D Control1() const { return {First()->GetControl1X(), First()->GetControl1Y()}; }
  Point2D Control2() const { return {First()->GetControl2X(), First()->GetControl2Y()}; }

 private:
  HostSegmentPtr First() const { return piece_.GetCurve()->GetSegments()->GetFirstSegment(); }
  HostShape& piece_;
};

// Whether b lies on a, the same way or the other way round; terms are read and tested in order,
// each alternative stopping at its first term that fails. A straight piece never lies on a curve.
bool Duplicates(const PieceGeometry& a, const PieceGeometry& b, double tolerance) {
  const LONG typeA = a.Type(), typeB = b.Type();
  if (typeA != typeB || (typeA != kStraight && typeA != kCubic)) return false;
  auto near = [&](Point2D p, Point2D q) { return PointDistance(p, q) < tolerance; };
  const bool cubic = typeA == kCubic;
  const bool sameWay = near(b.Start(), a.Start()) && near(b.End(), a.End()) &&
                       (!cubic || (near(b.Control1(), a.Control1()) && near(b.Control2(), a.Control2())));
  if (sameWay) return true;
  return near(b.End(), a.Start()) && near(b.Start(), a.End()) &&
         (!cubic || (near(b.Control2(), a.Control1()) && near(b.Control1(), a.Control2())));
}

// Of every group of duplicates the piece made first stays; a later one goes as soon as it is
// found, and is compared with nothing after that.
void RemoveDuplicates(std::list<HostShapePtr>& pieces, double tolerance) {
  for (auto a = pieces.begin(); a != pieces.end(); ++a) {
    for (auto b = std::next(a); b != pieces.end();) {
      if (Duplicates(PieceGeometry(**a), PieceGeometry(**b), tolerance)) {
        (*b)->Delete();
        b = pieces.erase(b);
      } else {
        ++b;
      }
    }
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
  std::list<HostShapePtr> pieces = Split(plugin, *work);
  work->Delete();
  RemoveDuplicates(pieces, plugin.duplicateTolerance);
  step.Finish();
}
