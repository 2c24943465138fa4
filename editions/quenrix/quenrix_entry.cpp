// Quenrix.cpg's one export.
#include "editions/quenrix/quenrix_edition.h"
#include "plugin/vgapp_plugin.h"

// Exported for the host; passes the Quenrix table and the host's out-pointer to AttachPluginFor
// and returns its result unchanged.
extern "C" __attribute__((visibility("default"))) LONG AttachPlugin(VGCore::IVGAppPlugin** plugin) {
  return AttachPluginFor(QuenrixEdition(), plugin);
}
