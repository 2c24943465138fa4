#pragma once
// Moving and deleting files on the machine's drives, with Windows' read-only rule: a file
// without write permission (the read-only attribute) is neither replaced nor deleted.
#include "platform/win32_types.h"

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;

// Renames a file within its drive. An existing target is an error (ERROR_ALREADY_EXISTS)
// unless MOVEFILE_REPLACE_EXISTING is given; a read-only target or a folder is never replaced
// (ERROR_ACCESS_DENIED). The replacement is atomic: the target is the old or the new file.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
// Deletes a file; a folder or a read-only file stays (ERROR_ACCESS_DENIED).
BOOL DeleteFileW(LPCWSTR path);
