/*
 * Tests the char16_t string helpers: length, search and compare; integer and double parsing;
 * printf-style formatting into a caller's buffer; and the bounded copy and append functions.
 * Parsing stops at the first character it cannot use, and integer results are clamped to the int
 * range. Each formatting or copy call that does not fit, or that has a bad format or argument,
 * returns an error code and never writes past the size it is given. One test switches the
 * process's numeric locale to a decimal-comma one to show that parsing and formatting still use a
 * point, and sets it back to "C" at its end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/bstr_t.h"
#include "platform/codepage.h"
#include "platform/wstring.h"

namespace {
TEST(WideStrings, LengthsAndSearch) {
  // Lengths count code units without the terminator, and a null pointer counts as 0.
  EXPECT_EQ(lstrlenW(u"Pirelon.ini"), 11);
  EXPECT_EQ(lstrlenW(u""), 0);
  EXPECT_EQ(lstrlenW(nullptr), 0);
  const char16_t* title = u"Pirelon.ini - Notepad";
  // wcsstr returns a pointer into the searched string: "Pirelon.ini - " is 11 + 3 = 14 units long,
  // so "Notepad" starts at title + 14. The search is case-sensitive, and an empty needle matches
  // at the start.
  EXPECT_EQ(wcsstr(title, u"Pirelon.ini"), title);
  EXPECT_EQ(wcsstr(title, u"Notepad"), title + 14);
  EXPECT_EQ(wcsstr(title, u"pirelon.ini"), nullptr);
  EXPECT_EQ(wcsstr(title, u""), title);
  // The exact values -1, 0 and 1 are expected, not just their signs.
  EXPECT_EQ(wcscmp(u"a", u"b"), -1);
  EXPECT_EQ(wcscmp(u"ab", u"ab"), 0);
  EXPECT_EQ(wcscmp(u"ab", u"a"), 1);
}

// _wtoi stops at '.', 'e' or ',' while _wtof also reads a fraction and an exponent. Leading spaces
// and tabs are skipped, text without digits gives 0, and integers beyond the int range are clamped
// to INT_MAX or INT_MIN.
TEST(WideStrings, NumberParsingLikeTheRuntime) {
  const struct {
    const char16_t* text;
    int i;
    double d;
  } cases[] = {
      {u"42", 42, 42.0},         {u"  -17.5mm", -17, -17.5}, {u"+3", 3, 3.0},
      {u"1.5e2", 1, 150.0},      {u"abc", 0, 0.0},           {u"", 0, 0.0},
      {u"\t 8", 8, 8.0},         {u".25", 0, 0.25},          {u"99999999999", INT_MAX, 99999999999.0},
      {u"-99999999999", INT_MIN, -99999999999.0},            {u"1,5", 1, 1.0},
      {u"7\u0660", 7, 7.0},  // a non-ASCII digit ends the number
  };
  for (const auto& c : cases) {
    // The failure label narrows each unit to char, which only matters for the message.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    EXPECT_EQ(_wtoi(c.text), c.i);
    EXPECT_DOUBLE_EQ(_wtof(c.text), c.d);
  }
  // A null string parses as 0 instead of being read.
  EXPECT_EQ(_wtoi(nullptr), 0);
}

// A locale with a decimal comma, compiled into a temporary folder when the system has none.
bool UseDecimalCommaLocale() {
  // The installed locale is tried first. Otherwise one is compiled with localedef into a temporary
  // folder, and LOCPATH is pointed there so setlocale can find it.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
  const std::string dir = (std::filesystem::temp_directory_path() / "tavro-locales").string();
  const std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // A locale compiled by an earlier run is reused; if localedef fails, the caller skips the test.
  if (!std::filesystem::exists(dir + "/de_DE.UTF-8") && std::system(cmd.c_str()) != 0) return false;
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(WideStrings, NumbersIgnoreTheProcessLocale) {
  if (!UseDecimalCommaLocale()) GTEST_SKIP() << "no locale with a decimal comma";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // The narrow C library really prints a comma, so the wide results below show that they ignore
  // the locale.
  ASSERT_STREQ(probe, "1,5");  // the locale is really in force
  char16_t buf[32];
  // 8 is the unit count of "9.000000" without the terminator.
  EXPECT_EQ(swprintf(buf, 32, u"%lf", 9.0), 8);
  EXPECT_EQ(std::u16string(buf), u"9.000000");
  EXPECT_DOUBLE_EQ(_wtof(u"2.5"), 2.5);
  // Later tests in the same process must not see the comma locale.
  std::setlocale(LC_NUMERIC, "C");
}

// Each case formats into a 64-unit buffer and must return its text's length. %s takes a char16_t
// string and %hs a narrow one; a width pads with spaces, on the left unless '-' is given; and a
// null %s prints "(null)".
TEST(WideStrings, FormattingIntoABuffer) {
  const struct {
    std::u16string expected;
    int (*format)(char16_t*, std::size_t);
  } cases[] = {
      {u"12", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%d", 12); }},
      {u"-0005", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%05d", -5); }},
      {u"9.000000", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%lf", 9.0); }},
      {u"3.50", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%.2f", 3.5); }},
      {u"QR:50000001", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%s%u", u"QR:", 50000001u); }},
      {u"[  ab]", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"[%4s]", u"ab"); }},
      {u"[ab  ]", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"[%-4s]", u"ab"); }},
      {u"切割层 x", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%s %c", u"切割层", u'x'); }},
      {u"narrow", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%hs", "narrow"); }},
      {u"100%", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%d%%", 100); }},
      {u"ff 12345678901", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%x %lld", 255, 12345678901LL); }},
      {u"(null)", [](char16_t* b, std::size_t n) { return swprintf(b, n, u"%s", static_cast<const char16_t*>(nullptr)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.expected.begin(), c.expected.end()));
    char16_t buf[64];
    EXPECT_EQ(c.format(buf, 64), static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::u16string(buf), c.expected);
  }
}

TEST(WideStrings, NothingOverflowsATooSmallBuffer) {
  // The '#' fill shows any write beyond the capacity that is passed in.
  char16_t buf[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  // Five digits plus the terminator need 6 units, so capacity 5 fails with -1. The buffer becomes
  // an empty string, and unit 5 stays untouched.
  EXPECT_EQ(swprintf(buf, 5, u"%d", 12345), -1);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(buf[5], u'#');
  EXPECT_EQ(swprintf(buf, 6, u"%d", 12345), 5);
  // An unknown directive and a trailing lone '%' both fail with -1.
  EXPECT_EQ(swprintf(buf, 6, u"%q", 1), -1);  // a malformed format
  EXPECT_EQ(swprintf(buf, 6, u"abc%"), -1);

  char16_t path[8];
  EXPECT_EQ(wcscpy_s(path, 8, u"C:\\a"), 0);
  // "C:\a" (4 units) plus ".plt" (4) plus the terminator makes 9 units, which is more than 8. The
  // call fails, and the next line shows the destination emptied.
  EXPECT_EQ(wcscat_s(path, 8, u".plt"), ERANGE);  // 8 units with the terminator do not fit
  EXPECT_EQ(path[0], 0);
  EXPECT_EQ(wcscpy_s(path, 8, u"C:\\a"), 0);
  // 4 + 3 + 1 = 8 units fits exactly.
  EXPECT_EQ(wcscat_s(path, 8, u".pl"), 0);
  EXPECT_EQ(std::u16string(path), u"C:\\a.pl");
  // "abcd" needs 5 units with its terminator, which is more than 4.
  EXPECT_EQ(wcscpy_s(path, 4, u"abcd"), ERANGE);
  EXPECT_EQ(wcscpy_s(nullptr, 4, u"a"), EINVAL);
  char16_t unterminated[2] = {u'a', u'b'};
  // A destination with no terminator inside its stated size is rejected as invalid.
  EXPECT_EQ(wcscat_s(unterminated, 2, u"c"), EINVAL);
}
}  // namespace
