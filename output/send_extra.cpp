#include "output/send_extra.h"

#include <optional>
#include <string>
#include <string_view>

#include "output/plot_file_replace.h"
#include "output/publish_pdf.h"
#include "platform/fileapi.h"
#include "platform/shellapi.h"
#include "platform/shlwapi.h"
#include "platform/tlhelp32.h"
#include "platform/winerror.h"
#include "platform/winreg.h"
#include "platform/winuser.h"
#include "platform/wstring.h"
#include "plugin/file_system.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr const char16_t* kCompanionKey = u"SOFTWARE\\Tavro\\Tavro";
constexpr const char16_t* kCompanionValue = u"path";
constexpr DWORD kCompanionPathBytes = 256;
constexpr const char16_t* kWorkFolder = u"C:\\Users\\Public\\Documents\\Ostrivan";
constexpr const char* kCompanionArguments =
    "-f C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt";

// The companion's registered path; null when the key or value is missing, too long or empty.
std::optional<std::u16string> CompanionPath() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kCompanionKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  // One unit beyond the 256 bytes read, so that data without a terminator still ends in one.
  WCHAR path[kCompanionPathBytes / sizeof(WCHAR) + 1] = {};
  DWORD type = 0;
  DWORD size = kCompanionPathBytes;
  const LSTATUS read = RegQueryValueExW(key, kCompanionValue, nullptr, &type, reinterpret_cast<LPBYTE>(path), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || path[0] == u'\0') return std::nullopt;
  return std::u16string(path);
}

// The first running process whose executable's file name holds the needle (case-sensitive).
bool CompanionRunning(const char16_t* needle) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (wcsstr(entry.szExeFile, needle)) {
      found = true;
      break;
    }
  }
  CloseHandle(snapshot);
  return found;
}

void StartCompanion(const std::u16string& program) {
  std::u16string folder = program;
  PathRemoveFileSpecW(folder.data());
  SetCurrentDirectoryW(folder.c_str());
  // A path the code page cannot hold exactly would start another program, or none.
  const std::optional<std::string> ansiProgram = ExactAnsiPath(program);
  if (!ansiProgram) return;
  ShellExecuteA(nullptr, "open", ansiProgram->c_str(), kCompanionArguments, nullptr, SW_SHOW);
}

}  // namespace

void OnSendExtra(CVGAppPlugin& plugin) {
  if (!plugin.edition.buildPlotText) return;  // an edition without a plot file hands nothing over
  const std::optional<std::u16string> program = CompanionPath();
  if (!program) return;
  // A path ending in a backslash names a folder, not a program; and an empty file name would
  // be found in every process's name, as would a name of blanks in every name holding one.
  if (program->back() == u'\\') return;
  const char16_t* needle = PathFindFileNameW(program->c_str());
  if (std::u16string_view(needle).find_first_not_of(u' ') == std::u16string_view::npos) return;

  if (!FolderExists(kWorkFolder)) CreateDirectoryW(kWorkFolder, nullptr);
  PublishPdf(plugin, kSendExtraPdf);
  bool jobBuilt = false;
  const bool plotWritten = ReplacePlotFile(kSendExtraPlot, [&plugin, &jobBuilt](PlotTextOut& out) {
    LoadSettings(plugin);
    plugin.edition.buildPlotText(plugin, out);
    jobBuilt = out.Size() > 0;
  });
  // An empty text (an odd number of marks) is no job: the cutter gets nothing to cut.
  if (!plotWritten || !jobBuilt) return;

  if (CompanionRunning(needle)) {
    PostMessageW(HWND_BROADCAST, g_fileUpdateMessage, 0, 0);
    return;
  }
  StartCompanion(*program);
}
