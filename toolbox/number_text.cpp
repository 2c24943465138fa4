/*
 * Reads typed numbers from UTF-16 text. Both readers skip blanks and one sign through a shared
 * helper. Decimals are copied digit by digit into an ASCII string, with an exponent only when it
 * is well formed, and then parsed by std::from_chars. Integers build up in a long long clamped
 * just past INT_MAX.
 */
#include "toolbox/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {
// Blanks are the space and the control characters tab through carriage return.
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The position after the blanks and the sign; negative tells whether a '-' was read.
std::size_t SkipBlanksAndSign(std::u16string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  return i;
}
}  // namespace

double ReadDecimal(std::u16string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  std::string number;  // the digits that form the number, in ASCII
  bool digits = false;
  for (; i < text.size() && IsDigit(text[i]); ++i, digits = true) number += static_cast<char>(text[i]);
  if (i < text.size() && text[i] == u'.') {
    number += '.';
    for (++i; i < text.size() && IsDigit(text[i]); ++i, digits = true) number += static_cast<char>(text[i]);
  }
  // Text with no digit, such as a lone ".", reads as 0 and any exponent after it is ignored.
  if (!digits) return 0.0;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    bool expNegative = false;
    const std::size_t at = SkipBlanksAndSign(text.substr(i + 1), expNegative);
    std::size_t j = i + 1 + at;
    // Blanks may not stand between the 'e' and the exponent.
    const bool signOnly = at == 0 || (at == 1 && (text[i + 1] == u'+' || text[i + 1] == u'-'));
    if (signOnly && j < text.size() && IsDigit(text[j])) {
      number += expNegative ? "e-" : "e";
      for (; j < text.size() && IsDigit(text[j]); ++j) number += static_cast<char>(text[j]);
      negativeExponent = expNegative;
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  // from_chars leaves `value` untouched when out of range, so "1e999" is set to infinity and
  // "1e-999" to 0.
  if (error == std::errc::result_out_of_range)
    value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -value : value;
}

int ReadInteger(std::u16string_view text) {
  bool negative = false;
  std::size_t i = SkipBlanksAndSign(text, negative);
  long long value = 0;
  // The limit is INT_MAX + 1, so "-2147483648" negates exactly to INT_MIN. Clamping after each
  // digit keeps long digit runs from overflowing.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - u'0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int>(-value);
  return value >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(value);
}
