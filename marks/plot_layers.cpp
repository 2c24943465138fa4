/*
 * Both calls run one step under a start-layer bracket: create the named layer on the active page
 * when missing, else make it editable, then make it not print.
 */
#include "marks/plot_layers.h"

#include "marks/drawing_steps.h"
#include "plugin/vgapp_plugin.h"

namespace {

void EnsurePlotLayer(CVGAppPlugin& plugin, const char* layerName) {
  HostApplication& app = *plugin.application;
  StartLayerBracket step(app);
  const _bstr_t name(layerName);
  HostPagePtr page = ActivePage(app);
  if (!page->GetLayers()->FindLayer(name))
    page->CreateLayer(name);
  else
    FindPageLayer(app, name)->SetEditable(1);
  // Looked up by name again, so a newly created layer is reached as well.
  FindPageLayer(app, name)->SetPrintable(0);
  step.Finish();
}

}  // namespace

void EnsureCreaseLayer(CVGAppPlugin& plugin) { EnsurePlotLayer(plugin, plugin.creaseLayerName); }
void EnsureCutLayer(CVGAppPlugin& plugin) { EnsurePlotLayer(plugin, plugin.cutLayerName); }
