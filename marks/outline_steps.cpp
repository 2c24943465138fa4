#include "marks/outline_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "marks/cut_layer.h"
#include "marks/drawing_steps.h"
#include "plugin/units.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr CmykColor kOutlineColor{0, 0, 0, 100};
constexpr double kSmallestDistance = 0.001;  // inches

// The host takes the 16-bit trace settings widened without sign.
LONG Unsigned16(std::int16_t value) { return static_cast<LONG>(static_cast<std::uint16_t>(value)); }

HostColorPtr OutlineColor(HostApplication& application) {
  return application.CreateCmykColor(kOutlineColor.cyan, kOutlineColor.magenta, kOutlineColor.yellow,
                                     kOutlineColor.black);
}

// The contour's separated pieces: one step at the distance, mitred, in the colour given.
HostShapeRangePtr ContourPieces(HostShape& shape, HostColor& color, const OutlineDirection& direction) {
  HostEffectPtr effect = shape.CreateContour(direction.code, direction.distance, 1, 0, &color, nullptr, nullptr, 0, 0,
                                             2, 4, 15.0);
  HostShapeRangePtr pieces = effect->Separate();
  pieces->SetRangeMode(2);
  pieces->ProcessSeparated();
  return pieces;
}

// An inward offset larger than the shape, or a shape without area, leaves the contour no pieces:
// such a shape gets no outline.
bool HasPieces(HostShapeRange& pieces) { return pieces.GetCount() > 0; }

// Every piece welded into one, starting with the first piece welded with itself.
HostShapePtr WeldPieces(HostShapeRange& pieces) {
  HostShapeRangePtr ungrouped = pieces.UngroupAll();
  HostShapePtr welded = ungrouped->GetShapes()->Item(_variant_t(1));
  for (LONG j = 1; j <= ungrouped->GetCount(); ++j) welded = ungrouped->Item(j)->Weld(welded.GetInterfacePtr(), 0, 0);
  return welded;
}

// Moved to the Cut layer and outlined in the outline colour.
void PutOnCutLayer(CVGAppPlugin& plugin, HostShape& outline) {
  outline.MoveToLayer(FindCutLayer(plugin).GetInterfacePtr());
  outline.GetOutline()->GetColor()->SetCmyk(kOutlineColor.cyan, kOutlineColor.magenta, kOutlineColor.yellow,
                                            kOutlineColor.black);
}

}  // namespace

OutlineDirection DirectionFromOffset(double offset) {
  return {offset >= 0 ? 1 : 0, std::max(std::abs(offset), kSmallestDistance)};
}

OutlineCommand::OutlineCommand(CVGAppPlugin& plugin)
    : plugin_(plugin),
      batchMode_(*plugin.application),
      previousLayer_(ActivePage(*plugin.application)->GetActiveLayer()) {
  HostApplication& app = *plugin.application;
  PrepareCutLayer(plugin);
  // A selected shape's layer prints even when it is the Cut layer itself.
  for (LONG i = 1; i <= app.GetSelectionRange()->GetShapes()->GetCount(); ++i) {
    app.GetSelectionRange()->GetShapes()->Item(_variant_t(static_cast<int>(i)))->GetLayer()->SetPrintable(1);
    snapshot_.push_back(app.GetSelectionRange()->GetShapes()->Item(_variant_t(static_cast<int>(i))));
  }
}

void OutlineCommand::End() {
  previousLayer_->Activate();
  batchMode_.Finish();
  if (plugin_.edition.drawingTouchesStartLayer) TouchLayer(*previousLayer_);
  snapshot_.clear();
  previousLayer_ = nullptr;
}

HostShapeRangePtr TracePicture(CVGAppPlugin& plugin, HostShape& picture) {
  HostTracePtr trace = picture.GetBitmap()->Trace(1, Unsigned16(plugin.TRACE_SMOOTHING), Unsigned16(plugin.TRACE_DETAIL),
                                                  99, 0, 0, 0, plugin.traceFlag ? 1 : 0, 1);
  trace->SetDetail(Unsigned16(plugin.TRACE_DETAIL));
  trace->SetSmoothing(Unsigned16(plugin.TRACE_SMOOTHING));
  trace->SetCornerSmoothness(Unsigned16(plugin.TRACE_CORNERSMOOTH));
  trace->SetTraceFlag(0);
  return trace->Finish();
}

void OutlineFromTracedCurves(CVGAppPlugin& plugin, HostShapeRange& tracedCurves, const OutlineDirection& direction) {
  HostApplication& app = *plugin.application;
  if (plugin.ONLY_OUTSIDE) {
    FindCutLayer(plugin)->Activate();
    HostShapePtr boundary = tracedCurves.CreateBoundary(0.0, 0.0, 1, 0);
    tracedCurves.Delete();
    HostColorPtr color = OutlineColor(app);
    HostShapeRangePtr pieces = ContourPieces(*boundary, *color, direction);
    // The outline stays where it was made, as it is; the boundary would be cut as well.
    if (HasPieces(*pieces)) WeldPieces(*pieces);
    boundary->Delete();
    return;
  }
  HostColorPtr color = OutlineColor(app);
  HostShapePtr group = tracedCurves.GroupToShape();
  HostShapeRangePtr pieces = ContourPieces(*group, *color, direction);
  if (HasPieces(*pieces)) PutOnCutLayer(plugin, *pieces->Combine());
  // The traced curves follow the artwork's own edges: left in place they would be cut too.
  group->Delete();
}

// Create Outline by the host's contour: a picture is traced and outlined from its curves; any other
// shape is contoured through a copy on the Cut layer, which goes once the outline is made.
void CreateOutlineByContour(CVGAppPlugin& plugin, double offset) {
  HostApplication& app = *plugin.application;
  OutlineCommand command(plugin);
  const OutlineDirection direction = DirectionFromOffset(offset);
  for (const HostShapePtr& shape : command.snapshot()) {
    if (shape->GetType() == 5) {
      HostShapeRangePtr traced = TracePicture(plugin, *shape);
      if (traced->GetCount() > 0) OutlineFromTracedCurves(plugin, *traced, direction);
      continue;
    }
    HostShapePtr copy = shape->CopyToLayer(FindCutLayer(plugin).GetInterfacePtr());
    HostColorPtr color = OutlineColor(app);
    HostShapeRangePtr pieces = ContourPieces(*copy, *color, direction);
    if (HasPieces(*pieces)) {
      HostShapePtr outline = plugin.ONLY_OUTSIDE ? WeldPieces(*pieces) : pieces->Combine();
      PutOnCutLayer(plugin, *outline);
    }
    copy->Delete();
  }
  command.End();
}
