#pragma once
// The frame and the shared steps of Create Outline, in both of its ways (the host's contour and
// tracing). Every use of the Cut layer looks it up anew by name. Host failures raise _com_error.
#include <vector>

#include "host/host.h"
#include "plugin/batch_mode.h"

class CVGAppPlugin;

// What CreateContour takes from the outline offset (inches, signed).
struct OutlineDirection {
  LONG code;        // 1 outwards for an offset of 0 or more, 0 inwards
  double distance;  // inches, at least 0.001
};
OutlineDirection DirectionFromOffset(double offset);

// BeginOutlineCommand when made, EndOutlineCommand by End: batch mode, the layer active at the start,
// the Cut layer set up, and the snapshot of the selection taken before anything changes. Left early
// by a failure, batch mode is still switched off.
class OutlineCommand {
 public:
  explicit OutlineCommand(CVGAppPlugin& plugin);
  OutlineCommand(const OutlineCommand&) = delete;
  OutlineCommand& operator=(const OutlineCommand&) = delete;

  // The selected shapes, in selection order.
  const std::vector<HostShapePtr>& snapshot() const { return snapshot_; }
  void End();

 private:
  CVGAppPlugin& plugin_;
  BatchModeBracket batchMode_;
  HostLayerPtr previousLayer_;
  std::vector<HostShapePtr> snapshot_;
};

// The host's trace of the picture with the TRACE_* settings: the traced curves.
HostShapeRangePtr TracePicture(CVGAppPlugin& plugin, HostShape& picture);
// The outline round traced curves. ONLY_OUTSIDE: the welded contour of their boundary, made on the
// Cut layer (activated for it); else the combined contour of their group, moved to the Cut layer
// and coloured. The traced curves, their group and the boundary do not stay.
void OutlineFromTracedCurves(CVGAppPlugin& plugin, HostShapeRange& tracedCurves, const OutlineDirection& direction);
