/*
 * Answers existence questions by starting a FindFirstFileW search on the path, closing it at once,
 * and reading the attributes of the first entry found.
 */
#include "plugin/file_system.h"

#include <optional>

#include "platform/fileapi.h"

namespace {

// The attributes of what exists at the path, or nothing.
std::optional<DWORD> AttributesAt(LPCWSTR path) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path, &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  return found.dwFileAttributes;
}

}  // namespace

bool PathExists(LPCWSTR path) { return AttributesAt(path).has_value(); }

bool FolderExists(LPCWSTR path) {
  const auto attributes = AttributesAt(path);
  return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
