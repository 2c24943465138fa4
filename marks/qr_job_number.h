#pragma once
// The QR job number of the active page, read from the name of its job layer: the QR prefix
// followed directly by the number. The plot file's header and Save Plt File's proposed name
// carry it, so only a plain number passes.
#include <string>
#include <string_view>

class CVGAppPlugin;

// The longest job number: the counter is a 32-bit integer.
inline constexpr std::size_t kMaxJobNumberDigits = 10;

// The job number in a layer name (narrow, ANSI code page) that begins with the prefix: one to
// ten ASCII digits, with a "-" before them for a negative number, and nothing else behind it;
// empty for anything else.
std::string JobNumberBehindPrefix(std::string_view layerName, std::string_view prefix);

// Walks the active page's layers from the first; the last layer whose name begins with the
// prefix (`qrLabelPrefix`, compared byte for byte) decides: its job number, or empty when its
// name holds no plain number. Empty when no layer bears the prefix. Leaves the page's last layer
// active. Host failures raise _com_error (batch mode is switched off again on the way out).
std::u16string FindQRJobNumber(CVGAppPlugin& plugin);
