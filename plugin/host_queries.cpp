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
