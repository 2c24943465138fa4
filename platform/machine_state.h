#pragma once
// The simulated machine's state, shared by the Win32 stand-ins (not for plug-in code).
#include <map>

#include "platform/locked_file.h"

#include "platform/machine.h"

namespace machine::detail {

struct Window {
  HWND handle;
  std::u16string title;
  RECT rect;
};

struct Icon {
  HINSTANCE module;
  WORD id;
  HICON handle;
};

struct State {
  std::filesystem::path root;
  std::vector<Window> windows;
  std::uintptr_t nextWindow = 0x10010;
  std::vector<PostedMessage> posted;
  std::map<int, int> metrics;
  std::vector<std::optional<std::u16string>> saveAnswers;  // null = cancel
  std::vector<SaveDialogRecord> saveDialogs;
  std::vector<MessageBoxRecord> messageBoxes;
  int messageBoxAnswer = 1;
  std::vector<ShellExecuteRecord> shellExecutes;
  std::vector<std::u16string> debugOutput;
  bool snapshotFails = false;
  std::chrono::milliseconds fileWaitLimit = LockedFile::kDefaultWait;
  std::vector<Icon> icons;
  std::uintptr_t nextIcon = 0x20010;
  std::vector<std::u16string> messageNames;  // index i is message 0xC000 + i
};

State& state();
Window* FindWindow(HWND window);

// A fresh value for a kernel-style handle (find search, snapshot, mutex), from any thread.
HANDLE NewHandle();
// CloseHandle's work for each kind of handle: false when the handle is not one of that kind.
bool CloseSnapshot(HANDLE handle);
bool CloseMutex(HANDLE handle);

// A Windows path given to a "W" function: refused (last error set) when longer than MAX_PATH - 1
// units, malformed or outside the machine.
std::optional<std::filesystem::path> MapPathArgument(LPCWSTR path);

}  // namespace machine::detail
