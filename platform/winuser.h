#pragma once
// Top-level windows, window messages, screen metrics, icons and message boxes of the machine.
#include "platform/win32_types.h"

inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0xFFFF));

using WNDENUMPROC = BOOL(CALLBACK*)(HWND window, LPARAM param);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNORMAL = 1;
constexpr INT SW_SHOW = 5;

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

inline const LPCWSTR IDI_APPLICATION = MAKEINTRESOURCEW(32512);

// The same number (0xC000-0xFFFF) for the same name in any letter case; 0 for an empty name or
// when the numbers run out.
UINT RegisterWindowMessageW(LPCWSTR name);
// HWND_BROADCAST reaches every top-level window. The post is recorded, not delivered.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls back once per top-level window, in creation order, until the callback returns FALSE.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);
// Copies at most maxCount - 1 units of the title and a NUL; returns the units copied.
int GetWindowTextW(HWND window, LPWSTR text, int maxCount);
BOOL GetWindowRect(HWND window, LPRECT rect);
int GetSystemMetrics(int index);  // 0 for an unknown index
// Icons added to the machine for a module; the system's icons with no module.
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
// Recorded; returns the machine's answer. A null caption shows "Error".
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
