/*
 * Moves and deletes files on the machine's drives through POSIX calls. Each function first maps
 * its Windows path through MapPathArgument and returns FALSE as soon as a path cannot be mapped.
 * Every failure afterwards sets the last error through Fail, from an errno translated by ErrorOf
 * or from a fixed Win32 code.
 */
#include "platform/winbase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_mode.h"
#include "platform/machine_state.h"
#include "platform/winerror.h"

namespace {

// Only missing paths and over-long names get their own codes; every other errno reads as
// ERROR_ACCESS_DENIED.
DWORD ErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
  }
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  const auto from = machine::detail::MapPathArgument(existing);
  if (!from) return FALSE;
  const auto to = machine::detail::MapPathArgument(target);
  if (!to) return FALSE;
  struct stat st {};
  if (lstat(from->c_str(), &st) != 0) return Fail(ErrorOf(errno));
  // The same stat buffer is refilled here, so the ReadOnlyOrFolder test below looks at the target,
  // not the source. lstat does not follow a link at either path.
  if (lstat(to->c_str(), &st) == 0) {
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (ReadOnlyOrFolder(st)) return Fail(ERROR_ACCESS_DENIED);
  }
  if (std::rename(from->c_str(), to->c_str()) != 0) return Fail(ErrorOf(errno));
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  const auto native = machine::detail::MapPathArgument(path);
  if (!native) return FALSE;
  struct stat st {};
  if (lstat(native->c_str(), &st) != 0) return Fail(ErrorOf(errno));
  if (ReadOnlyOrFolder(st)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(native->c_str()) != 0) return Fail(ErrorOf(errno));
  return TRUE;
}
