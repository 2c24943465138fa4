#pragma once
// The one form in which the plug-in places a text on a page: language 2052, the font "Consolas",
// the size in single precision, every further value 0.
#include "host/host.h"

// `text` is narrow text in the ANSI code page; (x, y) the anchor in inches.
HostShapePtr CreatePageText(HostLayer& layer, double x, double y, const char* text, float size);
