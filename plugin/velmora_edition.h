#pragma once
// Velmora, the first edition: bar "Tavro Standard", ten commands, settings in Pirelon.ini.
#include "plugin/edition.h"

const EditionDescription& VelmoraEdition();

// The Add Mark Circle button's face: full or half circle by MARK_POINT_MODE, none otherwise.
const char16_t* MarkCircleBitmap(const CVGAppPlugin& plugin);
