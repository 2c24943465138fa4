/*
 * Sets the print flags of the active page's layers from an edition table, writes one fixed table
 * of PDF settings into the active document, and then publishes it to a path. Each PdfOption row
 * carries a member-function pointer into HostPdfSettings and its value, and the helper that builds
 * the row decides whether it is an integer or a text put. PublishPdf runs the layer step, then the
 * settings, then the publish, while OnSetPrintOut runs only the layer step. A host failure escapes
 * as _com_error, except for the one row marked to ignore its status.
 */
#include "output/publish_pdf.h"

#include <array>
#include <string>

#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

namespace {

using IntegerPut = void (HostPdfSettings::*)(LONG);
using TextPut = void (HostPdfSettings::*)(const _bstr_t&);

// A row sets exactly one of integerPut and textPut. ApplyPdfOptions chooses the call by whether
// integerPut is null, so a text row's integer field is never read.
struct PdfOption {
  IntegerPut integerPut;
  LONG integer;
  TextPut textPut;
  const char* text;
  bool statusIgnored;
};

constexpr PdfOption Integer(IntegerPut put, LONG value) { return {put, value, nullptr, nullptr, false}; }
constexpr PdfOption Text(TextPut put, const char* value) { return {nullptr, 0, put, value, false}; }
// The host refuses this one on some setups; the PDF is fine without it.
constexpr PdfOption IntegerStatusIgnored(IntegerPut put, LONG value) { return {put, value, nullptr, nullptr, true}; }

using S = HostPdfSettings;

// The order is the host interface's; 29 and 53 are left as the host has them.
// clang-format off
constexpr std::array<PdfOption, 54> kPdfOptions{{
  Integer(&S::SetPdfOption01, 0),
  Text(&S::SetPdfOption02, ""),
  Text(&S::SetPdfOption03, "Administrator"),
  Text(&S::SetPdfOption04, ""),
  Text(&S::SetPdfOption05, ""),
  Integer(&S::SetPdfOption06, 2),
  Integer(&S::SetPdfOption07, 10),
  Integer(&S::SetPdfOption08, 0),
  Integer(&S::SetPdfOption09, 1),
  Integer(&S::SetPdfOption10, 1),
  Integer(&S::SetPdfOption11, 1),
  Integer(&S::SetPdfOption12, 1),
  Integer(&S::SetPdfOption13, 80),
  Integer(&S::SetPdfOption14, 1),
  Integer(&S::SetPdfOption15, 1),
  Integer(&S::SetPdfOption16, 1),
  Integer(&S::SetPdfOption17, 1),
  Integer(&S::SetPdfOption18, 1),
  Integer(&S::SetPdfOption19, 200),
  Integer(&S::SetPdfOption20, 600),
  Integer(&S::SetPdfOption21, 200),
  Integer(&S::SetPdfOption22, 1),
  Integer(&S::SetPdfOption23, 1),
  Integer(&S::SetPdfOption24, 0),
  Integer(&S::SetPdfOption25, 0),
  Integer(&S::SetPdfOption26, 0),
  Integer(&S::SetPdfOption27, 1),
  Integer(&S::SetPdfOption28, 0),
  Integer(&S::SetPdfOption30, 0),
  Integer(&S::SetPdfOption31, 256),
  Integer(&S::SetPdfOption32, 0),
  Integer(&S::SetPdfOption33, 6),
  Integer(&S::SetPdfOption34, 0),
  Integer(&S::SetPdfOption35, 31750),
  Integer(&S::SetPdfOption36, 0),
  Integer(&S::SetPdfOption37, 0),
  Integer(&S::SetPdfOption38, 0),
  Integer(&S::SetPdfOption39, 0),
  Integer(&S::SetPdfOption40, 0),
  Integer(&S::SetPdfOption41, 3),
  IntegerStatusIgnored(&S::SetPdfOption42, 1),
  Integer(&S::SetPdfOption43, 1),
  Text(&S::SetPdfOption44, ""),
  Integer(&S::SetPdfOption45, 0),
  Integer(&S::SetPdfOption46, 10),
  Integer(&S::SetPdfOption47, 0),
  Integer(&S::SetPdfOption48, 0),
  Integer(&S::SetPdfOption49, 0),
  Integer(&S::SetPdfOption50, 0),
  Text(&S::SetPdfOption51, ""),
  Text(&S::SetPdfOption52, ""),
  Integer(&S::SetPdfOption54, 0),
  Integer(&S::SetPdfOption55, 0),
  Integer(&S::SetPdfOption56, 95),
}};
// clang-format on

HostLayerPtr FindPageLayer(HostApplication& application, const _bstr_t& name) {
  // The whole chain runs again on each call. Callers compare the result with nullptr to tell
  // whether a layer of that name exists.
  return application.GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer(name);
}

}  // namespace

// Rows are applied in table order. Only the first row can stop the routine: when
// firstLayerRequired is set and that layer is absent, nothing changes. With rows A and B, A absent
// stops everything, while A present and B absent sets A and skips B.
void ApplyLayerPrintStates(CVGAppPlugin& plugin, const LayerPrintTable& table) {
  HostApplication& application = *plugin.application;
  bool first = true;
  for (const LayerPrintState& row : table.rows) {
    // layerName is a pointer to a plugin member, so the name is read from this plugin instance.
    const _bstr_t name(plugin.*row.layerName);
    const bool present = FindPageLayer(application, name) != nullptr;
    if (!present && first && table.firstLayerRequired) return;
    first = false;
    // The layer is looked up a second time here to set its flag.
    if (present) FindPageLayer(application, name)->SetPrintable(row.printable);
  }
}

void ApplyPdfOptions(CVGAppPlugin& plugin) {
  HostApplication& application = *plugin.application;
  for (const PdfOption& option : kPdfOptions) {
    // Built before the fetch, so that only the put's own status can be passed over.
    const _bstr_t text = option.text ? _bstr_t(option.text) : _bstr_t();
    // A new settings object is fetched for each option, so no settings object is reused between
    // puts.
    const HostPdfSettingsPtr settings = application.GetActiveDocument()->GetPdfSettings();
    HostPdfSettings& target = *settings;
    try {
      if (option.integerPut)
        (target.*option.integerPut)(option.integer);
      else
        (target.*option.textPut)(text);
    } catch (const _com_error&) {
      // Rethrowing ends the loop, and every option already put stays in the document.
      if (!option.statusIgnored) throw;
    }
  }
}

// The layer flags and the PDF settings must be in place before PublishToPdf, which reads them from
// the active document.
void PublishPdf(CVGAppPlugin& plugin, std::u16string_view path) {
  ApplyLayerPrintStates(plugin, plugin.edition.publishStates);
  ApplyPdfOptions(plugin);
  const _bstr_t target(path);
  plugin.application->GetActiveDocument()->PublishToPdf(target);
}

// Without an active page there are no layers to set.
void OnSetPrintOut(CVGAppPlugin& plugin) {
  if (!HasActivePage(plugin)) return;
  ApplyLayerPrintStates(plugin, plugin.edition.printOutStates);
}
