#include "output/layer_path_reader.h"

#include <new>

namespace {

constexpr LONG kGroupType = 7;
constexpr LONG kCurveSegmentType = 1;
constexpr LONG kOutlineDrawn = 1;
constexpr LONG kCmykModel = 2;

// Every step walks anew from the application: the reader holds no host object from one value
// to the next.
class LayerAccess {
 public:
  LayerAccess(const HostApplicationPtr& application, const char* layerName)
      : application_(application), name_(layerName) {}

  HostPagePtr Page() const { return application_->GetActiveDocument()->GetActivePage(); }
  HostLayerPtr Layer() const { return Page()->GetLayers()->FindLayer(name_); }
  HostShapesPtr Shapes() const { return Layer()->GetShapes(); }

 private:
  const HostApplicationPtr& application_;
  _bstr_t name_;
};

HostShapePtr ShapeAt(const HostShapesPtr& shapes, int i) { return shapes->Item(_variant_t(i)); }
HostSegmentsPtr SegmentsOf(const HostShapesPtr& shapes, int i) {
  return ShapeAt(shapes, i)->GetCurve()->GetSegments();
}

// Converts, ungroups and breaks apart so that every shape on the layer is a single curve.
void PrepareLayer(const LayerAccess& layer) {
  layer.Shapes()->GetAll()->ConvertToCurves();
  layer.Shapes()->GetAll()->UngroupAll()->BreakApart();
}

// Groups that the range operations left (nested ones) are dissolved pass by pass.
void UngroupRemaining(const LayerAccess& layer) {
  int ungrouped = 0;
  do {
    const HostShapesPtr probed = layer.Shapes();
    for (int i = 1; i <= probed->GetCount(); ++i) ShapeAt(probed, i)->ProbeShape();
    const HostShapesPtr shapes = layer.Shapes();
    ungrouped = 0;
    for (int i = 1; i <= shapes->GetCount(); ++i) {
      if (ShapeAt(shapes, i)->GetType() != kGroupType) continue;
      ShapeAt(shapes, i)->Ungroup();
      ++ungrouped;
    }
  } while (ungrouped > 0);
}

Point2D NodePoint(const HostNodePtr& node, double pageHeight) {
  return {node->GetPositionX(), pageHeight - node->GetPositionY()};
}

// Geometry and dashes of segment j of shape i; raises when the host cannot give them.
CurveSegment ReadSegmentGeometry(const HostShapesPtr& shapes, int i, int j, double pageHeight) {
  CurveSegment segment;
  segment.start = NodePoint(SegmentsOf(shapes, i)->Item(j)->GetStartNode(), pageHeight);
  if (SegmentsOf(shapes, i)->Item(j)->GetSegmentType() == kCurveSegmentType) {
    segment.control1 = {SegmentsOf(shapes, i)->Item(j)->GetControl1X(),
                        pageHeight - SegmentsOf(shapes, i)->Item(j)->GetControl1Y()};
    segment.control2 = {SegmentsOf(shapes, i)->Item(j)->GetControl2X(),
                        pageHeight - SegmentsOf(shapes, i)->Item(j)->GetControl2Y()};
    segment.end = NodePoint(SegmentsOf(shapes, i)->Item(j)->GetEndNode(), pageHeight);
  } else {
    // Straight (and any other type): controls on the ends.
    segment.end = NodePoint(SegmentsOf(shapes, i)->Item(j)->GetEndNode(), pageHeight);
    segment.control1 = segment.start;
    segment.control2 = segment.end;
  }
  if (ShapeAt(shapes, i)->GetOutline()->GetStyle()->GetDashCount() > 0) {
    for (LONG k = 1; k <= ShapeAt(shapes, i)->GetOutline()->GetStyle()->GetDashCount(); ++k) {
      segment.style.dashUnit = ShapeAt(shapes, i)->GetOutline()->GetWidth();
      segment.style.dashLengths.push_back(ShapeAt(shapes, i)->GetOutline()->GetStyle()->GetDashLength(k));
      segment.style.gapLengths.push_back(ShapeAt(shapes, i)->GetOutline()->GetStyle()->GetGapLength(k));
    }
  }
  return segment;
}

std::int32_t ReadPen(const HostShapesPtr& shapes, int i) {
  if (ShapeAt(shapes, i)->GetOutline()->GetOutlineKind() != kOutlineDrawn) return 1;
  if (ShapeAt(shapes, i)->GetOutline()->GetColor()->GetColorModel() != kCmykModel) return 1;
  const LONG cyan = ShapeAt(shapes, i)->GetOutline()->GetColor()->GetCyan();
  const LONG yellow = ShapeAt(shapes, i)->GetOutline()->GetColor()->GetYellow();
  const LONG magenta = ShapeAt(shapes, i)->GetOutline()->GetColor()->GetMagenta();
  const LONG black = ShapeAt(shapes, i)->GetOutline()->GetColor()->GetBlack();
  return PenForOutlineColor(cyan, magenta, yellow, black);
}

}  // namespace

std::int32_t PenForOutlineColor(LONG cyan, LONG magenta, LONG yellow, LONG black) {
  if (cyan > 90 && yellow > 90 && magenta < 5 && black < 5) return 2;
  if (cyan < 5 && magenta > 90 && yellow > 90 && black < 5) return 3;
  return 1;
}

namespace {

// Hands each shape's curve path to take, one after another, so that a caller that keeps
// something else need not hold the layer's curves all at once.
template <typename Take>
void ReadEachCurvePath(const HostApplicationPtr& application, const char* layerName, Take take) {
  const LayerAccess layer(application, layerName);
  if (!layer.Layer()) return;
  PrepareLayer(layer);
  const double pageHeight = layer.Page()->GetHeight();
  UngroupRemaining(layer);

  const HostShapesPtr shapes = layer.Shapes();
  for (int i = 1; i <= shapes->GetCount(); ++i) {
    CurvePath path;
    for (int j = 1;; ++j) {
      const int count = SegmentsOf(shapes, i)->GetCount();
      if (j > count) break;
      if (j == 1) path.reserve(static_cast<std::size_t>(count));
      CurveSegment segment;
      try {
        segment = ReadSegmentGeometry(shapes, i, j, pageHeight);
      } catch (const _com_error&) {
        continue;  // a segment the host cannot give is left out
      } catch (const std::bad_alloc&) {
        continue;
      }
      segment.style.pen = ReadPen(shapes, i);
      path.push_back(std::move(segment));
    }
    take(std::move(path));
  }
}

}  // namespace

CurvePathList ReadLayerCurves(const HostApplicationPtr& application, const char* layerName) {
  CurvePathList curves;
  ReadEachCurvePath(application, layerName, [&curves](CurvePath&& path) { curves.push_back(std::move(path)); });
  return curves;
}

CutPathList ReadLayerPaths(const HostApplicationPtr& application, const char* layerName, double step,
                           double tolerance, FlattenStepRange accepted) {
  // Each shape is flattened as soon as it is read: the layer's curves never sit beside its chords.
  CurvePathFlattener flatten(step, tolerance, accepted);
  CutPathList paths;
  ReadEachCurvePath(application, layerName, [&](CurvePath&& path) { paths.push_back(flatten(path)); });
  return paths;
}
