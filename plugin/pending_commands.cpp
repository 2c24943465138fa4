// Commands whose work is not built yet: they are reached through the dispatch (settings
// reloaded first) and do nothing. Each moves to marks/, output/ or toolbox/ as it is built.
#include "plugin/command_handlers.h"

void CreateOutlineByContour(CVGAppPlugin&, double) {}
void CreateOutlineByTrace(CVGAppPlugin&, double) {}
