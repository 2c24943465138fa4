#pragma once
// Dialog templates as a resource compiler would leave them: the dialog's box, style, caption and
// font, and its controls in template order (which is also the tab order), boxes in dialog units.
#include <span>
#include <string>
#include <string_view>

#include "platform/win32_types.h"

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;

// The window classes a template names.
enum class ControlKind { GroupBox, Label, Edit, DropDownList, CheckBox, PushButton };

struct DialogUnitBox {
  short x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogControlTemplate {
  WORD id;
  ControlKind kind;
  DWORD style;
  DialogUnitBox box;
  const char16_t* text;  // as written in the resource: "&&" stands for one "&"
};

struct DialogTemplate {
  WORD id;
  WORD language;
  DialogUnitBox box;
  DWORD style;
  DWORD exStyle;
  const char16_t* caption;
  const char16_t* fontName;
  WORD pointSize;
  WORD weight;
  BYTE charset;
  std::span<const DialogControlTemplate> controls;
};

// Dialog base units of the 8-point "MS Shell Dlg" font: a dialog unit is base / 4 pixels across
// and base / 8 down.
constexpr LONG kDialogBaseUnitX = 6;
constexpr LONG kDialogBaseUnitY = 13;
constexpr LONG DialogUnitsToPixelsX(LONG units) { return units * kDialogBaseUnitX / 4; }
constexpr LONG DialogUnitsToPixelsY(LONG units) { return units * kDialogBaseUnitY / 8; }

// The text a control shows for a resource text: "&&" becomes "&"; a single "&" marks the next
// character as the mnemonic and is not shown.
std::u16string ShownControlText(std::u16string_view resourceText);
