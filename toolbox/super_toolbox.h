#pragma once
// The Vavez Ivavazu command: one modeless, topmost dialog per plug-in, created and placed by the
// first "DAD_SuperToolbox", shown again by every later one, and never outliving the plug-in
// object.
#include <memory>

#include "platform/win32_types.h"
#include "toolbox/ex_fun_dlg.h"

class CVGAppPlugin;

// The one dialog of the module; null until the first Vavez Ivavazu command, and null again when
// its creation failed.
extern std::unique_ptr<ExFunDlg> g_exFunDlg;

// Where the dialog is first placed: three quarters of the free width, half the free height.
POINT SuperToolboxPosition(int screenWidth, int screenHeight, LONG width, LONG height);

// The command body: creates and places the dialog at the first call, then hands it the object
// and its language and shows it. No host call.
void OnSuperToolbox(CVGAppPlugin& plugin);
// Destroys the dialog, its window included, when it belongs to this object.
void CloseSuperToolbox(CVGAppPlugin& plugin);
