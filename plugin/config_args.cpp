#include "plugin/config_args.h"

#include <string>

#include "platform/shellapi.h"
#include "platform/winuser.h"
#include "platform/wstring.h"
#include "plugin/file_system.h"
#include "plugin/settings_file.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {
const HWND kNoWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
// The editor's path is built in a buffer of MAX_PATH bytes: 259 characters and the NUL.
constexpr std::size_t kEditorPathLimit = MAX_PATH - 1;
}  // namespace

HWND g_configWindow = kNoWindow;

BOOL CALLBACK FindConfigWindowProc(HWND window, LPARAM searchText) {
  WCHAR title[1024] = {};
  GetWindowTextW(window, title, 1024);
  if (!wcsstr(title, reinterpret_cast<LPCWSTR>(searchText))) return TRUE;
  g_configWindow = window;
  return FALSE;
}

void OnConfigArgs(CVGAppPlugin& plugin) {
  const EditionDescription& edition = plugin.edition;
  g_configWindow = kNoWindow;
  EnumWindows(FindConfigWindowProc, reinterpret_cast<LPARAM>(edition.settingsFileName));
  if (g_configWindow != kNoWindow) return;  // the file is open somewhere already

  if (!PathExists(edition.settingsPath)) SaveSettings(plugin);

  const std::string editor = AnsiFromWide(plugin.application->GetProgramPath()) + edition.editorProgram;
  // A cut path would start some other program; refuse it instead.
  if (editor.size() > kEditorPathLimit) return;
  const std::string settingsPath = AnsiFromWide(edition.settingsPath);
  ShellExecuteA(nullptr, "open", editor.c_str(), settingsPath.c_str(), nullptr, SW_SHOW);
}
