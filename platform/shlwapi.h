#pragma once
// The shell's path helpers, in place on UTF-16 buffers. They only ever shorten a path.
#include "platform/wintypes.h"

// Drops the extension: the last "." of the last component (after the last backslash) and what
// follows it, unless a blank follows that dot ("job 1.5 final" has no extension).
void PathRemoveExtensionW(LPWSTR path);
// Drops the last component and its backslash ("C:\a.txt" keeps "C:\", "\\server" keeps "\\"); a
// path without a backslash becomes empty. TRUE when something was removed.
BOOL PathRemoveFileSpecW(LPWSTR path);
// The text after the last backslash (a trailing backslash does not count); the path itself when
// it has none.
LPWSTR PathFindFileNameW(LPCWSTR path);
