#pragma once
// Everything plug-in code needs of the host: its automation interfaces and the plug-in contract.
#include "host/interfaces.h"
#include "host/plugin.h"
