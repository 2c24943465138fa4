#pragma once
// Large sheets fill the heap with hundreds of thousands of fresh pages, and touching each one
// costs the kernel a fault. Where the kernel hands out transparent huge pages on request, glibc
// asks for them only when its start-up setting says so; this restarts the program once with that
// setting (same process, same arguments). Anywhere else it returns and the program goes on as is.
void RestartWithHugePageHeap(char** argv);
