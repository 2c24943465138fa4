/*
 * Derives the PDF paths from the dialog's name, publishes the active document, and can add a tail
 * PDF made in a temporary document. Each path helper returns null once its result reaches
 * kPdfPathUnits, so a name that comes back fits the dialog's buffer together with its NUL.
 * OnSavePdfFile lets the edition's rules name the file and say what runs after the publish.
 * PublishTailPdf relies on its new document becoming the active one.
 */
#include "output/save_pdf_file.h"

#include "output/mark_list.h"
#include "output/publish_pdf.h"
#include "output/save_dialog.h"
#include "platform/shlwapi.h"
#include "plugin/command_handlers.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr char16_t kFilter[] = u"Portable Document Format(*.pdf)\0*.pdf\0";
constexpr std::u16string_view kPdfExtension = u".pdf";
constexpr std::u16string_view kTailEnding = u"_tail.pdf";
constexpr LONG kTailDocumentOption = 1;
constexpr double kTailResolution = 300.0;
constexpr LONG kTailUnit = 9;

}  // namespace

std::optional<std::u16string> ReplaceExtension(std::u16string_view path, std::u16string_view ending) {
  std::u16string result(path);
  // PathRemoveExtensionW edits a NUL-terminated buffer in place, and the resize then cuts at the
  // NUL it leaves. For example, "a.plt" becomes "a" and then "a_tail.pdf" or "a.pdf".
  result.push_back(u'\0');
  PathRemoveExtensionW(result.data());
  result.resize(std::char_traits<char16_t>::length(result.c_str()));
  result += ending;
  // The buffer needs one unit for the NUL, so a result of 259 units passes and one of 260 does
  // not.
  if (result.size() >= kPdfPathUnits) return std::nullopt;
  return result;
}

std::optional<std::u16string> PdfPathReplacingExtension(std::u16string_view chosen) {
  return ReplaceExtension(chosen, kPdfExtension);
}

std::optional<std::u16string> PdfPathAppendingExtension(std::u16string_view chosen) {
  std::u16string result(chosen);
  result += kPdfExtension;
  if (result.size() >= kPdfPathUnits) return std::nullopt;
  return result;
}

std::optional<std::u16string> TailPdfPath(std::u16string_view pdfPath) { return ReplaceExtension(pdfPath, kTailEnding); }

void OnSavePdfFile(CVGAppPlugin& plugin) {
  const PdfFileRules& rules = plugin.edition.pdfFile;
  if (!rules.pdfPath) return;  // an edition without PDF file rules publishes no file
  WCHAR fileName[kPdfPathUnits] = {};
  if (!AskSaveFileName(kFilter, fileName, kPdfPathUnits, rules.dialogTitle, rules.dialogFlags)) return;

  // The rule receives the NUL-terminated buffer as the dialog left it.
  const std::optional<std::u16string> pdfPath = rules.pdfPath(fileName);
  if (!pdfPath) return;
  PublishPdf(plugin, *pdfPath);
  if (rules.afterPublish) rules.afterPublish(plugin, *pdfPath);
}

void PublishTailPdfForTwoMarks(CVGAppPlugin& plugin, std::u16string_view pdfPath) {
  // Any count other than two, including zero, produces no tail PDF.
  if (CollectMarks(plugin.application, plugin.markLayerName).size() != 2) return;
  if (const std::optional<std::u16string> tail = TailPdfPath(pdfPath)) PublishTailPdf(plugin, *tail);
}

void PublishTailPdf(CVGAppPlugin& plugin, std::u16string_view tailPath) {
  HostApplication& application = *plugin.application;
  ReadPageSize(plugin);
  const double width = plugin.pageWidth;
  const double height = 2 * plugin.TOP_BLANK;

  const HostDocumentOptionsPtr options = application.CreateDocumentOptions();
  options->SetDocumentOption(kTailDocumentOption);
  options->SetWidth(width);
  options->SetHeight(height);
  options->SetResolution(kTailResolution);
  // Every step reaches the new document as the active one; the reference is kept only to close
  // it again when a step fails.
  const HostDocumentPtr strip = application.CreateDocument(options);
  // A null document is raised before the try, so there is nothing to close.
  if (!strip) _com_issue_error(E_POINTER);
  try {
    application.GetActiveDocument()->SetUnit(kTailUnit);
    application.GetActiveDocument()->SetOriginX(-0.5 * width);
    application.GetActiveDocument()->SetOriginY(-plugin.TOP_BLANK);
    OnAddMarkCircle(plugin);
    ApplyPdfOptions(plugin);
    const _bstr_t target(tailPath);
    application.GetActiveDocument()->PublishToPdf(target);
    // On success the strip is closed through the active document, which is the strip at this
    // point.
    application.GetActiveDocument()->Close();
  } catch (...) {
    try {
      strip->Close();
    } catch (const _com_error&) {
      // The first failure is the one to report.
    }
    // The original failure is rethrown after the cleanup attempt.
    throw;
  }
}
