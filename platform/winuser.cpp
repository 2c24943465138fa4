/*
 * Top-level window, message, metric, icon and message-box calls, all working on the shared state
 * that state() returns. A posted message and a message box are recorded in that state, not
 * delivered or shown. Window handles are checked through FindWindow, and each failure sets the
 * last error for GetLastError.
 */
#include "platform/winuser.h"

#include "platform/casefold.h"
#include "platform/machine_state.h"
#include "platform/terminated_copy.h"
#include "platform/winerror.h"

using machine::detail::state;

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& names = state().messageNames;
  // A name registered earlier in any letter case gets its old number back. For example, "Ping" and
  // then "PING" both give 0xC000 when "Ping" came first.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (EqualNoCase(names[i], name)) return static_cast<UINT>(0xC000 + i);
  // Numbers run from 0xC000 to 0xFFFF, so at most 0x4000 distinct names fit; the next new name
  // gets 0.
  if (names.size() > 0xFFFF - 0xC000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  names.emplace_back(name);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The broadcast handle skips the lookup and is recorded once, as itself, not once per window.
  if (window != HWND_BROADCAST && !machine::detail::FindWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state().posted.push_back({window, message, wParam, lParam});
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
  if (!callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The list as it was at the call: the callback may create or destroy windows.
  std::vector<HWND> handles;
  for (const auto& w : state().windows) handles.push_back(w.handle);
  for (HWND h : handles)
    if (machine::detail::FindWindow(h) && !callback(h, param)) break;
  return TRUE;
}

int GetWindowTextW(HWND window, LPWSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  const auto* w = machine::detail::FindWindow(window);
  if (!w) {
    text[0] = 0;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return static_cast<int>(CopyTerminated(w->title, text, static_cast<std::size_t>(maxCount)));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  const auto* w = machine::detail::FindWindow(window);
  if (!w || !rect) {
    // A known window with a null rectangle is a parameter error, and an unknown window is a handle
    // error.
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = w->rect;
  return TRUE;
}

int GetSystemMetrics(int index) {
  const auto& metrics = state().metrics;
  // Metrics set on the machine win over the built-in screen size.
  if (const auto it = metrics.find(index); it != metrics.end()) return it->second;
  switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    default: return 0;
  }
}

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) {  // icons are known by number only on this machine
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  // The application icon (IDI_APPLICATION) with no module always yields this fixed handle, without
  // looking in the icon list.
  if (!module && id == 32512) return reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0x10003));
  for (const auto& icon : state().icons)
    if (icon.module == module && icon.id == id) return icon.handle;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  state().messageBoxes.push_back({owner, text ? text : u"", caption ? caption : u"Error", type});
  return state().messageBoxAnswer;
}
