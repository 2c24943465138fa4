#pragma once
// The Cut layer the outlines go on (Create Outline, the Vavez Ivavazu's Generate), reached anew by
// name for every outline.
#include "host/host.h"

class CVGAppPlugin;

// Found: made editable; missing: created. Then made not printable.
void PrepareCutLayer(CVGAppPlugin& plugin);
// The same for the layer of that name (narrow, in the ANSI code page).
void PrepareNonPrintingLayer(CVGAppPlugin& plugin, const char* name);
// Null when the page has no cut layer.
HostLayerPtr FindCutLayer(CVGAppPlugin& plugin);
