/*
 * Converts between UTF-16 and the ANSI code page by asking each conversion for its size with a
 * first call and filling the result with a second. WholeCharacterLength checks each candidate
 * start by a round trip through both conversions, and WideToAnsi cuts the sized result into a
 * caller's buffer.
 */
#include "plugin/text_conversion.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"

std::string AnsiFromWide(const WCHAR* text) {
  const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // A count of 1 is the NUL alone, so empty text gives an empty string, as does a failed call,
  // which returns 0.
  if (needed <= 1) return {};
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), needed, nullptr, nullptr);
  narrow.pop_back();  // the NUL
  return narrow;
}

std::u16string WideFromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  // A failed count of 0 or less gives an empty string, and the second call is skipped.
  std::u16string wide(static_cast<std::size_t>(std::max(needed, 0)), u'\0');
  if (needed > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), needed);
  return wide;
}

std::size_t WholeCharacterLength(std::string_view text, std::size_t limit) {
  std::size_t n = std::min(text.size(), limit);
  // A start that ends inside a character does not come back unchanged from UTF-16.
  auto whole = [&](std::size_t length) {
    const std::string_view start = text.substr(0, length);
    const std::u16string wide = WideFromAnsi(start);
    return AnsiFromWide(wide.c_str()) == start;
  };
  while (n > 0 && !whole(n)) --n;
  return n;
}

void WideToAnsi(const WCHAR* text, char* buffer, std::size_t size) {
  if (size == 0) return;
  const std::string narrow = AnsiFromWide(text);
  const std::size_t n = std::min(narrow.size(), size - 1);
  std::memcpy(buffer, narrow.data(), n);
  buffer[n] = '\0';
}
