#pragma once
// A user at the simulated machine's dialogs, for tests and the simulated host: typing, clicks,
// list choices and the close box arrive as the messages Windows would send, through the message
// loop (PreTranslateMessage of the control's object, then of the dialog's, before the control
// sees a key). Disabled or hidden controls take no input. Each action returns false when it could
// not be made.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"

namespace machine {

// The first dialog with that caption, or null.
HWND FindDialog(std::u16string_view caption);
// Every dialog window, in creation order.
std::vector<HWND> DialogWindows();

// Per character: key down, the character, key up (the key of a digit is its main-keyboard key).
bool TypeText(HWND edit, std::u16string_view text);
// Key down, its character where the key makes one (Backspace, Enter, Escape), key up.
bool PressKey(HWND control, UINT virtualKey);
// Only the key's release, as when its character message went elsewhere.
bool ReleaseKey(HWND control, UINT virtualKey);
// The mouse selects from start to end in an edit (end is where the caret goes; -1 the end).
bool SelectText(HWND edit, int start, int end);
// Selects all the edit holds, deletes it with Backspace and types the text.
bool ReplaceText(HWND edit, std::u16string_view text);
// A push button or check box (an automatic check box changes its state first).
bool Click(HWND button);
bool ChooseListItem(HWND list, int index);
// The caption's close box.
bool ClickCloseBox(HWND dialog);

// While set, no dialog window can be created.
void SetDialogCreationFails(bool fails);

// A dialog as it stands, for pictures of it.
struct ControlView {
  WORD id;
  ControlKind kind;
  DialogUnitBox box;
  std::u16string text;   // as the window holds it
  std::u16string shown;  // as drawn: "&&" as "&", a single "&" not shown
  bool enabled;
  bool visible;
  bool checked;
  std::vector<std::u16string> items;
  int current;  // -1 without a current item
};
struct DialogView {
  std::u16string caption;
  DialogUnitBox box;
  bool visible;
  bool topmost;
  std::vector<ControlView> controls;  // in template order
};
std::optional<DialogView> ViewDialog(HWND dialog);

}  // namespace machine
