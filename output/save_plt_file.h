#pragma once
// Save Plt File: asks for a file name, proposing the page's QR job number in the job folder,
// and writes the plot text of the active page there as "<name>.plt".
#include <optional>
#include <string>
#include <string_view>

class CVGAppPlugin;

// The file-name buffer of the save dialog: 260 UTF-16 units, NUL included.
inline constexpr std::size_t kPltPathUnits = 260;

// The chosen path with its extension (from the last dot of its last component) replaced by
// ".plt"; null when that does not fit the file-name buffer.
std::optional<std::u16string> PlotFilePath(std::u16string_view chosen);

// Handler of "DAD_SavePltFile". No document: the job-number lookup fails (_com_error) before
// the dialog. Cancel, a path that cannot be written exactly, a target that cannot be written,
// and the empty text of an odd number of marks write nothing and leave any existing file as it
// was. The settings are reloaded after the dialog, just before the text is built. No message.
void OnSavePltFile(CVGAppPlugin& plugin);
