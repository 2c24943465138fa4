#pragma once
// The edition's buttons on its own command bar. Every collection, bar and control is fetched
// anew from the application for each single step, so counts are always current.
#include <string_view>

#include "host/host.h"
#include "plugin/edition.h"

class CVGAppPlugin;

// The controls of the edition's bar.
HostControlsPtr BarControls(HostApplication& application, const EditionDescription& edition);
// The index of the first button on the edition's bar bound to the command, or 0.
LONG FindCommandButton(HostApplication& application, const EditionDescription& edition,
                       std::u16string_view identifier);

// Finds the edition's bar by name (exact) and creates it when no bar has that name.
void EnsureCommandBar(HostApplication& application, const EditionDescription& edition);
// For each command in table order, removes the first button on the bar bound to it.
void RemoveCommandButtons(HostApplication& application, const EditionDescription& edition);
// Registers each command and appends its button behind whatever the bar holds, with its bitmap.
void AddCommandButtons(CVGAppPlugin& plugin);
// Withdraws each command; the host's answers are ignored.
void UnregisterCommands(HostApplication& application, const EditionDescription& edition);
