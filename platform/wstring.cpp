/*
 * UTF-16 versions of the C runtime's string, number and formatting helpers. Numbers are parsed and
 * formatted by the C library inside a C locale made once, so the process locale never changes the
 * decimal point. swprintf reads each conversion itself: numbers go to the C library as a rebuilt
 * narrow spec, while text conversions are padded here by Pad. The whole result is built first and
 * copied out only when it fits.
 */
#include "platform/wstring.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "platform/bstr_t.h"

namespace {
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The leading ASCII run after blanks: all a number can be made of.
std::string NumberPrefix(const char16_t* text) {
  std::string out;
  if (!text) return out;
  while (IsBlank(*text)) ++text;
  // Parsing stops at the first non-ASCII unit; the C library then takes only the valid number at
  // the front of this run.
  for (; *text && *text < 0x80; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

locale_t CLocale() {
  // Created once and kept for the life of the process; every number parse and format uses it.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Formats one conversion with the C library in the C locale.
template <class T>
std::string FormatOne(const std::string& spec, T value) {
  // uselocale swaps only the calling thread's locale, and the old one is put back before
  // returning.
  const locale_t old = uselocale(CLocale());
  // The first call only measures. The second writes n characters plus a NUL into the string's own
  // terminator slot, hence the size of n + 1.
  const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(out.data(), out.size() + 1, spec.c_str(), value);
  uselocale(old);
  return out;
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Width and precision applied to text, as %s does.
std::u16string Pad(std::u16string text, bool left, int width, int precision) {
  // For example, "abcdef" with precision 3 and width 5 becomes "  abc", or "abc  " when
  // left-aligned.
  if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
    text.resize(static_cast<std::size_t>(precision));
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    const std::u16string fill(static_cast<std::size_t>(width) - text.size(), u' ');
    text = left ? text + fill : fill + text;
  }
  return text;
}
}  // namespace

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(wcslen(text)) : 0; }

std::size_t wcslen(const char16_t* text) { return std::char_traits<char16_t>::length(text); }

int wcscmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    // Units compare as unsigned char16_t values; a shorter string sorts first, because its NUL is
    // smaller.
    if (*a != *b) return *a < *b ? -1 : 1;
    if (!*a) return 0;
  }
}

const char16_t* wcsstr(const char16_t* text, const char16_t* needle) {
  const std::u16string_view t(text), n(needle);
  const std::size_t at = t.find(n);
  return at == std::u16string_view::npos ? nullptr : text + at;
}

char16_t* wcsstr(char16_t* text, const char16_t* needle) {
  return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(text), needle));
}

int _wtoi(const char16_t* text) {
  const std::string s = NumberPrefix(text);
  errno = 0;
  const long v = strtol_l(s.c_str(), nullptr, 10, CLocale());
  // long is 64-bit here, so values beyond the int range arrive intact and are clamped.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double _wtof(const char16_t* text) {
  const std::string s = NumberPrefix(text);
  return strtod_l(s.c_str(), nullptr, CLocale());
}

errno_t wcscpy_s(char16_t* dest, std::size_t count, const char16_t* src) {
  if (!dest || count == 0) return EINVAL;
  if (!src) {
    dest[0] = 0;
    return EINVAL;
  }
  const std::size_t n = wcslen(src);
  // The copy needs n + 1 units. For example, a 4-unit source fits a count of 5 but not a count of
  // 4.
  if (n >= count) {
    dest[0] = 0;
    return ERANGE;
  }
  std::char_traits<char16_t>::copy(dest, src, n + 1);
  return 0;
}

errno_t wcscat_s(char16_t* dest, std::size_t count, const char16_t* src) {
  if (!dest || count == 0) return EINVAL;
  std::size_t used = 0;
  while (used < count && dest[used]) ++used;
  // With no NUL in the first count units, dest is not a string that can be appended to.
  if (used == count || !src) {  // no terminator within count: not a string
    dest[0] = 0;
    return EINVAL;
  }
  const std::size_t n = wcslen(src);
  // For example, with used 3, n 2 and count 5, the 6 units needed do not fit, so the result is
  // ERANGE.
  if (used + n >= count) {
    dest[0] = 0;
    return ERANGE;
  }
  std::char_traits<char16_t>::copy(dest + used, src, n + 1);
  return 0;
}

int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...) {
  if (!buffer || count == 0 || !format) return -1;
  va_list args;
  va_start(args, format);
  std::u16string out;
  for (const char16_t* p = format; *p; ++p) {
    if (*p != u'%') {
      out.push_back(*p);
      continue;
    }
    // %[flags][width][.precision][length]conversion
    std::string spec = "%";
    ++p;
    bool left = false;
    // Flags are copied into the narrow spec; only '-' matters here as well, for the text
    // conversions.
    while (*p && std::u16string_view(u"-+ #0").find(*p) != std::u16string_view::npos) {
      if (*p == u'-') left = true;
      spec.push_back(static_cast<char>(*p++));
    }
    int width = -1, precision = -1;
    // A negative width from the argument list means left alignment with its absolute value.
    if (*p == u'*') {
      width = va_arg(args, int);
      if (width < 0) {
        left = true;
        width = -width;
      }
      spec += std::to_string(width);
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') {
        width = (width < 0 ? 0 : width) * 10 + (*p - u'0');
        spec.push_back(static_cast<char>(*p++));
      }
    }
    if (*p == u'.') {
      ++p;
      precision = 0;
      if (*p == u'*') {
        precision = va_arg(args, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
      }
      // A negative precision taken from '*' is left out of the spec and reaches Pad as negative,
      // so the text is not cut.
      if (precision >= 0) spec += "." + std::to_string(precision);
    }
    enum { kInt, kShort, kLong, kLongLong, kSize } length = kInt;
    bool narrowText = false;
    if (*p == u'h') {
      length = kShort;
      // 'h' means short for the integer conversions and narrow ANSI text for %s and %c.
      narrowText = true;
      ++p;
    } else if (*p == u'l' || *p == u'w') {
      length = kLong;
      ++p;
      if (*p == u'l') {
        length = kLongLong;
        ++p;
      }
    } else if (*p == u'z') {
      length = kSize;
      ++p;
    }
    const char16_t conv = *p;
    switch (conv) {
      case u'd':
      case u'i':
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        const bool isSigned = conv == u'd' || conv == u'i';
        const char c = static_cast<char>(conv);
        // All wide length modifiers are formatted as long long. For example, "%lx" with a long
        // argument is rebuilt as "%llx" with the value widened.
        if (length == kLongLong || length == kLong || length == kSize) {
          spec += "ll";
          spec.push_back(c);
          out += Widen(isSigned ? FormatOne(spec, static_cast<long long>(
                                                      length == kSize ? static_cast<long long>(va_arg(args, std::size_t))
                                                      : length == kLong ? va_arg(args, long)
                                                                        : va_arg(args, long long)))
                                : FormatOne(spec, length == kSize   ? static_cast<unsigned long long>(va_arg(args, std::size_t))
                                                  : length == kLong ? va_arg(args, unsigned long)
                                                                    : va_arg(args, unsigned long long)));
        } else {
          spec.push_back(c);
          // Variadic arguments smaller than int arrive as int, and 'h' narrows the value back
          // before formatting.
          const int v = va_arg(args, int);
          out += Widen(isSigned ? FormatOne(spec, length == kShort ? static_cast<short>(v) : v)
                                : FormatOne(spec, length == kShort ? static_cast<unsigned short>(v)
                                                                   : static_cast<unsigned>(v)));
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
        spec.push_back(static_cast<char>(conv));
        out += Widen(FormatOne(spec, va_arg(args, double)));
        break;
      case u'c': {
        const int v = va_arg(args, int);
        out += Pad(std::u16string(1, narrowText ? FromAnsi(std::string(1, static_cast<char>(v))).front()
                                                : static_cast<char16_t>(v)),
                   left, width, -1);
        break;
      }
      case u's': {
        std::u16string text;
        if (narrowText) {
          const char* s = va_arg(args, const char*);
          text = s ? FromAnsi(s) : u"(null)";
        } else {
          const char16_t* s = va_arg(args, const char16_t*);
          text = s ? s : u"(null)";
        }
        out += Pad(text, left, width, precision);
        break;
      }
      case u'%': out.push_back(u'%'); break;
      // The format is abandoned and the buffer emptied, as for output that does not fit.
      default:  // an unknown or cut conversion ends the formatting, as a malformed format
        va_end(args);
        buffer[0] = 0;
        return -1;
    }
  }
  va_end(args);
  // The result needs room for its NUL, so a count equal to the length is too small.
  if (out.size() >= count) {
    buffer[0] = 0;
    return -1;
  }
  std::char_traits<char16_t>::copy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}
