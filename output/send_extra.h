#pragma once
// Send Extra: hands the page to the companion cutter program found through the registry. The
// PDF and the plot file go to fixed names in the shared work folder; then a running companion
// is told by the broadcast "TAVRO_FILE_UPDATE", or the companion is started on the two files.
// Nothing is handed over when the companion is not registered, when its registered path names
// no file, or when the plot file cannot be built or written (a stale or half-written plot file
// never reaches it). No message is shown; host failures raise _com_error.
class CVGAppPlugin;

// Handler of Send Extra.
void OnSendExtra(CVGAppPlugin& plugin);

inline constexpr const char16_t* kSendExtraPdf = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf";
inline constexpr const char16_t* kSendExtraPlot = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt";
