#pragma once
// The small host queries every command shares. Host failures raise _com_error.

class CVGAppPlugin;

// The host has an active document, and that document an active page.
bool HasActivePage(CVGAppPlugin& plugin);
// Stores the active page's size (inches) in pageWidth and pageHeight; no document or page
// raises _com_error(E_POINTER) before anything is stored.
void ReadPageSize(CVGAppPlugin& plugin);
