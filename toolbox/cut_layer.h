#pragma once
// The cut layer the Generate outlines go on, reached anew by name for every outline; it is not
// made the active layer.
#include "host/host.h"

class CVGAppPlugin;

// Found: made editable; missing: created. Then made not printable.
void PrepareCutLayer(CVGAppPlugin& plugin);
// Null when the page has no cut layer.
HostLayerPtr FindCutLayer(CVGAppPlugin& plugin);
