/*
 * Keeps the registry as a tab-separated UTF-8 text file, loaded afresh by every call. Change takes
 * a write lock on the store's path, loads it, runs the caller's edit on the in-memory Store, then
 * writes the whole store into a new file that is renamed over the old one. Key and name lookups
 * ignore case. A key counts as existing when it or anything beneath it is stored.
 */
#include "platform/registry_store.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/casefold.h"
#include "platform/hex_digit.h"
#include "platform/locked_file.h"
#include "platform/machine.h"
#include "platform/replacement_file.h"
#include "platform/utf8.h"

namespace registry {
namespace {
// One line per entry, fields split by tabs, text in UTF-8:
//   K <tab> key
//   V <tab> key <tab> name <tab> type <tab> data as hex
std::filesystem::path StorePath() { return machine::Root() / "registry.txt"; }

// Only a strict descendant matches: "A\\B" is under "A", but "AB" and "A" itself are not.
bool IsUnder(std::u16string_view key, std::u16string_view parent) {
  return key.size() > parent.size() && key[parent.size()] == u'\\' &&
         EqualNoCase(key.substr(0, parent.size()), parent);
}

// A tab, CR or LF would split a field or a line when the store is read back.
bool Storable(std::u16string_view text) {
  return text.find_first_of(u"\t\r\n") == std::u16string_view::npos;
}

// Always returns at least one field: "a\t" gives {"a", ""} and an empty line gives {""}, which
// Load skips.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// An odd length or any non-hex digit rejects the whole field; "" gives empty data and "0aff" gives
// {0x0a, 0xff}.
std::optional<std::vector<BYTE>> ParseHex(const std::string& hex) {
  if (hex.size() % 2) return std::nullopt;
  std::vector<BYTE> out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return out;
}
}  // namespace

// A key held only implicitly, through a subkey or a value below it, still counts as existing.
bool Store::KeyExists(std::u16string_view key) const {
  for (const auto& k : keys)
    if (EqualNoCase(k, key) || IsUnder(k, key)) return true;
  for (const auto& v : values)
    if (EqualNoCase(v.key, key) || IsUnder(v.key, key)) return true;
  return false;
}

const Value* Store::Find(std::u16string_view key, std::u16string_view name) const {
  for (const auto& v : values)
    if (EqualNoCase(v.key, key) && EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

// A match is updated in place and keeps its stored spelling of key and name; otherwise the value
// is appended.
void Store::Set(std::u16string_view key, std::u16string_view name, DWORD type, const std::vector<BYTE>& data) {
  for (auto& v : values) {
    if (EqualNoCase(v.key, key) && EqualNoCase(v.name, name)) {
      v.type = type;
      v.data = data;
      return;
    }
  }
  values.push_back({std::u16string(key), std::u16string(name), type, data});
}

// Removes the key's whole subtree from both lists, matched without regard to case.
void Store::DeleteKey(std::u16string_view key) {
  std::erase_if(keys, [&](const std::u16string& k) { return EqualNoCase(k, key) || IsUnder(k, key); });
  std::erase_if(values, [&](const Value& v) { return EqualNoCase(v.key, key) || IsUnder(v.key, key); });
}

std::optional<Store> Load() {
  if (machine::Root().empty()) return std::nullopt;
  Store store;
  std::ifstream in(StorePath(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const auto f = SplitTabs(line);
    if (f.size() == 2 && f[0] == "K") {
      store.keys.push_back(Utf8ToUtf16(f[1]));
    } else if (f.size() == 5 && f[0] == "V") {
      const auto data = ParseHex(f[4]);
      char* end = nullptr;
      // strtoul leaves end at the start for "", so both the empty check and *end are needed to
      // reject "", "12x" and the like.
      const unsigned long type = std::strtoul(f[3].c_str(), &end, 10);
      if (!data || f[3].empty() || *end) continue;
      store.values.push_back({Utf8ToUtf16(f[1]), Utf8ToUtf16(f[2]), static_cast<DWORD>(type), *data});
    }
  }
  return store;
}

namespace {
// A whole new file in the old one's place, so that no reader finds it missing or cut short.
bool Save(const Store& store) {
  // Everything is serialized before the replacement file exists, so a refused key or name leaves
  // the old store untouched.
  std::ostringstream out;
  static const char kHex[] = "0123456789abcdef";
  for (const auto& k : store.keys) {
    const auto key = Utf16ToUtf8(k);
    if (!key || !Storable(k)) return false;
    out << "K\t" << *key << '\n';
  }
  for (const auto& v : store.values) {
    const auto key = Utf16ToUtf8(v.key);
    const auto name = Utf16ToUtf8(v.name);
    if (!key || !name || !Storable(v.key) || !Storable(v.name)) return false;
    out << "V\t" << *key << '\t' << *name << '\t' << v.type << '\t';
    for (BYTE b : v.data) out << kHex[b >> 4] << kHex[b & 15];
    out << '\n';
  }
  try {
    const std::string text = out.str();
    // A failed Write or Sync is kept and thrown by Commit; the temporary file is then unlinked
    // when it goes out of scope.
    ReplacementFile file(StorePath());
    file.Write(text.data(), text.size());
    file.Sync();
    file.Commit();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}
}  // namespace

bool Change(const std::function<void(Store&)>& change) {
  if (machine::Root().empty()) return false;
  // Locked on the store itself: a change that waited for this one opens the store it put in place.
  const LockedFile held(StorePath(), LockedFile::Access::Write, true, machine::FileWaitLimit());
  if (!held.ok()) return false;
  auto store = Load();
  if (!store) return false;
  change(*store);
  return Save(*store);
}

}  // namespace registry
