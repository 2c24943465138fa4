#pragma once
// Text handed out in a caller's fixed-size buffer, as the Win32 functions do: cut to fit and
// always terminated.
#include <algorithm>
#include <cstddef>
#include <string_view>

// Copies at most size - 1 units of text and a NUL into buffer (size > 0); returns the units copied.
inline std::size_t CopyTerminated(std::u16string_view text, char16_t* buffer, std::size_t size) {
  const std::size_t n = std::min(text.size(), size - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return n;
}
