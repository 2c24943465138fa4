/*
 * Implements Win32 folder and find calls on the host file system: each path is mapped through
 * machine::detail::MapPathArgument, the POSIX call runs on the result, and errno is turned into a
 * Win32 error. FindFirstFileW describes the single path it is given through stat, and its handle
 * is tracked in a set only so that FindClose can accept it.
 */
#include "platform/fileapi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/file_mode.h"
#include "platform/machine_state.h"
#include "platform/terminated_copy.h"
#include "platform/utf8.h"
#include "platform/winerror.h"

namespace {
std::set<HANDLE>& FindHandles() {
  static std::set<HANDLE> handles;
  return handles;
}

// ENOENT maps to ERROR_PATH_NOT_FOUND here, so callers that want ERROR_FILE_NOT_FOUND check ENOENT
// first; any errno not listed maps to ERROR_ACCESS_DENIED.
DWORD ErrorOf(int error) {
  switch (error) {
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Seconds since 1970 to 100 ns units since 1601.
FILETIME ToFileTime(const timespec& t) {
  // At tv_sec 0 and tv_nsec 250 this gives 116444736000000002 ticks.
  const auto ticks = static_cast<std::uint64_t>(t.tv_sec + 11644473600LL) * 10000000u +
                     static_cast<std::uint64_t>(t.tv_nsec / 100);
  // Returned as the low DWORD, then the high DWORD.
  return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}
}  // namespace

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  const auto native = machine::detail::MapPathArgument(path);
  // When the path cannot be mapped, the failure is returned without an error being set here.
  if (!native) return FALSE;
  if (mkdir(native->c_str(), 0777) != 0) {
    SetLastError(ErrorOf(errno));
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR path, LPWIN32_FIND_DATAW data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  *data = WIN32_FIND_DATAW{};
  const auto native = machine::detail::MapPathArgument(path);
  if (!native) return INVALID_HANDLE_VALUE;
  const std::u16string_view text(path);
  // Windows finds nothing for a path ending in a separator; wildcards are not offered here.
  if (text.back() == u'\\' || text.back() == u'/' || text.find_first_of(u"*?") != std::u16string_view::npos) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  if (stat(native->c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorOf(errno));
    return INVALID_HANDLE_VALUE;
  }
  // Anything that is not a folder is reported as an archive, and as read-only as well when no
  // write bit is set.
  data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnlyMode(st.st_mode)) data->dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  data->ftCreationTime = ToFileTime(st.st_ctim);
  data->ftLastAccessTime = ToFileTime(st.st_atim);
  data->ftLastWriteTime = ToFileTime(st.st_mtim);
  // Folders keep a size of 0.
  if (!S_ISDIR(st.st_mode)) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  // The name is the last part of the native path, converted from UTF-8.
  const std::u16string name = Utf8ToUtf16(native->filename().string());
  CopyTerminated(name, data->cFileName, MAX_PATH);  // native names fit: at most 255 bytes
  // The handle carries no search state; it is recorded so that FindClose accepts it exactly once.
  const HANDLE handle = machine::detail::NewHandle();
  FindHandles().insert(handle);
  return handle;
}

BOOL FindClose(HANDLE find) {
  if (FindHandles().erase(find) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  const auto native = machine::detail::MapPathArgument(path);
  if (!native) return FALSE;
  // This changes the working directory of the whole process.
  if (chdir(native->c_str()) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorOf(errno));
    return FALSE;
  }
  return TRUE;
}
