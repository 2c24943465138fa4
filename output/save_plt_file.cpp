/*
 * Proposes a path made from the page's QR job number, asks for a file name, and passes it through
 * the edition's pltPath rule. ReplacePlotFile then receives a callback that reloads the settings
 * and builds the plot text.
 */
#include "output/save_plt_file.h"

#include <algorithm>

#include "marks/qr_job_number.h"
#include "output/plot_file_replace.h"
#include "output/save_dialog.h"
#include "platform/shlwapi.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr char16_t kFilter[] = u"HPGL Files(*.plt)\0*.plt\0";
constexpr char16_t kJobFolder[] = u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs\\";
constexpr std::u16string_view kPltExtension = u".plt";

}  // namespace

std::optional<std::u16string> PlotFilePathReplacingExtension(std::u16string_view chosen) {
  std::u16string path(chosen);
  // The same in-place cut as for PDF names, so "job.txt" becomes "job.plt".
  path.push_back(u'\0');
  PathRemoveExtensionW(path.data());
  path.resize(std::char_traits<char16_t>::length(path.c_str()));
  path += kPltExtension;
  if (path.size() >= kPltPathUnits) return std::nullopt;
  return path;
}

void OnSavePltFile(CVGAppPlugin& plugin) {
  const PltFileRules& rules = plugin.edition.pltFile;
  const auto build = plugin.edition.buildPlotText;
  if (!rules.pltPath || !build) return;
  WCHAR fileName[kPltPathUnits] = {};
  // The job-number lookup runs before the dialog, and an empty result leaves the buffer empty.
  const std::u16string job = FindQRJobNumber(plugin);
  if (!job.empty()) {
    // A sign and at most ten digits behind the folder: the proposal always fits the buffer.
    const std::u16string proposal = kJobFolder + job;
    std::copy(proposal.begin(), proposal.end(), fileName);
  }

  if (!AskSaveFileName(kFilter, fileName, kPltPathUnits, rules.dialogTitle, rules.dialogFlags)) return;

  const std::optional<std::u16string> target = rules.pltPath(fileName);
  if (!target) return;
  // build is captured by value, so the callback does not go back to the edition for it.
  ReplacePlotFile(*target, [&plugin, build](PlotTextOut& out) {
    // Reloaded only now: changes made while the dialog was open count.
    LoadSettings(plugin);
    build(plugin, out);
  });
}
