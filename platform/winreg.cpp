/*
 * Opens registry keys and reads their values from the store that registry::Load returns. An open
 * handle is an entry in OpenKeys that maps the handle to its full key path. KeyPath resolves both
 * those entries and the four predefined roots, so every call first turns its handle into a path,
 * or fails with ERROR_INVALID_HANDLE.
 */
#include "platform/winreg.h"

#include <cstring>
#include <map>
#include <string>

#include "platform/registry_store.h"
#include "platform/winerror.h"

namespace {
// Handles from RegOpenKeyExW, mapped to backslash-joined paths such as
// "HKEY_CURRENT_USER\Software". An entry lives until RegCloseKey erases it.
std::map<HKEY, std::u16string>& OpenKeys() {
  static std::map<HKEY, std::u16string> keys;
  return keys;
}

std::optional<std::u16string> KeyPath(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return u"HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return u"HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE";
  if (key == HKEY_USERS) return u"HKEY_USERS";
  const auto it = OpenKeys().find(key);
  if (it == OpenKeys().end()) return std::nullopt;
  return it->second;
}

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }
}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  auto path = KeyPath(key);
  if (!path) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  if (subKey && *subKey) {
    std::u16string_view sub(subKey);
    // A leading backslash is never found, while trailing backslashes are trimmed. So "Software\\"
    // opens the same key as "Software".
    if (sub.front() == u'\\') return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    while (!sub.empty() && sub.back() == u'\\') sub.remove_suffix(1);
    *path += u'\\';
    *path += sub;
  }
  const auto store = registry::Load();
  if (!store || !store->KeyExists(*path)) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  // Each open takes a new value from this counter, four apart. Opening the same key twice
  // therefore yields two distinct handles, each of which must be closed.
  static std::uintptr_t next = 0x40000;
  next += 4;
  const HKEY handle = reinterpret_cast<HKEY>(next);
  OpenKeys()[handle] = *path;
  *result = handle;
  return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
  // A buffer is useless without a size to check it against. A null size with a null buffer is
  // still allowed, to ask for the type alone.
  if (reserved || (data && !dataSize)) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  const auto path = KeyPath(key);
  if (!path) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  const auto store = registry::Load();
  if (!store) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const registry::Value* value = store->Find(*path, valueName ? valueName : u"");
  if (!value) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);

  std::vector<BYTE> bytes = value->data;
  if (IsStringType(value->type)) {
    // For example, a string stored as the five bytes 'a',0,'b',0,'c' is first padded to six. Its
    // last two bytes are 'c',0, not both zero, so two more zeros follow and the reported size is
    // 8.
    if (bytes.size() % 2) bytes.push_back(0);
    const bool terminated = bytes.size() >= 2 && bytes[bytes.size() - 1] == 0 && bytes[bytes.size() - 2] == 0;
    if (!terminated) bytes.insert(bytes.end(), {0, 0});
  }
  if (type) *type = value->type;
  if (!dataSize) return static_cast<LSTATUS>(ERROR_SUCCESS);
  const DWORD available = *dataSize;
  *dataSize = static_cast<DWORD>(bytes.size());
  // A null buffer asks only for the size, which has been written above.
  if (!data) return static_cast<LSTATUS>(ERROR_SUCCESS);
  if (bytes.size() > available) return static_cast<LSTATUS>(ERROR_MORE_DATA);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return static_cast<LSTATUS>(ERROR_SUCCESS);
}

LSTATUS RegCloseKey(HKEY key) {
  // A predefined root is known to KeyPath but has no entry in OpenKeys; closing it succeeds and
  // changes nothing.
  if (KeyPath(key) && OpenKeys().count(key) == 0) return static_cast<LSTATUS>(ERROR_SUCCESS);  // predefined
  return OpenKeys().erase(key) ? static_cast<LSTATUS>(ERROR_SUCCESS) : static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}
