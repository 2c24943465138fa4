#pragma once
// Conversions between the host's UTF-16 text and narrow text in the ANSI code page.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

// The NUL-terminated text in the ANSI code page, sized to the text.
std::string AnsiFromWide(const WCHAR* text);
// Narrow text in the ANSI code page as UTF-16.
std::u16string WideFromAnsi(std::string_view text);

// The length of the longest start of the ANSI text that holds at most `limit` bytes and ends
// on a character boundary, so that a double-byte character is never cut in half.
std::size_t WholeCharacterLength(std::string_view text, std::size_t limit);

// Converts NUL-terminated UTF-16 text into a fixed narrow buffer of `size` bytes: cut to
// size - 1 bytes and always NUL-terminated (nothing is written for a size of 0).
void WideToAnsi(const WCHAR* text, char* buffer, std::size_t size);
