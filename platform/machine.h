#pragma once
// Control of the simulated Windows machine, for tests and the simulated host. The plug-in code
// never includes this; it sees only the Win32 functions that work on the machine.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/win32_types.h"

namespace machine {

// The folder standing for the drives: "C:\a\b.txt" is "<root>/C/a/b.txt".
// Creates "<root>/C" when missing.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();
// Where the named mutexes keep the files they lock: beside the drives, in no user's folder.
std::filesystem::path NamedObjectsFolder();

// A Windows path to its native path: drive letter in any case, "\" or "/" between names, "." and
// ".." resolved; a relative path counts from the current folder. Null when the path is malformed,
// names no drive inside the machine or climbs above its drive, or when no root is set.
std::optional<std::filesystem::path> ToNative(std::u16string_view windowsPath);
// A native path inside the root to its Windows form ("C:\a\b.txt"); null outside the root.
std::optional<std::u16string> ToWindows(const std::filesystem::path& nativePath);

// Everything below back to its start state: no windows, no records, empty answer queues, screen
// 1920 x 1080, ANSI code page 1252, message box answer IDOK, a file wait limit of 5 seconds.
// Root, registry file and registered message numbers stay (those live as long as the machine
// runs).
void reset();

// Registry, kept in "<root>/registry.txt". Key paths are like "HKEY_CURRENT_USER\SOFTWARE\Tavro".
// Each change is one step against other programs' changes. Returns false when no root is set,
// another program's change held the store past the file wait limit, or the store cannot be
// written; it then stays as it was.
bool SetRegistryValue(std::u16string_view keyPath, std::u16string_view name, DWORD type,
                      const std::vector<BYTE>& data);
// REG_SZ data in UTF-16; without its terminator when terminated is false.
bool SetRegistryString(std::u16string_view keyPath, std::u16string_view name, std::u16string_view text,
                       bool terminated = true);
bool DeleteRegistryKey(std::u16string_view keyPath);

// Top-level windows, enumerated in creation order.
HWND CreateTopLevelWindow(std::u16string_view title, RECT rect = {});
bool DestroyTopLevelWindow(HWND window);

struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
const std::vector<PostedMessage>& PostedMessages();
// The name a message number was registered under (RegisterWindowMessageW); null for others.
std::optional<std::u16string> RegisteredMessageName(UINT message);

void SetSystemMetric(int index, int value);

// Answers for the next save dialogs, in order; an empty queue answers cancel.
void QueueSaveDialogAnswer(std::u16string_view path);
void QueueSaveDialogCancel();
struct SaveDialogRecord {
  DWORD structSize;
  HWND owner;
  std::vector<std::u16string> filter;  // description, pattern, description, pattern, ...
  DWORD filterIndex;
  std::u16string initialFileName;  // the file buffer's text when the dialog opened
  DWORD bufferSize;
  std::optional<std::u16string> initialDir;
  std::optional<std::u16string> title;
  DWORD flags;
  std::optional<std::u16string> defaultExtension;
  std::optional<std::u16string> answer;  // the queued answer the dialog took; null when none was left
  // Why the dialog refused that answer under its flags, as Windows would (the caller then sees a
  // cancel); empty when it took it.
  std::u16string refusal;
};
const std::vector<SaveDialogRecord>& SaveDialogs();

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void SetMessageBoxAnswer(int answer);

struct ShellExecuteRecord {
  HWND owner;
  std::string verb, file, parameters, directory;  // as passed, in the ANSI code page
  INT show;
  std::filesystem::path program;             // the mapped program, empty when it did not map
  std::vector<std::string> arguments;        // split by the Windows rules, in UTF-8
  std::filesystem::path workingDirectory;    // where the program started
  pid_t pid;                                 // 0 when nothing started
  INT_PTR result;
};
const std::vector<ShellExecuteRecord>& ShellExecutes();
// The texts given to OutputDebugStringW, in order.
const std::vector<std::u16string>& DebugOutput();

// Splits a parameter text by the Windows command-line rules (blanks between arguments, quotes
// group, backslashes escape only before a quote, "" inside quotes is a literal quote).
std::vector<std::u16string> SplitArguments(std::u16string_view parameters);
// Programs started by ShellExecuteA find the root in this environment variable,
inline constexpr const char* kRootVariable = "TAVRO_MACHINE_ROOT";
// and the ANSI code page (GetACP, in decimal) in this one.
inline constexpr const char* kCodePageVariable = "TAVRO_ANSI_CODE_PAGE";

// How long a settings or registry call waits for another program's call on the same file, and a
// wait for a mutex at most, before it fails (5 seconds unless a test sets less).
void SetFileWaitLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds FileWaitLimit();

// Process snapshot taken with CreateToolhelp32Snapshot fails while this is set.
void SetProcessSnapshotFails(bool fails);

// Icon resources that LoadIconW finds in a module.
HICON AddIconResource(HINSTANCE module, WORD id);

// How many times the private-profile functions have parsed a settings file since the program
// started (a file is parsed again only when it changed on disk).
std::size_t ProfileParseCount();

}  // namespace machine
