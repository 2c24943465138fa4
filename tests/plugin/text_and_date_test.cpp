// The narrow-text helper every command shares, and the About box's date digits.
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "plugin/about_box.h"
#include "plugin/text_conversion.h"

namespace {

// One row of the table: `size` is the byte count handed to WideToAnsi, and `expected` is what the
// buffer must hold as a C string afterwards.
struct WideToAnsiCase {
  const char* name;
  const char16_t* text;
  std::size_t size;
  const char* expected;
};

// gtest prints a failing parameter through this, so the case's name shows instead of a dump of its
// pointers.
void PrintTo(const WideToAnsiCase& c, std::ostream* os) { *os << c.name; }

class WideToAnsiTest : public ::testing::TestWithParam<WideToAnsiCase> {};

TEST_P(WideToAnsiTest, CutsToTheBufferLessOneAndTerminates) {
  const WideToAnsiCase& c = GetParam();
  char buffer[32];
  // The '#' fill shows whether the call touched buffer[size]: with size 16 the text may use bytes
  // 0 to 15, at most 15 characters plus the terminator, and byte 16 must still be '#'.
  std::fill(std::begin(buffer), std::end(buffer), '#');
  WideToAnsi(c.text, buffer, c.size);
  EXPECT_STREQ(buffer, c.expected);
  EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WideToAnsiTest,
    ::testing::Values(WideToAnsiCase{"TwentyIntoSixteen", u"50000001ABCDEFGHIJKL", 16, "50000001ABCDEFG"},
                      WideToAnsiCase{"Fits", u"50000001", 16, "50000001"},
                      WideToAnsiCase{"ExactlyFull", u"123456789012345", 16, "123456789012345"},
                      WideToAnsiCase{"OneByte", u"abc", 1, ""}, WideToAnsiCase{"Empty", u"", 8, ""},
                      WideToAnsiCase{"Unmappable", u"a\u4E00b", 8, "a?b"},
                      WideToAnsiCase{"Latin1", u"caf\u00E9", 8, "caf\xE9"}));

TEST(WideToAnsi, UsesTheMachinesAnsiCodePage) {
  ASSERT_TRUE(SetAnsiCodePage(936));
  char buffer[16];
  WideToAnsi(u"\u5207\u5272", buffer, sizeof buffer);
  // Restored before the check, so a failed expectation still leaves later tests on code page 1252.
  SetAnsiCodePage(1252);
  EXPECT_STREQ(buffer, "\xC7\xD0\xB8\xEE");
}

struct DateCase {
  const char* compilerDate;
  const char16_t* digits;
};

void PrintTo(const DateCase& c, std::ostream* os) { *os << c.compilerDate; }

class ReleaseDateTest : public ::testing::TestWithParam<DateCase> {};

// The compiler date is "Mmm dd yyyy" with the day padded by a space; "Jan  2 2025" gives
// "20250102", the year, the month number, then the day padded with a zero.
TEST_P(ReleaseDateTest, YearMonthDayAsEightDigits) {
  EXPECT_EQ(ReleaseDateDigits(GetParam().compilerDate), GetParam().digits);
}

INSTANTIATE_TEST_SUITE_P(Dates, ReleaseDateTest,
                         ::testing::Values(DateCase{"Nov 14 2024", u"20241114"}, DateCase{"Jan  2 2025", u"20250102"},
                                           DateCase{"Dec 31 1999", u"19991231"}, DateCase{"May  9 2026", u"20260509"},
                                           DateCase{"Oct 10 2030", u"20301010"}, DateCase{"Feb 28 2024", u"20240228"}));

TEST(ReleaseDate, TheBuildsOwnDateIsEightDigits) {
  const std::u16string digits = ReleaseDateDigits(__DATE__);
  ASSERT_EQ(digits.size(), 8u);
  for (char16_t c : digits) EXPECT_TRUE(c >= u'0' && c <= u'9');
  // Digits 4 and 5 are the month, and "00" is what the test takes for a month name that was not
  // recognised.
  EXPECT_NE(digits.substr(4, 2), u"00") << "month not found";
}

}  // namespace
