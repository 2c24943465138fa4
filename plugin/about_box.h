#pragma once
// About: a system-modal box owned by the host's main window with the build date.
#include <string>
#include <string_view>

class CVGAppPlugin;

// The eight digits yyyymmdd of a compiler date text such as "Nov 14 2024" or "Nov  2 2024".
std::u16string ReleaseDateDigits(std::string_view compilerDate);

// The compiler's date text unchanged ("Nov  2 2024"), widened.
std::u16string CompilerDateText(std::string_view compilerDate);

void OnAboutPlugin(CVGAppPlugin& plugin);
