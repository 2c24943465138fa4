#pragma once
// Publishing the active document as PDF, and Set Print Out: the print flags of the plug-in's
// layers from the edition's tables, the one fixed set of PDF settings, then the host's publish.
// Host failures raise _com_error; nothing is restored afterwards.
#include <string_view>

#include "plugin/edition.h"

class CVGAppPlugin;

// Applies the table's flags to the named layers of the active page, row by row, each layer
// looked up once to see that it is there and once more to set its flag.
void ApplyLayerPrintStates(CVGAppPlugin& plugin, const LayerPrintTable& table);
// Puts the 54 fixed PDF settings into the active document, each through a freshly fetched
// settings object; a failing put of option 42 is passed over, any other ends the routine.
void ApplyPdfOptions(CVGAppPlugin& plugin);
// The edition's publish flags, the PDF settings, then the active document to path as PDF.
void PublishPdf(CVGAppPlugin& plugin, std::u16string_view path);

// Handler of Set Print Out: the edition's print-out flags on an active page; nothing without one.
void OnSetPrintOut(CVGAppPlugin& plugin);
