#pragma once
// Save Plt File: asks for a file name, proposing the page's QR job number in the job folder,
// and writes the edition's plot text of the active page to the file its rules name.
#include <optional>
#include <string>
#include <string_view>

class CVGAppPlugin;

// The file-name buffer of the save dialog: 260 UTF-16 units, NUL included.
inline constexpr std::size_t kPltPathUnits = 260;

// Replacing the extension: the chosen path with its extension (from the last dot of its last component)
// replaced by ".plt"; null when that does not fit the file-name buffer.
std::optional<std::u16string> PlotFilePathReplacingExtension(std::u16string_view chosen);

// Handler of Save Plt File; an edition without plot file rules or plot text does nothing. No
// document: the job-number lookup fails (_com_error) before the dialog. Cancel, a path that
// cannot be written exactly and a target that cannot be written build nothing and leave any
// existing file as it was. The settings are reloaded after the dialog, just before the text is
// built. A text that cannot be built (a host failure) or written leaves the chosen file empty;
// never a partial text. No message.
void OnSavePltFile(CVGAppPlugin& plugin);
