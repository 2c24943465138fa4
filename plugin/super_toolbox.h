#pragma once
// The Vavez Ivavazu: one modeless, topmost dialog per plug-in, created by the first
// "DAD_SuperToolbox", reused by every later one, and never outliving the plug-in object.
// This is the dialog object with its lifetime and placement; its controls come with the
// toolbox itself.
#include <memory>

#include "platform/win32_types.h"

class CVGAppPlugin;

class ExFunDlg {
 public:
  // The window of dialog template 101 (253 x 193 dialog units) in pixels, at the dialog base
  // units of its 8-point font (6 x 13).
  static constexpr LONG kWidth = 253 * 6 / 4;
  static constexpr LONG kHeight = 193 * 13 / 8;

  ExFunDlg();

  // The dialog's controls and the texts of a language; built with the toolbox.
  void OnInitDialog();
  void ShowLanguageTexts();

  // Takes a language code; a change to "EN" or "CN" puts that language's texts in.
  void SetLanguage(const char* code);

  CVGAppPlugin* plugin = nullptr;  // handed to every operation the dialog starts
  char language[8] = "EN";         // the language of the texts on show
  RECT window{};                   // screen position and size in pixels
  bool topmost = false;
  bool visible = false;
  int shown = 0;                   // how many commands showed it
};

// The one dialog of the module; null until the first Vavez Ivavazu command.
extern std::unique_ptr<ExFunDlg> g_exFunDlg;

// Where the dialog is first placed: three quarters of the free width, half the free height.
POINT SuperToolboxPosition(int screenWidth, int screenHeight, LONG width, LONG height);

// The command body: creates and places the dialog at the first call, then hands it the
// object and its language and shows it. No host call.
void OnSuperToolbox(CVGAppPlugin& plugin);
// Destroys the dialog when it belongs to this object.
void CloseSuperToolbox(CVGAppPlugin& plugin);
