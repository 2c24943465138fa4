#pragma once
// The dialog stand-in's windows (not for plug-in code): a dialog made from a template, and its
// controls with their state. The dialog is also one of the machine's top-level windows, so its
// title and rectangle are the machine's.
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_messages.h"
#include "platform/dialog_template.h"

class CWnd;

namespace dialog_detail {

// An edit shows its text in cells of one width from a small margin; the caret's client
// position and EM_CHARFROMPOS follow that.
constexpr LONG kEditMargin = 2;
constexpr LONG kEditCharWidth = 6;

struct WindowData {
  HWND handle = nullptr;
  HWND parent = nullptr;  // null for the dialog
  bool isDialog = false;
  const DialogTemplate* dialog = nullptr;  // for the dialog
  WORD id = 0;
  ControlKind kind = ControlKind::Label;
  DWORD style = 0;
  DialogUnitBox box;
  std::u16string text;
  bool enabled = true;
  bool visible = true;
  bool topmost = false;
  int check = BST_UNCHECKED;
  std::vector<std::u16string> items;
  int current = -1;
  DWORD anchor = 0;  // selection from anchor to caret
  DWORD caret = 0;
  HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
  CWnd* object = nullptr;
};

WindowData* Find(HWND window);
WindowData* FindDialogByCaption(std::u16string_view caption);
std::vector<HWND> DialogHandles();
// The dialog and its controls in template order; null when the machine refuses new windows.
WindowData* CreateDialogWindow(const DialogTemplate& dialog, HWND owner);
void DestroyDialogWindow(HWND dialog);
std::vector<WindowData*> ControlsOf(HWND dialog);
// The window kind's own handling of a message.
LRESULT DefaultProc(WindowData& window, UINT message, WPARAM wParam, LPARAM lParam);
HWND& Focus();
bool& CreationFails();

}  // namespace dialog_detail
