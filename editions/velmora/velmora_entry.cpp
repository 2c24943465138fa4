// Velmora.cpg's one export.
#include "editions/velmora/velmora_edition.h"
#include "plugin/vgapp_plugin.h"

// Passes Velmora's edition to AttachPluginFor and returns its status to the host unchanged.
extern "C" __attribute__((visibility("default"))) LONG AttachPlugin(VGCore::IVGAppPlugin** plugin) {
  return AttachPluginFor(VelmoraEdition(), plugin);
}
