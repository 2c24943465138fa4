/*
 * Reads the host's active document, page and layers, fetching each object anew from the
 * application for every call.
 */
#include "plugin/host_queries.h"

#include "plugin/vgapp_plugin.h"

bool HasActivePage(CVGAppPlugin& plugin) {
  HostDocumentPtr document = plugin.application->GetActiveDocument();
  if (!document) return false;
  return document->GetActivePage() != nullptr;
}

void ReadPageSize(CVGAppPlugin& plugin) {
  plugin.application->GetActiveDocument()->GetActivePage()->GetSize(plugin.pageWidth, plugin.pageHeight);
}

void ForEachPageLayer(HostApplication& application, const std::function<void(const HostLayerPtr&)>& visit) {
  const auto page = [&application] { return application.GetActiveDocument()->GetActivePage(); };
  // The count is taken once, before the walk. With 3 layers: the first is activated and visited,
  // then the second is activated from it and visited, then the third; no step follows the last.
  const LONG count = page()->GetLayers()->GetCount();
  page()->GetLayers()->GetFirstLayer()->Activate();
  for (LONG i = 1; i <= count; ++i) {
    const HostLayerPtr layer = page()->GetActiveLayer();
    visit(layer);
    if (i < count) layer->GetNextLayer(1)->Activate();
  }
}
