#include "output/save_plt_file.h"

#include <algorithm>

#include "marks/qr_job_number.h"
#include "output/plot_file_replace.h"
#include "output/plot_text.h"
#include "platform/commdlg.h"
#include "platform/shlwapi.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr char16_t kFilter[] = u"HPGL Files(*.plt)\0*.plt\0";
constexpr char16_t kJobFolder[] = u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs\\";
constexpr std::u16string_view kPltExtension = u".plt";
constexpr DWORD kDialogFlags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

}  // namespace

std::optional<std::u16string> PlotFilePath(std::u16string_view chosen) {
  std::u16string path(chosen);
  path.push_back(u'\0');
  PathRemoveExtensionW(path.data());
  path.resize(std::char_traits<char16_t>::length(path.c_str()));
  path += kPltExtension;
  if (path.size() >= kPltPathUnits) return std::nullopt;
  return path;
}

void OnSavePltFile(CVGAppPlugin& plugin) {
  WCHAR fileName[kPltPathUnits] = {};
  const std::u16string job = FindQRJobNumber(plugin);
  if (!job.empty()) {
    // A sign and at most ten digits behind the folder: the proposal always fits the buffer.
    const std::u16string proposal = kJobFolder + job;
    std::copy(proposal.begin(), proposal.end(), fileName);
  }

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(OPENFILENAMEW);
  dialog.lpstrFilter = kFilter;
  dialog.lpstrFile = fileName;
  dialog.nMaxFile = kPltPathUnits;
  dialog.lpstrTitle = u"Save";
  dialog.Flags = kDialogFlags;
  if (!GetSaveFileNameW(&dialog)) return;

  const std::optional<std::u16string> target = PlotFilePath(fileName);
  if (!target) return;
  ReplacePlotFile(*target, [&plugin] {
    // Reloaded only now: changes made while the dialog was open count.
    LoadSettings(plugin);
    return BuildPlotText(plugin);
  });
}
