#include "marks/qr_job_code.h"

#include <string>
#include <string_view>

#include "marks/drawing_steps.h"
#include "marks/job_counter.h"
#include "marks/page_text.h"
#include "marks/qr_code_geometry.h"
#include "marks/qr_symbol.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr double kTurn = 180.0;

bool BearsPrefix(HostLayer& layer, std::string_view prefix) {
  return AnsiFromWide(layer.GetName().c_str()).starts_with(prefix);
}

// Every layer of the active page whose name begins with the prefix goes. The next layer is taken
// before a layer is deleted, so none is passed over whichever layer the host activates after a
// delete; the count read first bounds the walk, and the last layer is asked for no next one.
void RemoveJobLayers(HostApplication& app, std::string_view prefix) {
  const HostLayersPtr layers = ActivePage(app)->GetLayers();
  const LONG count = layers->GetCount();
  HostLayerPtr layer = layers->GetFirstLayer();
  for (LONG i = 0; i < count && layer; ++i) {
    HostLayerPtr next = i + 1 < count ? layer->GetNextLayer(1) : nullptr;
    if (BearsPrefix(*layer, prefix)) layer->Delete();
    layer = std::move(next);
  }
}

HostLayerPtr ActiveLayer(HostApplication& app) { return ActivePage(app)->GetActiveLayer(); }

// Each module is its own shape on the active layer, fetched anew for each.
void DrawCode(CVGAppPlugin& plugin, const QRSymbol& symbol, const QRCodePlace& place, double size) {
  HostApplication& app = *plugin.application;
  for (const MarkRectangle& square : QRModuleSquares(symbol, place.corner, size)) {
    HostShapePtr module = ActiveLayer(app)->CreateRectangle(square.left, square.top, square.right, square.bottom,
                                                            0, 0, 0, 0);
    PaintSolid(*module, plugin.markColor);
  }
}

HostShapePtr PlaceLabel(CVGAppPlugin& plugin, const std::string& number, const QRCodePlace& place, float size) {
  return CreatePageText(*ActiveLayer(*plugin.application), place.label.x, place.label.y, number.c_str(), size);
}

void DrawJobCode(CVGAppPlugin& plugin, bool withSecondCode) {
  if (!plugin.edition.qrCodeGeometry) return;  // an edition without a job code
  HostApplication& app = *plugin.application;
  StartLayerBracket step(app);
  const std::optional<std::string> number = AdvanceJobCounter(plugin.edition);
  if (!number) return;  // leaving the bracket switches batch mode off
  const QRSymbol symbol(*number);
  if (!symbol) return;

  const std::string_view prefix(plugin.qrLabelPrefix);
  // An old job layer that was active goes with the others; the step then ends on the new job
  // layer, which is active once made.
  const bool startLayerGoes = step.startLayer() && BearsPrefix(*step.startLayer(), prefix);
  RemoveJobLayers(app, prefix);
  ActivePage(app)->CreateLayer(_bstr_t((std::string(prefix) + *number).c_str()));
  ReadPageSize(plugin);

  const QRCodeGeometry geometry = plugin.edition.qrCodeGeometry(plugin);
  DrawCode(plugin, symbol, geometry.first, geometry.size);
  PlaceLabel(plugin, *number, geometry.first, geometry.labelSize);
  if (withSecondCode && geometry.second) {
    DrawCode(plugin, symbol, *geometry.second, geometry.size);
    PlaceLabel(plugin, *number, *geometry.second, geometry.labelSize)->Rotate(kTurn);
  }
  ActiveLayer(app)->SetEditable(0);

  const bool touch = plugin.edition.drawingTouchesStartLayer;
  if (startLayerGoes) {
    step.FinishOnActiveLayer();
    if (touch) TouchLayer(*ActiveLayer(app));
    return;
  }
  step.Finish();
  if (touch) TouchLayer(*step.startLayer());
}

}  // namespace

void DrawQRCode(CVGAppPlugin& plugin) { DrawJobCode(plugin, false); }
void DrawQRCodeDiagonal(CVGAppPlugin& plugin) { DrawJobCode(plugin, true); }
