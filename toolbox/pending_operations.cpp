// Operations whose work is not built yet: their buttons and list items are there and reach
// them, and they do nothing. Each moves to its own file as it is built.
#include "toolbox/toolbox_operations.h"

void SplitAndRemoveDuplicates(CVGAppPlugin&) {}
void ReconnectCreaseAndCut(CVGAppPlugin&) {}
