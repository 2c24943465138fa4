#pragma once
// Velmora, the first edition: bar "Tavro Standard", ten commands, settings in Pirelon.ini.
#include "plugin/edition.h"

const EditionDescription& VelmoraEdition();
