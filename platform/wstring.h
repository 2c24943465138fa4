#pragma once
// The C runtime's wide-string helpers on UTF-16 (char16_t), since wchar_t is 32-bit here.
#include <cstddef>

#include "platform/wintypes.h"

using errno_t = int;

int lstrlenW(LPCWSTR text);  // 0 for null
std::size_t wcslen(const char16_t* text);
int wcscmp(const char16_t* a, const char16_t* b);
// Case-sensitive search; null when absent, the text itself for an empty needle.
const char16_t* wcsstr(const char16_t* text, const char16_t* needle);
char16_t* wcsstr(char16_t* text, const char16_t* needle);

// Leading blanks, an optional sign and digits (for _wtof also a decimal point and exponent),
// in the C locale; 0 without a number. _wtoi saturates at the int range.
int _wtoi(const char16_t* text);
double _wtof(const char16_t* text);

// Copies fail with ERANGE and leave an empty string when the text does not fit in count units
// (terminator included); EINVAL for null arguments or a zero count.
errno_t wcscpy_s(char16_t* dest, std::size_t count, const char16_t* src);
errno_t wcscat_s(char16_t* dest, std::size_t count, const char16_t* src);

// printf-style formatting into a UTF-16 buffer of count units, numbers in the C locale.
// %s and %c take UTF-16 text (as the wide functions do), %hs narrow text in the ANSI code page.
// Returns the length written, or -1 with an empty buffer when the text does not fit.
int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
