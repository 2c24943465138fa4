/*
 * Puts the edition's buttons on its command bar and takes them off again, through the host's
 * command-bar collection. At load, EnsureCommandBar and RemoveCommandButtons run before
 * AddCommandButtons, so buttons left from an earlier load are taken away before new ones are
 * appended. At unload, buttons are removed before their commands are withdrawn. Buttons are found
 * by the command identifier they carry, never by their position on the bar.
 */
#include "plugin/command_bar.h"

#include "plugin/vgapp_plugin.h"

namespace {

constexpr LONG kNewBarPosition = 4;

}  // namespace

// The bar is looked up by its name, so EnsureCommandBar has to run first for this lookup to find
// it.
HostControlsPtr BarControls(HostApplication& application, const EditionDescription& edition) {
  return application.GetCommandBars()->Item(_variant_t(_bstr_t(edition.barName)))->GetControls();
}

LONG FindCommandButton(HostApplication& application, const EditionDescription& edition,
                       std::u16string_view identifier) {
  // Host indices start at 1, so 0 can mean "not found". The count is read again on each pass; for
  // example, with 3 controls and the identifier on the second, the result is 2.
  for (LONG i = 1;; ++i) {
    if (i > BarControls(application, edition)->GetCount()) return 0;
    if (BarControls(application, edition)->Item(i)->GetCommandId().view() == identifier) return i;
  }
}

void EnsureCommandBar(HostApplication& application, const EditionDescription& edition) {
  // Bars are indexed from 1 through a VT_INT variant, and their names must match exactly.
  for (int i = 1;; ++i) {
    HostCommandBarsPtr bars = application.GetCommandBars();
    if (i > bars->GetCount()) break;
    if (bars->Item(_variant_t(i, VT_INT))->GetName().view() == std::u16string_view(edition.barName)) return;
  }
  // Reached only when no bar has the edition's name.
  application.GetCommandBars()->AddCommandBar(edition.barName, kNewBarPosition, VARIANT_FALSE);
}

void RemoveCommandButtons(HostApplication& application, const EditionDescription& edition) {
  for (const CommandDescription& command : edition.commands) {
    // Only the first matching button is removed for each command, so a command with two buttons on
    // the bar keeps one.
    if (const LONG button = FindCommandButton(application, edition, command.identifier))
      BarControls(application, edition)->Remove(button);
  }
}

void AddCommandButtons(CVGAppPlugin& plugin) {
  HostApplication& application = *plugin.application;
  const EditionDescription& edition = plugin.edition;
  for (const CommandDescription& command : edition.commands) {
    // The index is one past the current count, so each button is appended; on a bar holding 2
    // controls, the first command goes to 3 and the next to 4.
    const LONG index = BarControls(application, edition)->GetCount() + 1;
    const _bstr_t identifier(command.identifier);
    const _bstr_t caption(command.caption);
    // The returned HRESULT is not checked; the caption is passed both as the caption and as the
    // tooltip.
    application.raw_RegisterCommand(identifier.GetBSTR(), caption.GetBSTR(), caption.GetBSTR());
    HostControlPtr control =
        BarControls(application, edition)->AddCustomButton(edition.buttonCategory, identifier, index, VARIANT_FALSE);
    // When bitmapFromSettings is set, its result wins, even when it is null.
    const char16_t* bitmap = command.bitmapFromSettings ? command.bitmapFromSettings(plugin) : command.bitmap;
    // _bstr_t concatenation adds no separator, so the relative bitmap path has to supply one
    // itself.
    if (bitmap) control->SetIconFromFile(application.GetProgramPath() + _bstr_t(bitmap));
  }
}

void UnregisterCommands(HostApplication& application, const EditionDescription& edition) {
  for (const CommandDescription& command : edition.commands)
    application.raw_UnregisterCommand(_bstr_t(command.identifier).GetBSTR());
}
