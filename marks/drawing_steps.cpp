/*
 * Implements the shared host steps; each reaches the active page again from the application, so it
 * follows whatever document and page are active at that moment.
 */
#include "marks/drawing_steps.h"

#include "plugin/units.h"

namespace {

VARIANT_BOOL HostFlag(bool on) { return on ? 1 : 0; }  // the host's flag setters take 1 for on

}  // namespace

// batchMode_ is declared before startLayer_, so batch mode is already on when the active layer is
// read.
StartLayerBracket::StartLayerBracket(HostApplication& application)
    : batchMode_(application), startLayer_(ActivePage(application)->GetActiveLayer()) {}

void StartLayerBracket::Finish() {
  startLayer_->Activate();
  batchMode_.Finish();
}

// No Activate here, as the start layer may no longer exist.
void StartLayerBracket::FinishOnActiveLayer() { batchMode_.Finish(); }

HostPagePtr ActivePage(HostApplication& application) {
  return application.GetActiveDocument()->GetActivePage();
}

HostLayerPtr FindPageLayer(HostApplication& application, const _bstr_t& name) {
  return ActivePage(application)->GetLayers()->FindLayer(name);
}

void PrepareLayer(HostApplication& application, const _bstr_t& name) {
  HostPagePtr page = ActivePage(application);
  HostLayerPtr layer = page->GetLayers()->FindLayer(name);
  if (!layer) {
    page->CreateLayer(name);  // a new layer is empty; its flags are set after drawing
    return;
  }
  layer->SetEditable(1);
  // Every shape on the layer goes in one Delete of the whole range.
  layer->GetShapes()->GetAll()->Delete();
}

void SetLayerFlags(HostApplication& application, const _bstr_t& name, bool printable, bool editable) {
  // A name with no layer leaves a null pointer, and its first call raises _com_error with
  // E_POINTER.
  HostLayerPtr layer = FindPageLayer(application, name);
  layer->SetPrintable(HostFlag(printable));
  layer->SetEditable(HostFlag(editable));
}

void PaintSolid(HostShape& shape, const CmykColor& color) {
  shape.GetOutline()->SetNoOutline();
  shape.GetFill()->GetColor()->SetCmyk(color.cyan, color.magenta, color.yellow, color.black);
}

void PaintStroke(HostShape& shape, double width, const CmykColor& color) {
  shape.GetOutline()->SetWidth(width);
  shape.GetOutline()->GetColor()->SetCmyk(color.cyan, color.magenta, color.yellow, color.black);
  shape.GetFill()->SetNoFill();
}

void TouchLayer(HostLayer& layer) {
  layer.CreateLineSegment(0, 0, Millimetres(1), Millimetres(1))->Delete();
}
