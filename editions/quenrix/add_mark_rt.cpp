/*
 * Draws the right-angle registration marks on the host page. The layout is first computed as plain
 * values from the plugin's page size, blanks, arm lengths and stroke. Then each of the assist,
 * mark and extra layers is prepared, drawn and given its flags in turn, all inside one
 * StartLayerBracket that Finish closes. OnAddMarkRt follows the drawing by making sure the Crease
 * and Cut layers exist.
 */
#include "editions/quenrix/add_mark_rt.h"

#include "editions/quenrix/right_angle_marks.h"
#include "marks/drawing_steps.h"
#include "marks/plot_layers.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

namespace {

RightAngleFrame RightAngleFrameOf(const CVGAppPlugin& plugin) {
  return {
      .width = plugin.pageWidth,
      .height = plugin.pageHeight,
      .top = plugin.TOP_BLANK,
      .left = plugin.LEFT_BLANK,
      .right = plugin.RIGHT_BLANK,
      .bottom = plugin.BOTTOM_BLANK,
      .armX = plugin.markArmLengthX,
      .armY = plugin.markArmLengthY,
      .stroke = plugin.markLineWidth,
      .tickGap = plugin.tickGap,
  };
}

HostShapePtr CreateLine(HostApplication& app, const _bstr_t& layer, const MarkLine& line) {
  return FindPageLayer(app, layer)->CreateLineSegment(line.from.x, line.from.y, line.to.x, line.to.y);
}

void DrawAssistFrame(CVGAppPlugin& plugin, const RightAngleLayout& layout, const _bstr_t& layer) {
  HostApplication& app = *plugin.application;
  for (const MarkLine& line : layout.assistLines) CreateLine(app, layer, line);
  // All shapes on the layer are combined and stroked once, so anything PrepareLayer leaves on the
  // assist layer joins the frame.
  PaintStroke(*FindPageLayer(app, layer)->GetShapes()->GetAll()->Combine(), plugin.assistLineWidth,
              plugin.assistColor);
}

void DrawCornerMarks(CVGAppPlugin& plugin, const RightAngleLayout& layout, const _bstr_t& layer) {
  HostApplication& app = *plugin.application;
  for (const RightAngleMark& mark : layout.marks) {
    HostShapePtr horizontal = CreateLine(app, layer, mark.horizontal);
    HostShapePtr vertical = CreateLine(app, layer, mark.vertical);
    // One shape per corner, so that the mark reader finds four marks.
    horizontal->AddToSelection();
    vertical->AddToSelection();
    // The selection is combined into one shape and stroked with the mark's width and colour.
    PaintStroke(*app.GetActiveSelection()->Combine(), plugin.markLineWidth, plugin.markColor);
  }
}

}  // namespace

void DrawRightAngleMarks(CVGAppPlugin& plugin) {
  HostApplication& app = *plugin.application;
  StartLayerBracket step(app);
  // Refreshes pageWidth and pageHeight before the frame is built, because the top and right edges
  // are measured from them.
  ReadPageSize(plugin);
  const RightAngleLayout layout = RightAngleMarkLayout(RightAngleFrameOf(plugin));
  const _bstr_t assist(plugin.assistLayerName), mark(plugin.markLayerName), extra(plugin.extraLayerName);

  PrepareLayer(app, assist);
  DrawAssistFrame(plugin, layout, assist);
  SetLayerFlags(app, assist, false, false);

  PrepareLayer(app, mark);
  DrawCornerMarks(plugin, layout, mark);
  SetLayerFlags(app, mark, true, false);

  PrepareLayer(app, extra);
  PaintStroke(*CreateLine(app, extra, layout.tick), plugin.markLineWidth, plugin.markColor);
  SetLayerFlags(app, extra, true, false);

  // Finish is only reached when no host call has thrown before it.
  step.Finish();
}

void OnAddMarkRt(CVGAppPlugin& plugin) {
  DrawRightAngleMarks(plugin);
  EnsureCreaseLayer(plugin);
  // The order is marks, then Crease, then Cut.
  EnsureCutLayer(plugin);
}
