/*
 * Tests conversion between UTF-16 and the active ANSI code page, which SetAnsiCodePage switches
 * and GetACP reports. It covers FromAnsi, ToAnsi, the narrow _bstr_t constructor, the
 * WideCharToMultiByte and MultiByteToWideChar sizing calls, and the strict and lossy UTF-16 to
 * UTF-8 forms. The same layer names are run under 936 and under 1252. Each test that changes the
 * page holds a CodePageGuard, so the next test starts again from 1252.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/bstr_t.h"
#include "platform/codepage.h"
#include "platform/utf8.h"

namespace {
struct CodePageGuard {
  ~CodePageGuard() { SetAnsiCodePage(1252); }
};

struct LayerName {
  std::u16string wide;
  std::string gbk;
  std::u16string under1252;  // what a Western Windows makes of the GBK bytes
};

// Each row holds the wide name, its bytes under 936, and those same bytes read one character per
// byte under 1252.
const LayerName kLayerNames[] = {
    {u"辅助层", "\xB8\xA8\xD6\xFA\xB2\xE3", u"\u00B8\u00A8\u00D6\u00FA\u00B2\u00E3"},
    {u"标记层", "\xB1\xEA\xBC\xC7\xB2\xE3", u"\u00B1\u00EA\u00BC\u00C7\u00B2\u00E3"},
    {u"附加层", "\xB8\xBD\xBC\xD3\xB2\xE3", u"\u00B8\u00BD\u00BC\u00D3\u00B2\u00E3"},
    {u"二维码:", "\xB6\xFE\xCE\xAC\xC2\xEB:", u"\u00B6\u00FE\u00CE\u00AC\u00C2\u00EB:"},
    {u"切割层", "\xC7\xD0\xB8\xEE\xB2\xE3", u"\u00C7\u00D0\u00B8\u00EE\u00B2\u00E3"},
    {u"压痕层", "\xD1\xB9\xBA\xDB\xB2\xE3", u"\u00D1\u00B9\u00BA\u00DB\u00B2\u00E3"},
};

TEST(CodePage, ChineseLayerNamesArriveIntactUnder936) {
  CodePageGuard guard;
  ASSERT_TRUE(SetAnsiCodePage(936));
  for (const auto& n : kLayerNames) {
    SCOPED_TRACE(n.gbk);
    EXPECT_EQ(FromAnsi(n.gbk), n.wide);
    EXPECT_EQ(ToAnsi(n.wide), n.gbk);
    // The narrow _bstr_t constructor also decodes through the active code page.
    EXPECT_EQ(std::u16string(_bstr_t(n.gbk.c_str()).c_str()), n.wide);
  }
}

TEST(CodePage, Under1252TheGbkBytesBecomeLatinLettersAndTheNamesQuestionMarks) {
  CodePageGuard guard;
  ASSERT_EQ(GetACP(), 1252u);
  for (const auto& n : kLayerNames) {
    SCOPED_TRACE(n.gbk);
    EXPECT_EQ(FromAnsi(n.gbk), n.under1252);
    EXPECT_EQ(ToAnsi(n.under1252), n.gbk);  // the bytes survive a round trip
    const std::string back = ToAnsi(n.wide);
    EXPECT_EQ(back, std::string(n.wide.size() - (n.wide.back() == u':' ? 1 : 0), '?') +
                        (n.wide.back() == u':' ? ":" : ""));
  }
  // 1252's own letters in 0x80-0x9F are not Latin-1.
  EXPECT_EQ(FromAnsi("\x80\x9F"), u"\u20AC\u0178");
}

TEST(CodePage, SizingCallsAndBufferLimits) {
  CodePageGuard guard;
  ASSERT_TRUE(SetAnsiCodePage(936));
  const char16_t* wide = u"切割层";
  // Three characters of two bytes each make 6, and length -1 adds the terminator for 7; the
  // explicit length 3 on the next line counts no terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);  // with the NUL
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 3, nullptr, 0, nullptr, nullptr), 6);
  char small[5] = {'#', '#', '#', '#', '#'};
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 3, small, 4, nullptr, nullptr), 0);  // does not fit
  // Six bytes decode to three characters, plus the terminator gives 4.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC7\xD0\xB8\xEE\xB2\xE3", -1, nullptr, 0), 4);
  BOOL usedDefault = FALSE;
  char out[8] = {};
  // The buffer starts zeroed, so after two bytes are written std::string(out) stops there.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u0E01", 2, out, 8, nullptr, &usedDefault), 2);  // Thai is not in GBK
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(std::string(out), "a?");
  // A lone lead byte is not a character.
  EXPECT_EQ(FromAnsi("a\xC7"), u"a\uFFFD");
  // The refused page leaves 936 active.
  EXPECT_FALSE(SetAnsiCodePage(437));
  EXPECT_EQ(GetACP(), 936u);
}
}  // namespace

// The strict form returns an empty optional on any unpaired surrogate, while the lossy form puts a
// replacement character in its place; a proper pair such as U+1F600 becomes one four-byte
// sequence.
TEST(Utf8, UnpairedSurrogatesFailTheStrictFormAndBecomeReplacementsInTheLossyOne) {
  const struct {
    std::u16string wide;
    bool strictOk;
    std::string lossy;
  } cases[] = {
      {u"Kiss-cut \u00E9", true, "Kiss-cut \xC3\xA9"},
      {u"\U0001F600", true, "\xF0\x9F\x98\x80"},
      {std::u16string(u"a") + char16_t(0xD800) + u"b", false, "a\xEF\xBF\xBD" "b"},
      {std::u16string(u"a") + char16_t(0xDC00), false, "a\xEF\xBF\xBD"},
      {std::u16string(1, char16_t(0xD83D)), false, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lossy);
    const auto strict = Utf16ToUtf8(c.wide);
    EXPECT_EQ(strict.has_value(), c.strictOk);
    // Whenever the strict form succeeds it must match the lossy output.
    if (strict) {
      EXPECT_EQ(*strict, c.lossy);
    }
    EXPECT_EQ(Utf16ToUtf8Lossy(c.wide), c.lossy);
  }
}
