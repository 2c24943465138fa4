#include "platform/machine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <system_error>

#include "platform/casefold.h"
#include "platform/machine_state.h"
#include "platform/registry_store.h"
#include "platform/utf8.h"
#include "platform/winerror.h"

namespace machine {
namespace detail {

// A function-local static is built once, on the first call, and lives until the program ends.
State& state() {
  static State s;
  return s;
}

// The pointer points into the windows vector, so a later CreateTopLevelWindow or
// DestroyTopLevelWindow can leave it dangling.
Window* FindWindow(HWND window) {
  for (Window& w : state().windows)
    if (w.handle == window) return &w;
  return nullptr;
}

HANDLE NewHandle() {
  // The atomic += returns the new value, so the first handle is 0x30004 and the next 0x30008, even
  // when threads call at once.
  static std::atomic<std::uintptr_t> next = 0x30000;
  return reinterpret_cast<HANDLE>(next += 4);
}

std::optional<std::filesystem::path> MapPathArgument(LPCWSTR path) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  const std::u16string_view text(path);
  // A path of MAX_PATH - 1 units still passes, since the limit leaves room for the terminator.
  if (text.size() >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
  }
  auto native = ToNative(text);
  // Only an empty path gives ERROR_PATH_NOT_FOUND. Any other refusal from ToNative, including no
  // root set, gives ERROR_INVALID_NAME.
  if (!native) SetLastError(text.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
  return native;
}

}  // namespace detail

using detail::state;

void SetRoot(const std::filesystem::path& root) {
  // Stored absolute and normalized so that ToWindows can compare paths to it with
  // lexically_relative.
  state().root = std::filesystem::absolute(root).lexically_normal();
  std::error_code ec;
  std::filesystem::create_directories(state().root / "C", ec);  // drive C: always exists
}

const std::filesystem::path& Root() { return state().root; }

std::filesystem::path NamedObjectsFolder() { return state().root / "BaseNamedObjects"; }

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Characters Windows refuses in a file or folder name.
bool IsValidName(std::u16string_view name) {
  for (char16_t c : name)
    if (c < 32 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' || c == u'?' || c == u'*')
      return false;
  return true;
}

std::optional<std::u16string> CurrentWindowsFolder() {
  std::error_code ec;
  const auto cwd = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return ToWindows(cwd);
}
}  // namespace

std::optional<std::filesystem::path> ToNative(std::u16string_view windowsPath) {
  // A native path cannot hold a null unit, so a path containing one is refused.
  if (state().root.empty() || windowsPath.empty()) return std::nullopt;
  if (windowsPath.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  std::u16string full;
  if (windowsPath.size() >= 2 && IsDriveLetter(windowsPath[0]) && windowsPath[1] == u':') {
    // "C:name" counts from the drive's own current folder, which this machine does not keep.
    if (windowsPath.size() > 2 && !IsSeparator(windowsPath[2])) return std::nullopt;
    full = windowsPath;
  } else if (IsSeparator(windowsPath[0])) {
    if (windowsPath.size() > 1 && IsSeparator(windowsPath[1])) return std::nullopt;  // network paths
    const auto cwd = CurrentWindowsFolder();
    // A rooted path takes the drive of the current folder. With the current folder at "D:\x",
    // "\a\b" becomes "D:\a\b". When the current folder lies outside the machine, drive C: is used.
    full = (cwd ? cwd->substr(0, 2) : std::u16string(u"C:")) + std::u16string(windowsPath);
  } else {
    const auto cwd = CurrentWindowsFolder();
    if (!cwd) return std::nullopt;
    full = *cwd + u"\\" + std::u16string(windowsPath);
  }

  std::vector<std::u16string_view> names;
  // At this point full always starts with a letter and a colon, so only the part after them is
  // split into names.
  const std::u16string_view rest = std::u16string_view(full).substr(2);
  std::size_t start = 0;
  // The <= lets the last name after the final separator be read. Empty names from doubled or
  // trailing separators are skipped. For example, "\a\..\b" leaves only "b".
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::u16string_view name = rest.substr(start, end - start);
    if (name == u"..") {
      // A ".." with no name left to drop would climb above the drive.
      if (names.empty()) return std::nullopt;
      names.pop_back();
    } else if (!name.empty() && name != u".") {
      if (!IsValidName(name)) return std::nullopt;
      names.push_back(name);
    }
    start = end + 1;
  }

  std::filesystem::path native = state().root;
  // The drive letter, passed through FoldCase, names the drive's folder under the root.
  native /= std::string(1, static_cast<char>(FoldCase(full[0])));
  for (std::u16string_view name : names) {
    const auto utf8 = Utf16ToUtf8(name);
    if (!utf8) return std::nullopt;
    native /= *utf8;
  }
  return native;
}

std::optional<std::u16string> ToWindows(const std::filesystem::path& nativePath) {
  if (state().root.empty()) return std::nullopt;
  const auto rel = std::filesystem::absolute(nativePath).lexically_normal().lexically_relative(state().root);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  auto it = rel.begin();
  const std::string drive = it->string();
  // Only a one-letter folder from A to Z counts as a drive, so "<root>/registry.txt" and the
  // named-objects folder map to null.
  if (drive.size() != 1 || drive[0] < 'A' || drive[0] > 'Z') return std::nullopt;
  std::u16string out(1, static_cast<char16_t>(drive[0]));
  out += u":\\";
  bool first = true;
  for (++it; it != rel.end(); ++it) {
    if (it->empty()) continue;  // a trailing separator
    if (!first) out += u'\\';
    out += Utf8ToUtf16(it->string());
    first = false;
  }
  return out;
}

void reset() {
  detail::State& s = state();
  for (const ShellExecuteRecord& r : s.shellExecutes)
    if (r.pid > 0) waitpid(r.pid, nullptr, WNOHANG);  // reap the finished ones
  s.windows.clear();
  s.posted.clear();
  s.metrics.clear();
  s.saveAnswers.clear();
  s.saveDialogs.clear();
  s.messageBoxes.clear();
  s.debugOutput.clear();
  s.messageBoxAnswer = 1;
  s.shellExecutes.clear();
  s.snapshotFails = false;
  s.fileWaitLimit = LockedFile::kDefaultWait;
  s.icons.clear();
  SetAnsiCodePage(1252);
}

bool SetRegistryValue(std::u16string_view keyPath, std::u16string_view name, DWORD type,
                      const std::vector<BYTE>& data) {
  return registry::Change([&](registry::Store& store) { store.Set(keyPath, name, type, data); });
}

bool SetRegistryString(std::u16string_view keyPath, std::u16string_view name, std::u16string_view text,
                       bool terminated) {
  std::vector<BYTE> data;
  for (char16_t c : text) {
    // Each unit is stored low byte first, so u'A' becomes 0x41, 0x00.
    data.push_back(static_cast<BYTE>(c & 0xFF));
    data.push_back(static_cast<BYTE>(c >> 8));
  }
  if (terminated) data.insert(data.end(), {0, 0});
  return SetRegistryValue(keyPath, name, 1 /* REG_SZ */, data);
}

bool DeleteRegistryKey(std::u16string_view keyPath) {
  return registry::Change([&](registry::Store& store) { store.DeleteKey(keyPath); });
}

HWND CreateTopLevelWindow(std::u16string_view title, RECT rect) {
  detail::State& s = state();
  // Handles step by 2 from 0x10010, so the first window is 0x10012.
  s.nextWindow += 2;
  const HWND handle = reinterpret_cast<HWND>(s.nextWindow);
  s.windows.push_back({handle, std::u16string(title), rect});
  return handle;
}

bool DestroyTopLevelWindow(HWND window) {
  auto& windows = state().windows;
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->handle == window) {
      windows.erase(it);
      return true;
    }
  }
  return false;
}

const std::vector<PostedMessage>& PostedMessages() { return state().posted; }

std::optional<std::u16string> RegisteredMessageName(UINT message) {
  const auto& names = state().messageNames;
  // Numbers below 0xC000, or past the last registered name, give null. For example, 0xC002 is
  // names[2] once three names exist.
  if (message < 0xC000 || message - 0xC000 >= names.size()) return std::nullopt;
  return names[message - 0xC000];
}

// Setting the same index again replaces the earlier value.
void SetSystemMetric(int index, int value) { state().metrics[index] = value; }

void QueueSaveDialogAnswer(std::u16string_view path) { state().saveAnswers.emplace_back(std::u16string(path)); }
// A null entry in the queue stands for a cancel.
void QueueSaveDialogCancel() { state().saveAnswers.emplace_back(std::nullopt); }
const std::vector<SaveDialogRecord>& SaveDialogs() { return state().saveDialogs; }

const std::vector<MessageBoxRecord>& MessageBoxes() { return state().messageBoxes; }
const std::vector<std::u16string>& DebugOutput() { return state().debugOutput; }
void SetMessageBoxAnswer(int answer) { state().messageBoxAnswer = answer; }

const std::vector<ShellExecuteRecord>& ShellExecutes() { return state().shellExecutes; }

void SetProcessSnapshotFails(bool fails) { state().snapshotFails = fails; }

void SetFileWaitLimit(std::chrono::milliseconds limit) { state().fileWaitLimit = limit; }
std::chrono::milliseconds FileWaitLimit() { return state().fileWaitLimit; }

HICON AddIconResource(HINSTANCE module, WORD id) {
  detail::State& s = state();
  // The first icon handle is 0x20014; later ones step by 4.
  s.nextIcon += 4;
  const HICON handle = reinterpret_cast<HICON>(s.nextIcon);
  s.icons.push_back({module, id, handle});
  return handle;
}

}  // namespace machine
