/*
 * Simulates the Win32 window calls for dialogs and their controls on a single process-wide list of
 * WindowData records. CreateDialogWindow makes a top-level window through machine for the dialog
 * and adds one record for each template control, and DestroyDialogWindow removes them together.
 * SendMessageW routes each message to the record's bound object when there is one, and otherwise
 * to DefaultProc, which picks edit, combo, button or dialog behaviour by kind. A shared focus
 * handle and a creation-fails flag are static state; EnableWindow, ShowWindow, GetDlgItem and the
 * rest read and change the same records.
 */
#include <algorithm>

#include "platform/afxwin.h"
#include "platform/dialog_state.h"
#include "platform/machine_state.h"
#include "platform/winerror.h"
#include "platform/winuser.h"

namespace dialog_detail {

namespace {
// Owns every record in creation order, with a dialog placed before its controls; the raw pointers
// that Find and ControlsOf return stay valid until DestroyDialogWindow erases them.
std::vector<std::unique_ptr<WindowData>>& Windows() {
  static std::vector<std::unique_ptr<WindowData>> windows;
  return windows;
}

// Child handles come from their own counter, stepping by 2: the first is 0x70002, then 0x70004.
HWND NewChildHandle() {
  static std::uintptr_t next = 0x70000;
  next += 2;
  return reinterpret_cast<HWND>(next);
}

// The selection runs from anchor to caret in either direction; anchor 5 with caret 2 is the range
// [2, 5).
DWORD SelectionStart(const WindowData& w) { return std::min(w.anchor, w.caret); }
DWORD SelectionEnd(const WindowData& w) { return std::max(w.anchor, w.caret); }
DWORD Length(const WindowData& w) { return static_cast<DWORD>(w.text.size()); }

// For text "abcdef" with anchor 1, caret 4 and with "X", the text becomes "aXef" and the selection
// collapses to 2.
void ReplaceSelection(WindowData& w, std::u16string_view with) {
  const DWORD start = SelectionStart(w);
  w.text.replace(start, SelectionEnd(w) - start, with);
  w.anchor = w.caret = start + static_cast<DWORD>(with.size());
}

LRESULT EditProc(WindowData& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      const auto ch = static_cast<char16_t>(wParam);
      // With no selection, Backspace widens it to the character before the caret so that
      // ReplaceSelection deletes it; at caret 0 nothing changes.
      if (ch == VK_BACK) {
        if (w.anchor == w.caret && w.caret > 0) w.anchor = w.caret - 1;
        ReplaceSelection(w, u"");
      } else if (ch >= 0x20) {
        ReplaceSelection(w, std::u16string_view(&ch, 1));
      }
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: w.caret = w.caret > 0 ? w.caret - 1 : 0; break;
        case VK_RIGHT: w.caret = std::min(w.caret + 1, Length(w)); break;
        case VK_HOME: w.caret = 0; break;
        case VK_END: w.caret = Length(w); break;
        // Only the four movement keys act, and each collapses the selection onto the caret, since
        // Shift is not considered.
        default: return 0;
      }
      w.anchor = w.caret;
      return 0;
    case WM_SETTEXT:
      w.text = reinterpret_cast<LPCWSTR>(lParam);
      // New text puts the caret at the start with no selection.
      w.anchor = w.caret = 0;
      return TRUE;
    case EM_GETSEL: {
      const DWORD start = SelectionStart(w), end = SelectionEnd(w);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      // The out-pointers receive the full positions, but the packed return keeps only the low 16
      // bits of each.
      return static_cast<LRESULT>(MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_SETSEL: {
      const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
      const auto end = static_cast<int>(lParam);
      const DWORD length = Length(w);
      // A negative end means the end of the text, and anything past the length is clamped;
      // EM_SETSEL(0, -1) on "abc" gives anchor 0 and caret 3.
      auto clamp = [&](int v) { return v < 0 ? length : std::min(static_cast<DWORD>(v), length); };
      if (start == -1) {  // no selection; the caret stays
        w.anchor = w.caret;
        return 0;
      }
      w.anchor = clamp(start);
      w.caret = clamp(end);
      return 0;
    }
    case EM_CHARFROMPOS: {
      const auto x = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      // Rounds x to the nearest character boundary: x at the margin plus one and a half cells
      // gives 2, and the clamp places clicks past the text at its end.
      const LONG cell = (x - kEditMargin + kEditCharWidth / 2) / kEditCharWidth;
      const auto index = static_cast<WORD>(std::clamp<LONG>(cell, 0, static_cast<LONG>(Length(w))));
      return static_cast<LRESULT>(MAKELPARAM(index, 0));  // one line
    }
    case EM_SCROLLCARET:
      return TRUE;
    default:
      return 0;
  }
}

LRESULT ComboProc(WindowData& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      w.items.emplace_back(reinterpret_cast<LPCWSTR>(lParam));
      // Items are appended unsorted, so the returned index is always the last one.
      return static_cast<LRESULT>(w.items.size() - 1);
    case CB_RESETCONTENT:
      w.items.clear();
      // Emptying the list also clears the current item.
      w.current = -1;
      return TRUE;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(w.items.size());
    case CB_GETCURSEL:
      return w.current < 0 ? CB_ERR : w.current;
    case CB_SETCURSEL: {
      const auto index = static_cast<INT_PTR>(wParam);
      // Any index outside the list, including -1, clears the current item.
      if (index < 0 || static_cast<std::size_t>(index) >= w.items.size()) {
        w.current = -1;
        return CB_ERR;
      }
      w.current = static_cast<int>(index);  // no notification: only the user's choice sends one
      return index;
    }
    default:
      return 0;
  }
}

LRESULT DialogProc(WindowData& w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETICON: {
      // ICON_BIG goes to slot 1 and every other value to slot 0; the icon it replaces is returned.
      const std::size_t which = wParam == ICON_BIG ? 1 : 0;
      HICON previous = w.icons[which];
      w.icons[which] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_CLOSE:  // the caption's close box: the dialog manager's cancel
      // The close box becomes IDCANCEL through SendMessageW, so a bound object's WM_COMMAND
      // handling sees it; without one, DefaultProc answers 0.
      return SendMessageW(w.handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case WM_SETTEXT:
      w.text = reinterpret_cast<LPCWSTR>(lParam);
      // Keeps the machine's top-level window title in step with the caption.
      if (auto* top = machine::detail::FindWindow(w.handle)) top->title = w.text;
      return TRUE;
    default:
      return 0;
  }
}
}  // namespace

WindowData* Find(HWND window) {
  for (auto& w : Windows())
    if (w->handle == window) return w.get();
  return nullptr;
}

// Matches only dialog records, in creation order, so a control with the same text is never
// returned.
WindowData* FindDialogByCaption(std::u16string_view caption) {
  for (auto& w : Windows())
    if (w->isDialog && w->text == caption) return w.get();
  return nullptr;
}

std::vector<HWND> DialogHandles() {
  std::vector<HWND> handles;
  for (auto& w : Windows())
    if (w->isDialog) handles.push_back(w->handle);
  return handles;
}

// One focus for all dialogs, cleared when its dialog is destroyed or the focused window is
// disabled.
HWND& Focus() {
  static HWND focus = nullptr;
  return focus;
}

bool& CreationFails() {
  static bool fails = false;
  return fails;
}

WindowData* CreateDialogWindow(const DialogTemplate& dialog, HWND owner) {
  // While the flag is set, no top-level window or record is made and null is returned.
  if (CreationFails()) return nullptr;
  // The template box in dialog units becomes a pixel rectangle whose right and bottom come from x
  // + cx and y + cy.
  const RECT rect{DialogUnitsToPixelsX(dialog.box.x), DialogUnitsToPixelsY(dialog.box.y),
                  DialogUnitsToPixelsX(dialog.box.x + dialog.box.cx), DialogUnitsToPixelsY(dialog.box.y + dialog.box.cy)};
  auto window = std::make_unique<WindowData>();
  window->handle = machine::CreateTopLevelWindow(dialog.caption, rect);
  window->isDialog = true;
  window->dialog = &dialog;
  window->id = dialog.id;
  window->style = dialog.style;
  window->box = dialog.box;
  window->text = dialog.caption;
  window->visible = (dialog.style & WS_VISIBLE) != 0;
  window->parent = owner;
  // The address is kept before the move, and unique_ptr keeps it stable as the vector grows.
  WindowData* made = window.get();
  Windows().push_back(std::move(window));
  for (const DialogControlTemplate& c : dialog.controls) {
    auto control = std::make_unique<WindowData>();
    // Controls get no machine top-level window; their parent is the dialog's handle, which is how
    // ControlsOf and GetDlgItem find them.
    control->handle = NewChildHandle();
    control->parent = made->handle;
    control->id = c.id;
    control->kind = c.kind;
    control->style = c.style;
    control->box = c.box;
    control->text = c.text ? c.text : u"";
    control->enabled = (c.style & WS_DISABLED) == 0;
    control->visible = (c.style & WS_VISIBLE) != 0;
    Windows().push_back(std::move(control));
  }
  return made;
}

void DestroyDialogWindow(HWND dialog) {
  machine::DestroyTopLevelWindow(dialog);
  auto& all = Windows();
  // Focus is checked before erasing, because Find needs the records still present.
  if (Focus() && (Focus() == dialog || (Find(Focus()) && Find(Focus())->parent == dialog))) Focus() = nullptr;
  // Removes every record whose handle or parent is the dialog.
  std::erase_if(all, [&](const std::unique_ptr<WindowData>& w) { return w->handle == dialog || w->parent == dialog; });
}

// Records that name this dialog as parent but are dialogs themselves are left out.
std::vector<WindowData*> ControlsOf(HWND dialog) {
  std::vector<WindowData*> controls;
  for (auto& w : Windows())
    if (w->parent == dialog && !w->isDialog) controls.push_back(w.get());
  return controls;
}

LRESULT DefaultProc(WindowData& w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (w.isDialog) return DialogProc(w, message, wParam, lParam);
  switch (w.kind) {
    case ControlKind::Edit:
      return EditProc(w, message, wParam, lParam);
    case ControlKind::DropDownList:
      return ComboProc(w, message, wParam, lParam);
    case ControlKind::CheckBox:
    case ControlKind::PushButton:
      // Both buttons and check boxes keep a check state, then fall through so that they, like
      // labels and group boxes, store WM_SETTEXT.
      if (message == BM_GETCHECK) return w.check;
      if (message == BM_SETCHECK) w.check = static_cast<int>(wParam);
      [[fallthrough]];
    case ControlKind::GroupBox:
    case ControlKind::Label:
      if (message == WM_SETTEXT) {
        w.text = reinterpret_cast<LPCWSTR>(lParam);
        return TRUE;
      }
      return 0;
  }
  return 0;
}

}  // namespace dialog_detail

using dialog_detail::Find;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // An unknown handle gives 0 with ERROR_INVALID_WINDOW_HANDLE.
  dialog_detail::WindowData* w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // A bound object takes every message; DefaultProc runs only when no object is set.
  if (w->object) return w->object->WindowProc(message, wParam, lParam);
  return dialog_detail::DefaultProc(*w, message, wParam, lParam);
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A null text becomes empty, and it passes through SendMessageW so a bound object sees
  // WM_SETTEXT.
  return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

BOOL EnableWindow(HWND window, BOOL enable) {
  auto* w = Find(window);
  if (!w) return FALSE;
  // The return reports the previous state, TRUE when the window was disabled; disabling the
  // focused window drops focus.
  const bool wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  if (!w->enabled && dialog_detail::Focus() == window) dialog_detail::Focus() = nullptr;
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  const auto* w = Find(window);
  return w && w->enabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command) {
  auto* w = Find(window);
  if (!w) return FALSE;
  const bool wasVisible = w->visible;
  // Any command other than SW_HIDE shows the window, and the previous visibility is returned.
  w->visible = command != SW_HIDE;
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  const auto* w = Find(window);
  if (!w || !w->visible) return FALSE;
  // A control counts as visible only when its dialog is too; a dialog is judged on its own flag.
  return w->parent && !w->isDialog ? IsWindowVisible(w->parent) : TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto* w = Find(window);
  auto* top = machine::detail::FindWindow(window);
  // Only dialogs with a machine top-level window can be placed; controls fail here.
  if (!w || !w->isDialog || !top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT& r = top->rect;
  // For rect (10,10,110,60) with SWP_NOMOVE and cx 200, cy 80, the rect becomes (10,10,210,90).
  const LONG width = (flags & SWP_NOSIZE) ? r.right - r.left : cx;
  const LONG height = (flags & SWP_NOSIZE) ? r.bottom - r.top : cy;
  if (!(flags & SWP_NOMOVE)) {
    r.left = x;
    r.top = y;
  }
  r.right = r.left + width;
  r.bottom = r.top + height;
  // This call sets topmost but never clears it.
  if (insertAfter == HWND_TOPMOST) w->topmost = true;
  if (flags & SWP_SHOWWINDOW) w->visible = true;
  if (flags & SWP_HIDEWINDOW) w->visible = false;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  for (auto* c : dialog_detail::ControlsOf(dialog))
    if (c->id == id) return c->handle;
  // Sets the same error for an unknown dialog as for a missing id.
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  const auto* w = Find(control);
  // Gives 0 for dialogs and unknown handles.
  return w && !w->isDialog ? w->id : 0;
}

HWND GetParent(HWND control) {
  const auto* w = Find(control);
  return w ? w->parent : nullptr;
}

BOOL GetCaretPos(POINT* point) {
  // A null point fails, and when focus is not on an edit control the point is zeroed but the call
  // still succeeds.
  const auto* w = Find(dialog_detail::Focus());
  if (!point) return FALSE;
  if (!w || w->kind != ControlKind::Edit || w->isDialog) {
    *point = POINT{};
    return TRUE;
  }
  *point = POINT{dialog_detail::kEditMargin + static_cast<LONG>(w->caret) * dialog_detail::kEditCharWidth,
                 dialog_detail::kEditMargin};
  return TRUE;
}
