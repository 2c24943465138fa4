#include "platform/dialog_user.h"

#include "platform/afxwin.h"
#include "platform/dialog_state.h"

using dialog_detail::Find;
using dialog_detail::WindowData;

namespace machine {

namespace {
// A control the user can reach: it and its dialog exist, are visible, and it is enabled.
WindowData* Reachable(HWND control) {
  WindowData* w = Find(control);
  if (!w || w->isDialog || !w->enabled || !IsWindowVisible(control)) return nullptr;
  return w;
}

// The message loop's part: the target's object, then its dialog's, may take the message first.
void Deliver(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{target, message, wParam, lParam};
  // Walks up from the control through its parents to the dialog. A true from any
  // PreTranslateMessage consumes the message, and a window that no longer exists drops it.
  for (HWND h = target; h; h = GetParent(h)) {
    WindowData* w = Find(h);
    if (!w) return;
    if (w->object && w->object->PreTranslateMessage(&msg)) return;
    if (w->isDialog) break;
  }
  // The target is checked again because the handling above may have destroyed it.
  if (Find(target)) SendMessageW(target, message, wParam, lParam);
}

UINT KeyOf(char16_t ch) {
  // Letters map to the virtual-key code of their capital, so 'q' (0x71) gives 0x51; digits and
  // capitals are their own codes.
  if (ch >= u'0' && ch <= u'9') return ch;
  if (ch >= u'a' && ch <= u'z') return ch - u'a' + u'A';
  if (ch >= u'A' && ch <= u'Z') return ch;
  switch (ch) {
    case u'.': return VK_OEM_PERIOD;
    case u'-': return VK_OEM_MINUS;
    case u' ': return 0x20;
    case u'\b': return VK_BACK;
    case u'\r': return VK_RETURN;
    default: return 0;  // typed some other way; only the character arrives
  }
}

constexpr LPARAM kPressFlags = 1;                          // repeat count 1
// Bits 30 and 31 are set, with a repeat count of 1.
constexpr LPARAM kReleaseFlags = 1 | (LPARAM{0xC000} << 16);  // previous state down, released

void Stroke(HWND target, UINT key, std::optional<char16_t> character) {
  if (key) Deliver(target, WM_KEYDOWN, key, kPressFlags);
  // Each later message needs the target to still exist, because the key-down handling may close
  // the dialog.
  if (character && Find(target)) Deliver(target, WM_CHAR, *character, kPressFlags);
  if (key && Find(target)) Deliver(target, WM_KEYUP, key, kReleaseFlags);
}
}  // namespace

HWND FindDialog(std::u16string_view caption) {
  const WindowData* w = dialog_detail::FindDialogByCaption(caption);
  return w ? w->handle : nullptr;
}

std::vector<HWND> DialogWindows() { return dialog_detail::DialogHandles(); }

bool TypeText(HWND edit, std::u16string_view text) {
  WindowData* w = Reachable(edit);
  if (!w || w->kind != ControlKind::Edit) return false;
  dialog_detail::Focus() = edit;
  for (char16_t ch : text) Stroke(edit, KeyOf(ch), ch);
  return true;
}

bool PressKey(HWND control, UINT virtualKey) {
  if (!Reachable(control)) return false;
  dialog_detail::Focus() = control;
  std::optional<char16_t> character;
  // Only these keys also produce a character message; other keys give just key-down and key-up.
  if (virtualKey == VK_BACK || virtualKey == VK_RETURN || virtualKey == VK_ESCAPE)
    character = static_cast<char16_t>(virtualKey);
  Stroke(control, virtualKey, character);
  return true;
}

bool ReleaseKey(HWND control, UINT virtualKey) {
  if (!Reachable(control)) return false;
  dialog_detail::Focus() = control;
  Deliver(control, WM_KEYUP, virtualKey, kReleaseFlags);
  return true;
}

bool SelectText(HWND edit, int start, int end) {
  WindowData* w = Reachable(edit);
  if (!w || w->kind != ControlKind::Edit) return false;
  dialog_detail::Focus() = edit;
  // Goes straight to the edit's default handling, past any attached object. Start is widened
  // through INT_PTR so a negative value keeps its sign.
  dialog_detail::DefaultProc(*w, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
  return true;
}

bool ReplaceText(HWND edit, std::u16string_view text) {
  // On Windows a selection from 0 to -1 covers the whole text, so the backspace deletes it before
  // the new text is typed.
  if (!SelectText(edit, 0, -1)) return false;
  PressKey(edit, VK_BACK);
  return TypeText(edit, text);
}

bool Click(HWND button) {
  WindowData* w = Reachable(button);
  if (!w || (w->kind != ControlKind::PushButton && w->kind != ControlKind::CheckBox)) return false;
  dialog_detail::Focus() = button;
  // Only an auto check box toggles itself, and it does so before the notification so the handler
  // reads the new state. Other check boxes and push buttons only notify.
  if (w->kind == ControlKind::CheckBox && (w->style & 0xF) == BS_AUTOCHECKBOX)
    w->check = w->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

bool ChooseListItem(HWND list, int index) {
  WindowData* w = Reachable(list);
  if (!w || w->kind != ControlKind::DropDownList || index < 0 || static_cast<std::size_t>(index) >= w->items.size())
    return false;
  dialog_detail::Focus() = list;
  // The index is set before CBN_SELCHANGE so the handler sees the new choice.
  w->current = index;
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(w->id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return true;
}

bool ClickCloseBox(HWND dialog) {
  WindowData* w = Find(dialog);
  // Only a visible dialog with WS_SYSMENU has a close box; whether the dialog is enabled is not
  // checked.
  if (!w || !w->isDialog || !w->visible || !(w->style & WS_SYSMENU)) return false;
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  return true;
}

void SetDialogCreationFails(bool fails) { dialog_detail::CreationFails() = fails; }

std::optional<DialogView> ViewDialog(HWND dialog) {
  const WindowData* w = Find(dialog);
  if (!w || !w->isDialog) return std::nullopt;
  DialogView view{w->text, w->box, w->visible, w->topmost, {}};
  for (const WindowData* c : dialog_detail::ControlsOf(dialog))
    view.controls.push_back({c->id, c->kind, c->box, c->text, ShownControlText(c->text), c->enabled, c->visible,
                             c->check == BST_CHECKED, c->items, c->current});
  return view;
}

}  // namespace machine
