/*
 * Readies and finds non-printing layers on the active page, reaching each layer anew by name.
 */
#include "marks/cut_layer.h"

#include "marks/drawing_steps.h"
#include "plugin/vgapp_plugin.h"

void PrepareCutLayer(CVGAppPlugin& plugin) { PrepareNonPrintingLayer(plugin, plugin.cutLayerName); }

void PrepareNonPrintingLayer(CVGAppPlugin& plugin, const char* layerName) {
  HostApplication& app = *plugin.application;
  const _bstr_t name(layerName);
  if (FindPageLayer(app, name))
    FindPageLayer(app, name)->SetEditable(1);
  else
    ActivePage(app)->CreateLayer(name);
  // This applies to a found layer and to a freshly created one alike.
  FindPageLayer(app, name)->SetPrintable(0);
}

HostLayerPtr FindCutLayer(CVGAppPlugin& plugin) {
  return FindPageLayer(*plugin.application, _bstr_t(plugin.cutLayerName));
}
