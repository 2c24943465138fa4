#pragma once
// The registry's store: the file "<root>/registry.txt", read afresh by every registry call so
// that every process on the machine sees the same registry. A change writes a whole new store
// that takes the old one's place by a rename: a reader finds the old store or the new one, never
// none or one cut short. One change's load, change and save is one step against every other.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace registry {

struct Value {
  std::u16string key;   // full path, "HKEY_CURRENT_USER\SOFTWARE\..."
  std::u16string name;  // empty for the key's default value
  DWORD type;
  std::vector<BYTE> data;
};

struct Store {
  std::vector<std::u16string> keys;  // keys created without values
  std::vector<Value> values;

  bool KeyExists(std::u16string_view key) const;
  const Value* Find(std::u16string_view key, std::u16string_view name) const;
  void Set(std::u16string_view key, std::u16string_view name, DWORD type, const std::vector<BYTE>& data);
  void DeleteKey(std::u16string_view key);
};

// Null when no root is set; an empty store when the file is missing. Malformed lines are skipped.
std::optional<Store> Load();
// Loads the store, changes it and puts it back. False when no root is set, another change held
// the store past the machine's wait limit, or the changed store cannot be written (a key or name
// holding a tab or line break, a full disk); the store then stays as it was.
bool Change(const std::function<void(Store&)>& change);

}  // namespace registry
