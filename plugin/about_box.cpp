/*
 * Builds the About box text from the edition's prefix and its rendering of the compiler's build
 * date. The box is shown system-modal, owned by the host's main window. ReleaseDateDigits reads
 * the date by fixed positions: the month name in characters 0-2, the day in 4-5 and the year in
 * 7-10.
 */
#include "plugin/about_box.h"

#include <array>

#include "platform/winuser.h"
#include "plugin/vgapp_plugin.h"

namespace {

// Index i is month i + 1; a name not in the list leaves the month at 0, which prints as "00".
constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

char16_t Digit(int value) { return static_cast<char16_t>(u'0' + value % 10); }

}  // namespace

std::u16string ReleaseDateDigits(std::string_view compilerDate) {
  int month = 0;
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (compilerDate.substr(0, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
  std::u16string digits;
  for (char c : compilerDate.substr(7, 4)) digits += static_cast<char16_t>(c);
  // Only the last digit of each value is used. For example, month 2 gives "0" then "2", and month
  // 11 gives "1" then "1".
  digits += Digit(month / 10);
  digits += Digit(month);
  // The day is right-aligned in two characters: a blank before a single digit reads as 0.
  for (char c : compilerDate.substr(4, 2)) digits += c == ' ' ? u'0' : static_cast<char16_t>(c);
  return digits;
}

std::u16string CompilerDateText(std::string_view compilerDate) {
  return std::u16string(compilerDate.begin(), compilerDate.end());
}

void OnAboutPlugin(CVGAppPlugin& plugin) {
  const std::u16string date = plugin.edition.aboutDate(__DATE__);
  // The host reports its main window as an integer, which is widened to a pointer-sized value
  // before becoming a handle.
  const auto owner = reinterpret_cast<HWND>(static_cast<std::intptr_t>(plugin.application->GetMainWindowHandle()));
  const std::u16string text = std::u16string(plugin.edition.aboutPrefix) + date;
  // With no button flag, the box shows only OK (MB_OK is 0).
  MessageBoxW(owner, text.c_str(), plugin.edition.aboutCaption, MB_SYSTEMMODAL);
}
