#pragma once
// Small questions about the file system, asked through the Win32 file functions.
#include "platform/wintypes.h"

// Something exists at the path (a file or a folder).
bool PathExists(LPCWSTR path);
// A folder exists at the path (not a file of that name).
bool FolderExists(LPCWSTR path);
