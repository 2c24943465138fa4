#pragma once
// Quenrix, the second edition: bar "Tavro Rt", nine commands, settings in Quenrix.ini.
#include "plugin/edition.h"

const EditionDescription& QuenrixEdition();
