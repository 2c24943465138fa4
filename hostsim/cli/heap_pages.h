#pragma once
// The heap of a run on a large document, on transparent huge pages where the kernel gives them
// on request. Fresh memory costs a big sheet more than its work: a huge page is one fault instead
// of 512, and the address caches miss far less. The heap grows once, ahead of the document, by
// about what the run will use, and that range is asked for huge pages. Only this process's own
// heap changes: no setting reaches the programs it starts.
#include <cstddef>

namespace hostsim_cli {

// About `bytes` of heap; small runs are left as they are.
void GrowHeapOnHugePages(std::size_t bytes);

}  // namespace hostsim_cli
