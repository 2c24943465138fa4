#pragma once
// The small host queries every command shares. Host failures raise _com_error.
#include <functional>

#include "host/host.h"

class CVGAppPlugin;

// The host has an active document, and that document an active page.
bool HasActivePage(CVGAppPlugin& plugin);
// Stores the active page's size (inches) in pageWidth and pageHeight; no document or page
// raises _com_error(E_POINTER) before anything is stored.
void ReadPageSize(CVGAppPlugin& plugin);
// Walks the active page's layers from the first, each made active in turn (the last stays
// active), and hands each to visit. Page and layers are reached anew from the application for
// each step.
void ForEachPageLayer(HostApplication& application, const std::function<void(const HostLayerPtr&)>& visit);
