// The host's events and the command dispatch: Invoke keeps the one enabled state of all the
// edition's buttons and runs a clicked command, reloading the settings first where the
// command table says so.
#include <string_view>

#include "plugin/failure_report.h"
#include "plugin/host_queries.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"

namespace {

const CommandDescription* FindCommand(const EditionDescription& edition, const VARIANT& argument) {
  // The host passes the identifier as a BSTR; anything else would be read as a wild pointer.
  if (argument.vt != VT_BSTR || !argument.bstrVal) return nullptr;
  const _bstr_t identifier(argument.bstrVal, true);
  for (const CommandDescription& command : edition.commands)
    if (identifier.view() == std::u16string_view(command.identifier)) return &command;
  return nullptr;
}

void RunCommand(CVGAppPlugin& plugin, const DISPPARAMS* params) {
  // Before the load, or after the unload, no command has a host to work on; the record still
  // holds construction values that no command may write or act on.
  if (!plugin.application) return;
  if (!params || params->cArgs != 1 || !params->rgvarg) return;
  const CommandDescription* command = FindCommand(plugin.edition, params->rgvarg[0]);
  if (!command) return;
  if (command->reloadsSettings) LoadSettings(plugin);
  if (command->needsActivePage && !HasActivePage(plugin)) return;
  command->handler(plugin);
}

void AnswerCommandState(const CVGAppPlugin& plugin, const DISPPARAMS* params) {
  if (!params || params->cArgs != 3 || !params->rgvarg) return;
  if (!FindCommand(plugin.edition, params->rgvarg[2])) return;
  if (params->rgvarg[1].vt != (VT_BOOL | VT_BYREF)) return;
  VARIANT_BOOL* answer = params->rgvarg[1].pboolVal;
  if (answer) *answer = plugin.commandsEnabled ? VARIANT_TRUE : VARIANT_FALSE;
}

void HandleHostEvent(CVGAppPlugin& plugin, DISPID id, const DISPPARAMS* params) {
  switch (id) {
    case host_events::kDocumentOpened:
    case host_events::kDocumentClosed:
    case host_events::kDocumentActivated:
    case host_events::kPageActivated:
    case host_events::kWindowActivated:
      plugin.commandsEnabled = HasActivePage(plugin);
      return;
    case host_events::kRunCommand:
      RunCommand(plugin, params);
      return;
    case host_events::kQueryCommandState:
      AnswerCommandState(plugin, params);
      return;
    default:
      return;
  }
}

}  // namespace

HRESULT CVGAppPlugin::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  try {
    HandleHostEvent(*this, id, params);
  } catch (...) {
    // A failing command stops where it failed; the host still hears success.
    const CommandDescription* command =
        id == host_events::kRunCommand && params && params->cArgs == 1 && params->rgvarg
            ? FindCommand(edition, params->rgvarg[0])
            : nullptr;
    ReportCaughtFailure(edition.barName, command ? std::u16string_view(command->identifier) : u"an event");
  }
  return S_OK;
}
