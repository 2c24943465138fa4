// The numeric edit as a user types into it, and its conversions.
#include <climits>
#include <cmath>
#include <limits>

#include "platform/utf8.h"
#include "toolbox/number_text.h"
#include "toolbox_dialog.h"

namespace {

struct TypingCase {
  const char16_t* start;
  int anchor, caret;  // the selection, the caret at its second end
  const char16_t* typed;  // '\b' is the Backspace key
  const char16_t* result;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << "start " << Utf16ToUtf8Lossy(c.start) << " [" << c.anchor << "," << c.caret << "] typed "
      << Utf16ToUtf8Lossy(c.typed);
}

class ExEditTypingTest : public ToolboxDialogTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(ExEditTypingTest, FilterLetsThroughWhatCanFormASignedDecimal) {
  const TypingCase& c = GetParam();
  dialog_.xCountEdit.SetWindowText(c.start);
  ASSERT_TRUE(machine::SelectText(Item(IDC_X_COUNT), c.anchor, c.caret));
  for (const char16_t* ch = c.typed; *ch; ++ch) {
    if (*ch == u'\b')
      ASSERT_TRUE(machine::PressKey(Item(IDC_X_COUNT), VK_BACK));
    else
      ASSERT_TRUE(machine::TypeText(Item(IDC_X_COUNT), std::u16string_view(ch, 1)));
  }
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExEditTypingTest,
    ::testing::Values(
        TypingCase{u"", 0, 0, u"12.5", u"12.5"},
        TypingCase{u"12.5", 4, 4, u".", u"12.5"},    // a second point
        TypingCase{u"", 0, 0, u".", u""},            // a point in an empty edit
        TypingCase{u"-", 1, 1, u".", u"-"},          // a point after a lone minus
        TypingCase{u"12", 1, 1, u".", u"1.2"},       // the text's last character decides
        TypingCase{u"5", 0, 0, u".", u".5"},         // even with the caret at the start
        TypingCase{u"1.5", 0, 0, u"-", u"-1.5"},     // minus only at the start
        TypingCase{u"1.5", 2, 2, u"-", u"1.5"},
        TypingCase{u"-1", 0, 0, u"-", u"-1"},        // one minus only
        TypingCase{u"125", 3, 0, u"-", u"-"},        // the selection replaced, the caret at 0
        TypingCase{u"125", 0, 3, u"-", u"125"},      // the caret at the end
        TypingCase{u"125", 0, 3, u"7", u"7"},
        TypingCase{u"12", 2, 2, u"a+ e", u"12"},     // letters, plus, blanks
        TypingCase{u"12", 2, 2, u"\x01\x03\x16\x18", u"12"},  // Ctrl+A, C, V, X
        TypingCase{u"125", 3, 3, u"\b", u"12"},
        TypingCase{u"125", 1, 3, u"\b", u"1"},
        TypingCase{u"", 0, 0, u"-0.25", u"-0.25"}));

TEST_F(ToolboxDialogTest, ReleasedDigitKeyInsertsUntilTheFirstDigitCharacter) {
  const HWND edit = Item(IDC_X_COUNT);
  dialog_.xCountEdit.SetWindowText(u"12");
  ASSERT_TRUE(machine::SelectText(edit, 1, 1));
  EXPECT_TRUE(machine::ReleaseKey(edit, '7'));
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"172");
  int start = 0, end = 0;
  dialog_.xCountEdit.GetSel(start, end);
  EXPECT_EQ(start, 3);  // the caret at the end
  EXPECT_EQ(end, 3);
  machine::ReleaseKey(edit, VK_NUMPAD0 + 4);  // the keypad's keys do not count
  machine::TypeText(edit, u"x.");             // characters that are no digit leave it on
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"172.");
  EXPECT_TRUE(dialog_.xCountEdit.insertDigitOnKeyUp);
  machine::TypeText(edit, u"5");  // character and release: the digit once
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"172.5");
  EXPECT_FALSE(dialog_.xCountEdit.insertDigitOnKeyUp);
  machine::ReleaseKey(edit, '8');
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"172.5");
  // Each edit has its own state.
  EXPECT_TRUE(dialog_.yCountEdit.insertDigitOnKeyUp);
  EXPECT_TRUE(dialog_.yCountEdit.IsKindOf(&ExEdit::classExEdit));
  EXPECT_STREQ(dialog_.yCountEdit.GetRuntimeClass()->m_lpszClassName, "ExEdit");
  EXPECT_TRUE(dialog_.yCountEdit.IsKindOf(&CEdit::classCEdit));
}

TEST_F(ToolboxDialogTest, SetIntWritesOnlyPositiveValues) {
  dialog_.xCountEdit.SetWindowText(u"3");
  for (int value : {0, -3}) {
    dialog_.xCountEdit.SetInt(value);
    EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"3") << value;
  }
  dialog_.xCountEdit.SetInt(7);
  EXPECT_EQ(dialog_.xCountEdit.GetWindowText(), u"7");
  dialog_.xCountEdit.SetInt(INT_MAX);
  EXPECT_EQ(dialog_.xCountEdit.GetInt(), INT_MAX);
  dialog_.xSpaceEdit.SetWindowText(u"2.5");
  EXPECT_EQ(dialog_.xSpaceEdit.GetDouble(), 2.5);
}

TEST(NumberText, DecimalsReadByTheRuntimeGrammarInNoLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char16_t* text;
    double value;
  } cases[] = {
      {u"", 0},        {u"-", 0},          {u"2.5", 2.5},     {u"  -1.5e2x", -150}, {u"+3", 3},
      {u".5", 0.5},    {u"5.", 5},         {u"1e", 1},        {u"1e+", 1},          {u"1e-2", 0.01},
      {u"\t7", 7},     {u"1,5", 1},        {u"- 5", 0},       {u"inf", 0},          {u"nan", 0},
      {u"0x1p3", 0},   {u"1e999", inf},    {u"-1e999", -inf}, {u"1e-999", 0},       {u"1e 2", 1},
      {u"00012.50", 12.5},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << Utf16ToUtf8Lossy(c.text);
}

TEST(NumberText, IntegersReadByTheRuntimeGrammarAndSaturate) {
  const struct {
    const char16_t* text;
    int value;
  } cases[] = {
      {u"", 0},           {u"  42abc", 42},  {u"-7", -7}, {u"+8", 8}, {u"2.9", 2}, {u"x1", 0},
      {u"2147483647", INT_MAX}, {u"-2147483648", INT_MIN}, {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN},
      {u"\n 3", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadInteger(c.text), c.value) << Utf16ToUtf8Lossy(c.text);
}

}  // namespace
