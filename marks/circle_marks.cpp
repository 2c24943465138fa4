/*
 * Draws a circle-mark layout on the active page through the shared drawing steps. DrawLayout holds
 * the one sequence. It opens a batch bracket that holds the start layer, refreshes the page size
 * and computes the layout from a MarkFrame of the plugin's settings. It then prepares, draws and
 * flags the Assist, Mark and Extra layers in turn, and finally closes the bracket and touches the
 * start layer. The three public drawers differ only in the geometry function they pass. Layers are
 * looked up by name for every host call.
 */
#include "marks/circle_marks.h"

#include "marks/drawing_steps.h"
#include "marks/mark_geometry.h"
#include "marks/page_text.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

namespace {

const float kSegmentNumberSize = static_cast<float>(Millimetres(150));

MarkFrame MarkFrameOf(const CVGAppPlugin& plugin) {
  return {
      .width = plugin.pageWidth,
      .height = plugin.pageHeight,
      .top = plugin.TOP_BLANK,
      .left = plugin.LEFT_BLANK,
      .right = plugin.RIGHT_BLANK,
      .bottom = plugin.BOTTOM_BLANK,
      .radius = plugin.DIAMETER * 0.5,
      .frameInset = plugin.frameInset,
      .guideGap = plugin.guideGap,
      .marginLeft = plugin.marginLeft,
      .marginRight = plugin.marginRight,
      .segmentLength = plugin.PAGE_SEG_LEN,
  };
}

struct LayerNamesAsText {
  _bstr_t assist;
  _bstr_t mark;
  _bstr_t extra;
};

// The lines are combined with everything on the layer, which PrepareLayer has just emptied, so the
// result is the outline alone as one stroked shape.
void DrawAssistOutline(CVGAppPlugin& plugin, const CircleMarkLayout& layout, const _bstr_t& layer) {
  HostApplication& app = *plugin.application;
  for (const MarkLine& line : layout.assistLines)
    FindPageLayer(app, layer)->CreateLineSegment(line.from.x, line.from.y, line.to.x, line.to.y);
  PaintStroke(*FindPageLayer(app, layer)->GetShapes()->GetAll()->Combine(), plugin.assistLineWidth,
              plugin.assistColor);
}

HostShapePtr CreateBar(HostApplication& app, const _bstr_t& layer, const MarkRectangle& bar) {
  return FindPageLayer(app, layer)->CreateRectangle(bar.left, bar.top, bar.right, bar.bottom, 0, 0, 0, 0);
}

HostShapePtr CreateCircle(HostApplication& app, const _bstr_t& layer, Point2D centre, double radius) {
  return FindPageLayer(app, layer)->CreateEllipse(centre.x, centre.y, radius, radius, 0.0, 360.0, 0);
}

void DrawMarks(CVGAppPlugin& plugin, const CircleMarkLayout& layout, const _bstr_t& layer) {
  HostApplication& app = *plugin.application;
  HostShapePtr upperBar = CreateBar(app, layer, layout.upperBar);
  HostShapePtr lowerBar = CreateBar(app, layer, layout.lowerBar);
  // front() needs at least one circle; DrawLayout returns before drawing when the layout has none.
  HostShapePtr firstCircle = CreateCircle(app, layer, layout.circles.front(), layout.radius);
  // The top-left mark is one shape, so that the mark list reads one centre for it.
  upperBar->AddToSelection();
  lowerBar->AddToSelection();
  firstCircle->AddToSelection();
  PaintSolid(*app.GetActiveSelection()->Combine(), plugin.markColor);
  // The remaining circles stay separate shapes, one per mark.
  for (std::size_t i = 1; i < layout.circles.size(); ++i)
    PaintSolid(*CreateCircle(app, layer, layout.circles[i], layout.radius), plugin.markColor);
}

void WriteSegmentNumbers(CVGAppPlugin& plugin, const CircleMarkLayout& layout, const _bstr_t& layer) {
  for (const SegmentNumber& number : layout.numbers) {
    HostShapePtr text = CreatePageText(*FindPageLayer(*plugin.application, layer), number.anchor.x,
                                       number.anchor.y, number.text.c_str(), kSegmentNumberSize);
    PaintSolid(*text, plugin.markColor);
  }
}

// Every layout takes the same steps; only its geometry differs.
void DrawLayout(CVGAppPlugin& plugin, CircleMarkLayout (*layoutOf)(const MarkFrame&)) {
  HostApplication& app = *plugin.application;
  StartLayerBracket step(app);
  ReadPageSize(plugin);
  const LayerNamesAsText names{plugin.assistLayerName, plugin.markLayerName, plugin.extraLayerName};
  // Built after ReadPageSize, since the frame copies pageWidth and pageHeight; a DIAMETER of 0.2
  // gives a radius of 0.1.
  const CircleMarkLayout layout = layoutOf(MarkFrameOf(plugin));
  if (layout.circles.empty()) {
    // Too many segments to draw: the page stays as it was.
    step.Finish();
    return;
  }

  PrepareLayer(app, names.assist);
  DrawAssistOutline(plugin, layout, names.assist);
  // Flags are set after drawing, which leaves each layer locked; the Assist layer is also kept
  // from printing.
  SetLayerFlags(app, names.assist, false, false);

  PrepareLayer(app, names.mark);
  DrawMarks(plugin, layout, names.mark);
  SetLayerFlags(app, names.mark, true, false);

  PrepareLayer(app, names.extra);
  WriteSegmentNumbers(plugin, layout, names.extra);
  SetLayerFlags(app, names.extra, true, false);

  // TouchLayer runs after the bracket closes, on the start layer that Finish has just made active
  // again.
  step.Finish();
  TouchLayer(*step.startLayer());
}

}  // namespace

void DrawCircleMarks(CVGAppPlugin& plugin) { DrawLayout(plugin, FourPointLayout); }
void DrawHalfCircleMarks(CVGAppPlugin& plugin) { DrawLayout(plugin, TwoPointLayout); }
void DrawSegmentedCircleMarks(CVGAppPlugin& plugin) { DrawLayout(plugin, SegmentedLayout); }
