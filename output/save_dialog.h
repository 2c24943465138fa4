#pragma once

#include "platform/wintypes.h"

// The save-file dialog both save commands show: the chosen name is left in fileName (of `units`
// characters); false when the user cancels.
bool AskSaveFileName(const char16_t* filter, WCHAR* fileName, DWORD units, const char16_t* title, DWORD flags);
