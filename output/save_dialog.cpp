/*
 * Shows the Unicode save-file dialog with a zeroed OPENFILENAMEW in which only filter, buffer,
 * buffer size, title and flags are set.
 */
#include "output/save_dialog.h"

#include "platform/commdlg.h"

bool AskSaveFileName(const char16_t* filter, WCHAR* fileName, DWORD units, const char16_t* title, DWORD flags) {
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(OPENFILENAMEW);
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = fileName;
  dialog.nMaxFile = units;
  dialog.lpstrTitle = title;
  dialog.Flags = flags;
  return GetSaveFileNameW(&dialog) != FALSE;
}
