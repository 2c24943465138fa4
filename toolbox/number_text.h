#pragma once
// Numbers typed into the toolbox's edits, read by the C runtime's grammar in no locale:
// leading blanks, an optional sign, digits, for decimals a point, more digits and an exponent.
// Text that starts with no number reads as 0, so "inf", "nan" and hex floats read as 0.
#include <string_view>

// As _wtof: an exponent beyond the double range gives an infinity (or 0 when it is negative).
double ReadDecimal(std::u16string_view text);
// As _wtoi: a value beyond the int range gives INT_MAX or INT_MIN.
int ReadInteger(std::u16string_view text);
