#pragma once
// Closing the machine's kernel handles: process snapshots and mutexes.
#include "platform/wintypes.h"

// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);
