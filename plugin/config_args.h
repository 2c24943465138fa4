#pragma once
// Config Args: opens the settings editor on the edition's settings file, unless a window whose
// title shows the file's name is already open.
#include "platform/wintypes.h"

class CVGAppPlugin;

// The window the last search found; all bits set when none.
extern HWND g_configWindow;

// EnumWindows callback: stores the first top-level window whose title (read into 1024 units)
// contains the text (case-sensitive) and ends the enumeration.
BOOL CALLBACK FindConfigWindowProc(HWND window, LPARAM searchText);

void OnConfigArgs(CVGAppPlugin& plugin);
