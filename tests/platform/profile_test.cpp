/*
 * Checks the profile calls GetPrivateProfileStringW, GetPrivateProfileIntW and
 * WritePrivateProfileStringW as the MachineTest fixture serves them. The areas covered are name
 * matching, trimming and quotes, cutting to buffer sizes, integer parsing, byte-for-byte writes,
 * failures that leave files whole, UTF-16 files, and when a file is parsed again. Most tests write
 * raw bytes through the host path IniFile(), call the API on the drive path kIni, then compare the
 * returned units or the file's bytes. Later tests run random files and writes against a second
 * file that is read from scratch each time. The last test checks profile::ProfileText's in-place
 * Replaced against a fresh parse of the same bytes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <vector>

#include "machine_fixture.h"
#include "platform/profile_text.h"
#include "support/file_size_limit.h"
#include "platform/windows.h"

namespace {
// The drive path handed to the API. IniFile() is the same file seen from the host, where
// WriteBytes and ReadBytes work; every test relies on the two naming one file.
const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

class ProfileTest : public MachineTest {
 protected:
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }

  // Fills a buffer of size + 4 '#' units and passes only size to the call. The unit at index size
  // must still be '#', which proves nothing was written past the buffer. The text up to the first
  // NUL is returned; 260 is the default size.
  std::u16string Read(const char16_t* section, const char16_t* key, const char16_t* def, DWORD size = 260) {
    std::u16string buf(size + 4, u'#');  // guard units past the buffer
    const DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, kIni);
    EXPECT_EQ(buf[size], u'#') << "wrote past the buffer";
    // The returned count leaves out the terminator, so it must equal the length of the written
    // text up to its NUL.
    EXPECT_EQ(n, std::char_traits<char16_t>::length(buf.c_str()));
    return buf.c_str();
  }

  // A list read: the count and the buffer's units; units the read did not write stay '#'.
  struct Raw {
    DWORD count;
    std::u16string units;
  };
  // Unlike Read, keeps every unit of the buffer, embedded NULs included, as list answers need. One
  // guard unit sits at index size, and the default is "d" so a default answer can be told from a
  // list.
  Raw ReadRaw(const char16_t* section, const char16_t* key, DWORD size) {
    std::u16string buf(size + 1, u'#');
    const DWORD n = GetPrivateProfileStringW(section, key, u"d", buf.data(), size, kIni);
    EXPECT_EQ(buf[size], u'#') << "wrote past the buffer";
    // The guard unit is dropped; the caller sees exactly the size units the call may write.
    return {n, buf.substr(0, size)};
  }
};

// A UTF-16 LE file with its byte order mark.
std::string Utf16File(std::u16string_view text) {
  // FF FE is the UTF-16 LE mark. Each unit then goes low byte first, and units are copied as they
  // are, with no check of surrogate pairs.
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Takes an explicit length because these expectations hold NULs; a literal alone would end at its
// first NUL.
std::u16string Units(const char16_t* text, std::size_t n) { return std::u16string(text, n); }

// One lookup: the whole file's bytes, the names passed to the call, and the text that must come
// back.
struct ReadCase {
  const char* name;
  std::string file;
  const char16_t* section;
  const char16_t* key;
  std::u16string expected;
};

// Every case rewrites the whole file, so no case sees another's bytes. The default "default" marks
// the cases where lookup must fail.
TEST_F(ProfileTest, ReadsValuesWithWindowsMatchingAndTrimming) {
  // Quotes come off only when the same kind opens and closes the value, and only one pair is
  // taken. The first of duplicate keys wins, and so does the first section of a name. A UTF-8 mark
  // is plain text of the first line. An end-of-file character ends the text only where a line
  // ends, while inside a value it stays. The NUL cases need the 16-byte length so the NUL is kept.
  const ReadCase cases[] = {
      {"plain", "[Pirelon]\r\nTOP_BLANK=9\r\n", u"Pirelon", u"TOP_BLANK", u"9"},
      {"section case", "[PIRELON]\r\nTOP_BLANK=7\r\n", u"pirelon", u"TOP_BLANK", u"7"},
      {"key case", "[Pirelon]\r\ntop_blank=6\r\n", u"Pirelon", u"Top_Blank", u"6"},
      {"blanks around", "  [ Pirelon ]  \n\t KEY \t=  a b  \t\n", u"Pirelon", u"KEY", u"a b"},
      {"double quotes", "[S]\nK=\"  quoted \"\n", u"S", u"K", u"  quoted "},
      {"single quotes", "[S]\nK='x'\n", u"S", u"K", u"x"},
      {"one quote only", "[S]\nK=\"x\n", u"S", u"K", u"\"x"},
      {"mixed quotes stay", "[S]\nK=\"x'\n", u"S", u"K", u"\"x'"},
      {"equals in value", "[S]\nK=a=b\n", u"S", u"K", u"a=b"},
      {"empty value", "[S]\nK=\nL=1\n", u"S", u"K", u""},
      {"first of two keys", "[S]\nK=1\nK=2\n", u"S", u"K", u"1"},
      {"key in other section only", "[T]\nK=1\n[S]\nX=2\n", u"S", u"K", u"default"},
      {"no line break at end", "[S]\nK=last", u"S", u"K", u"last"},
      {"missing key", "[S]\nA=1\n", u"S", u"K", u"default"},
      {"missing section", "[T]\nK=1\n", u"S", u"K", u"default"},
      {"key before any section", "K=1\n[S]\nA=1\n", u"S", u"K", u"default"},
      {"line without equals is skipped", "[S]\nK\nK=2\n", u"S", u"K", u"2"},
      {"unclosed bracket is not a section", "[S]\n[T\nK=3\n", u"S", u"K", u"3"},
      {"a ; key is another key", "[S]\n;K=1\nK=2\n", u"S", u"K", u"2"},
      {"an empty key name is another key", "[S]\n=5\nK=4\n", u"S", u"K", u"4"},
      {"bytes after bracket", "[S] junk\nK=5\n", u"S", u"K", u"5"},
      // Line ends.
      {"lone CR ends a line", "[S]\rK=v\rL=w\r", u"S", u"L", u"w"},
      {"CR, LF and CR LF in one file", "[S]\r\nA=1\rB=2\nC=3", u"S", u"C", u"3"},
      {"CR CR LF is a line and an empty line", "[S]\r\r\nK=v\r\r\n", u"S", u"K", u"v"},
      // A UTF-8 byte order mark is text of the first line.
      {"UTF-8 mark spoils the first header", "\xEF\xBB\xBF[S]\r\nK=v\r\n", u"S", u"K", u"default"},
      {"UTF-8 mark on a line of its own", "\xEF\xBB\xBF\r\n[S]\r\nK=v\r\n", u"S", u"K", u"v"},
      {"UTF-8 value read as ANSI", "[S]\r\nK=\xC3\xA9\r\n", u"S", u"K", u"\u00C3\u00A9"},
      // Names.
      {"blanks around the caller's names", "[S]\r\nK=v\r\n", u"  S \t", u"\t K  ", u"v"},
      {"empty key finds =value", "[S]\r\nK=1\r\n  = val \r\n", u"S", u"", u"val"},
      {"blank key finds =value", "[S]\r\n=val\r\n", u"S", u"  ", u"val"},
      {"; starts a key, not a comment", "[S]\r\n;K=1\r\n", u"S", u";K", u"1"},
      {"; line is no header", "[S]\r\n;[T]\r\nK=1\r\n", u"S", u"K", u"1"},
      {"# starts a key", "[S]\r\n#K=1\r\n", u"S", u"#K", u"1"},
      {"second section of a name does not count", "[S]\r\nA=1\r\n[T]\r\n[s]\r\nB=2\r\n", u"S", u"B", u"default"},
      {"first section of a name counts", "[S]\r\nA=1\r\n[T]\r\n[s]\r\nA=2\r\n", u"S", u"A", u"1"},
      {"header name ends at the last ]", "[a]b]\r\nK=1\r\n", u"a]b", u"K", u"1"},
      {"header name is not cut at the first ]", "[a]b]\r\nK=1\r\n", u"a", u"K", u"default"},
      {"empty section name is []", "K=top\r\n[]\r\nK=e\r\n", u"", u"K", u"e"},
      {"Latin letters fold", "[\xC9t\xE9]\r\nK=1\r\n", u"\u00E9T\u00C9", u"K", u"1"},
      // Bytes that end the text.
      {"end-of-file character after the value", "[S]\r\nK=v\x1A", u"S", u"K", u"v"},
      {"end-of-file characters after blanks", "[S]\r\nK=v \x1A\x1A", u"S", u"K", u"v"},
      {"end-of-file character inside a value", "[S]\r\nK=a\x1A" "b\r\n", u"S", u"K", u"a\x1A" "b"},
      {"end-of-file character ending a line", "[S]\r\nK=v\x1A \r\nL=1\r\n", u"S", u"K", u"v"},
      {"NUL ends the value", std::string("[S]\r\nK=a\0b\r\nL=2\r\n", 16), u"S", u"K", u"a"},
      {"NUL does not end the line", std::string("[S]\r\nK=a\0b\r\nL=2\r\n", 16), u"S", u"L", u"2"},
      // Values.
      {"one pair of quotes only", "[S]\r\nK=\"\"a\"\"\r\n", u"S", u"K", u"\"a\""},
      {"a lone quote stays", "[S]\r\nK=\"\r\n", u"S", u"K", u"\""},
  };
  // SCOPED_TRACE puts the case name on any failure inside the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), c.file);
    EXPECT_EQ(Read(c.section, c.key, u"default"), c.expected);
  }
}

// No file is written in this test, so each read falls back to its default. The default is handled
// like a file value: trailing blanks go and one enclosing pair of like quotes goes. Leading blanks
// stay, so in the "  \"a b\"  " case the quotes no longer enclose the text. A null default reads
// as empty. With "\"abcdef\"" and size 4, the unquoted abcdef is cut to 3 units, giving abc.
TEST_F(ProfileTest, MissingFileGivesTheDefaultTrimmedAndUnquotedLikeAValue) {
  const struct {
    const char16_t* defaultText;
    DWORD size;
    std::u16string expected;
  } cases[] = {
      {u"9", 260, u"9"},
      {u"EN  ", 260, u"EN"},
      {nullptr, 260, u""},
      {u"\"abc\"", 260, u"abc"},
      {u"'abc'", 260, u"abc"},
      {u"\"a \"", 260, u"a "},
      {u"\"abc", 260, u"\"abc"},
      {u"\"x'", 260, u"\"x'"},
      {u"\"", 260, u"\""},
      {u"  x", 260, u"  x"},                   // leading blanks stay
      {u"  \"a b\"  ", 260, u"  \"a b\""},  // so the quotes are not enclosing
      {u"\"abcdef\"", 4, u"abc"},
  };
  for (const auto& c : cases) {
    // Narrows each unit to one char for the trace message; the defaults here are ASCII.
    SCOPED_TRACE(c.defaultText ? std::string(c.defaultText, c.defaultText + std::char_traits<char16_t>::length(c.defaultText)) : "null");
    EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", c.defaultText, c.size), c.expected);
  }
}

// K holds the quoted form and P the plain one, so each size shows where the two cuts differ.
TEST_F(ProfileTest, QuotedValueCutByASmallBufferAsWindowsCutsIt) {
  // The closing quote takes a unit of the buffer: 7 units hold "abcde", not "abcdef".
  WriteBytes(IniFile(), "[S]\r\nK=\"abcdef\"\r\nP=abcdef\r\n");
  // At size 6 both values give 5 units, as any cut leaves size minus one. At size 7 the quoted
  // value still gives 5 while the plain one fits, and from size 8 on both give abcdef.
  const struct {
    DWORD size;
    std::u16string quoted, plain;
  } cases[] = {{1, u"", u""},           {2, u"a", u"a"},           {4, u"abc", u"abc"},
               {6, u"abcde", u"abcde"}, {7, u"abcde", u"abcdef"}, {8, u"abcdef", u"abcdef"},
               {9, u"abcdef", u"abcdef"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Read(u"S", u"K", u"", c.size), c.quoted);
    EXPECT_EQ(Read(u"S", u"P", u"", c.size), c.plain);
  }
}

// The sizes are not in order, so each read stands alone and cannot lean on the previous one.
TEST_F(ProfileTest, ReadIsCutToBufferSizeMinusOne) {
  WriteBytes(IniFile(), "[Pirelon]\nLANGUAGE=ABCDEFGHIJ\n");
  struct {
    DWORD size;
    std::u16string expected;
  } cases[] = {{8, u"ABCDEFG"}, {11, u"ABCDEFGHIJ"}, {10, u"ABCDEFGHI"}, {2, u"A"}, {1, u""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Read(u"Pirelon", u"LANGUAGE", u"EN", c.size), c.expected);
  }
  // The default is cut the same way.
  EXPECT_EQ(Read(u"Pirelon", u"MISSING", u"0123456789", 4), u"012");
  char16_t untouched = u'#';
  // With size 0 the call writes nothing and returns 0. The single guard unit proves the buffer was
  // never touched.
  EXPECT_EQ(GetPrivateProfileStringW(u"Pirelon", u"LANGUAGE", u"EN", &untouched, 0, kIni), 0u);
  EXPECT_EQ(untouched, u'#');
}

// Under the starting code page each byte reads as the unit of the same value, for example 0xB8 as
// U+00B8. After SetAnsiCodePage(936) the same bytes read as the expected three characters. The
// write turns the new value back into bytes of that code page and appends the line after NAME,
// using the file's own LF break.
TEST_F(ProfileTest, NarrowTextIsInTheAnsiCodePage) {
  WriteBytes(IniFile(), "[Pirelon]\nNAME=\xB8\xA8\xD6\xFA\xB2\xE3\n");
  EXPECT_EQ(Read(u"Pirelon", u"NAME", u""), u"\u00B8\u00A8\u00D6\u00FA\u00B2\u00E3");
  ASSERT_TRUE(SetAnsiCodePage(936));
  EXPECT_EQ(Read(u"Pirelon", u"NAME", u""), u"辅助层");
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"OTHER", u"标记层", kIni));
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\nNAME=\xB8\xA8\xD6\xFA\xB2\xE3\nOTHER=\xB1\xEA\xBC\xC7\xB2\xE3\n");
}

TEST_F(ProfileTest, GetIntParsesTheLeadingSignedInteger) {
  // Worked cases: "4294967297" gives 1 and "-2147483649" gives 2147483647, so results wrap to 32
  // bits. "0x1G" stops at G and gives 1. "08" and "010" are decimal because leading zeros are not
  // a base. Only a value's first 29 units are parsed, 28 inside quotes. So 26 blanks and 45 make
  // 28 units and give 45, while 27 blanks leave only the 4. In the 30-unit run of zeros, the final
  // 1 is cut off and the result is 0.
  struct {
    const char* value;
    UINT expected;
  } cases[] = {
      {"50000123", 50000123u}, {"42abc", 42u},   {"abc", 0u},           {"-5", static_cast<UINT>(-5)},
      {"+7", 7u},              {"  12  ", 12u},  {"3.9", 3u},           {"4294967297", 1u},
      {"\"15\"", 15u},
      // Base prefixes are lower case; leading zeros are decimal.
      {"0x10", 16u},           {"0X1f", 0u},            {"0x", 0u},              {"0xg", 0u},
      {"-0x10", static_cast<UINT>(-16)}, {"+0x10", 16u}, {"0xffffffff", 4294967295u}, {"0x100000001", 1u},
      {"0x1G", 1u},            {"010", 10u},            {"0010", 10u},           {"08", 8u},
      {"00x10", 0u},           {"0b101", 5u},           {"0B11", 0u},            {"0b2", 0u},
      {"0o17", 15u},           {"0O17", 0u},            {"0o8", 0u},             {"1e3", 1u},
      {"- 5", 0u},             {"--5", 0u},             {"+-5", 0u},             {"\"0x10\"", 16u},
      {"2147483648", 2147483648u}, {"-2147483649", 2147483647u}, {"0xFFFFFFFFF", 4294967295u},
      // Blanks and control characters inside quotes go before the number, not after a sign.
      {"\" 12\"", 12u},           {"\" 12 \"", 12u},           {"\"  -5  \"", static_cast<UINT>(-5)},
      {"\"\t \t42\t\"", 42u},     {"\"\x01\x02 3\"", 3u},     {"' 9'", 9u},
      {"\" +0x10\"", 16u},        {"\" -0x10 \"", static_cast<UINT>(-16)}, {"'  0b101'", 5u},
      {"\" 08\"", 8u},            {"\" 1 2\"", 1u},            {"\"- 5\"", 0u},
      {"\"  \"", 0u},             {"\" 12", 0u},
      // Only the first 29 units of a value count, 28 of a quoted one.
      {"00000000000000000000000000001", 1u},   // 29 units
      {"000000000000000000000000000001", 0u},  // 30
      {"11111111111111111111111111111", 1729917383u},
      {"111111111111111111111111111111", 1729917383u},
      {"10000000000000000000000000000" "5", 268435456u},
      {"9999999999999999999999999999999999999999", 2684354559u},
      {"-0000000000000000000000000007", static_cast<UINT>(-7)},
      {"-00000000000000000000000000007", 0u},
      {"+00000000000000000000000000003", 0u},
      {"0x000000000000000000000000001F", 1u},
      {"\"0000000000000000000000000001\"", 1u},   // 28 inside the quotes
      {"\"00000000000000000000000000001\"", 0u},  // 29
      {"'00000000000000000000000000001'", 0u},
      {"\"                           45\"", 4u},  // 27 blanks
      {"\"                          45\"", 45u},  // 26
  };
  // 50000000 never appears as an expected result, so a case that wrongly fell back to the default
  // fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    WriteBytes(IniFile(), std::string("[Pirelon]\nQRCODE=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 50000000, kIni), c.expected);
  }
  // An empty value and an empty pair of quotes both give the default, unlike a non-numeric value
  // such as "abc", which gives 0.
  WriteBytes(IniFile(), "[Pirelon]\nQRCODE=\nOTHER=1\nQUOTES=\"\"\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 50000000, kIni), 50000000u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QUOTES", 50000000, kIni), 50000000u);
  // The null forms read the first name of their list, which is no number.
  EXPECT_EQ(GetPrivateProfileIntW(nullptr, u"QRCODE", 5, kIni), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", nullptr, 5, kIni), 0u);
  // A missing section has no key list to read, so the default comes back instead of 0.
  EXPECT_EQ(GetPrivateProfileIntW(u"Missing", nullptr, 5, kIni), 5u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"MISSING", 50000000, kIni), 50000000u);
  // With the file gone, the default -3 comes back as its unsigned bit pattern.
  std::filesystem::remove(IniFile());
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", -3, kIni), static_cast<UINT>(-3));
}

// One write: the file before the call, the call's three arguments (any of them may be null), and
// the exact bytes after it.
struct WriteCase {
  const char* name;
  std::string before;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  std::string after;
};

// The whole file is compared byte for byte. Lines not touched, comments, blanks and line breaks
// stay as they were. A changed line keeps the key's spelling and indent but loses the blanks
// around '=' and the old value. A new key goes after the last line of the first matching section
// that is not blank. When the file's last line has no break, one goes before the new key and none
// after it. A new section is appended with a break after it, and the end-of-file character is kept
// last.
TEST_F(ProfileTest, WriteChangesOnlyTheKeyAndKeepsEveryOtherByte) {
  const WriteCase cases[] = {
      {"replace in place keeps foreign keys and sections",
       "; editor notes\r\n[Other]\r\nTOP_BLANK=1\r\n\r\n[Pirelon]\r\nBARCODE = 17 \r\nTOP_BLANK=9\r\nX=\"q\"\r\n",
       u"Pirelon", u"TOP_BLANK", u"12.000000",
       "; editor notes\r\n[Other]\r\nTOP_BLANK=1\r\n\r\n[Pirelon]\r\nBARCODE = 17 \r\nTOP_BLANK=12.000000\r\nX=\"q\"\r\n"},
      {"key matched without case keeps its spelling", "[pirelon]\nTop_Blank=1\n", u"Pirelon", u"TOP_BLANK", u"2",
       "[pirelon]\nTop_Blank=2\n"},
      {"missing key goes after the section's last key",
       "[Pirelon]\r\nA=1\r\nB=2\r\n\r\n[Next]\r\nC=3\r\n", u"Pirelon", u"NEW", u"v",
       "[Pirelon]\r\nA=1\r\nB=2\r\nNEW=v\r\n\r\n[Next]\r\nC=3\r\n"},
      {"missing key in an empty section", "[Pirelon]\n[Next]\nC=3\n", u"Pirelon", u"NEW", u"v",
       "[Pirelon]\nNEW=v\n[Next]\nC=3\n"},
      {"missing key when the file ends without a line break", "[Pirelon]\nA=1", u"Pirelon", u"NEW", u"v",
       "[Pirelon]\nA=1\nNEW=v"},
      {"missing section is appended", "[Other]\nA=1\n", u"Pirelon", u"K", u"v", "[Other]\nA=1\n[Pirelon]\nK=v\n"},
      {"missing section after text without a line break", "[Other]\r\nA=1", u"Pirelon", u"K", u"v",
       "[Other]\r\nA=1\r\n[Pirelon]\r\nK=v\r\n"},
      {"empty file", "", u"Pirelon", u"K", u"v", "[Pirelon]\r\nK=v\r\n"},
      {"malformed lines survive", "[Pirelon]\ngarbage line\n[broken\nK=1\n", u"Pirelon", u"K", u"2",
       "[Pirelon]\ngarbage line\n[broken\nK=2\n"},
      {"null value removes the key", "[Pirelon]\nA=1\nK=2\nB=3\n", u"Pirelon", u"K", nullptr,
       "[Pirelon]\nA=1\nB=3\n"},
      {"null value removes the first of two keys", "[S]\r\nK=1\r\nK=2\r\n", u"S", u"K", nullptr, "[S]\r\nK=2\r\n"},
      {"null value for a missing key", "[S]\r\nA=1\r\n", u"S", u"K", nullptr, "[S]\r\nA=1\r\n"},
      // A null key removes the section: its header and every line up to the next header.
      {"null key removes the section", "[S]\r\nA=1\r\n;c\r\ngarbage\r\n\r\n[T]\r\nB=2\r\n", u"S", nullptr, u"x",
       "[T]\r\nB=2\r\n"},
      {"null key removes the last section", "[T]\r\nB=2\r\n[S]\r\nA=1\r\n", u"S", nullptr, nullptr, "[T]\r\nB=2\r\n"},
      {"null key removes the first of two sections", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n[S]\r\nC=3\r\n", u"S", nullptr,
       nullptr, "[T]\r\nB=2\r\n[S]\r\nC=3\r\n"},
      {"null key keeps the end-of-file character", "[T]\r\n[S]\r\nA=1\r\n\x1A", u"S", nullptr, nullptr, "[T]\r\n\x1A"},
      {"null key for a missing section", "[T]\r\nB=2\r\n", u"S", nullptr, nullptr, "[T]\r\nB=2\r\n"},
      // Line ends: new lines take the file's own.
      {"CR file takes a key in the right section", "[S]\rA=1\r[T]\rB=2\r", u"S", u"N", u"v", "[S]\rA=1\rN=v\r[T]\rB=2\r"},
      {"CR file changes a key", "[S]\rA=1\r[T]\rB=2\r", u"T", u"B", u"3", "[S]\rA=1\r[T]\rB=3\r"},
      {"CR file takes a section", "[S]\rA=1\r", u"U", u"N", u"v", "[S]\rA=1\r[U]\rN=v\r"},
      {"LF file takes a key", "[S]\nA=1\n[T]\n", u"S", u"N", u"v", "[S]\nA=1\nN=v\n[T]\n"},
      // Names.
      {"blanks around the caller's names", "[S]\r\nK=1\r\n", u" S\t", u"\tK ", u"2", "[S]\r\nK=2\r\n"},
      {"new names without their blanks", "", u" S ", u" K ", u" v ", "[S]\r\nK= v \r\n"},
      {"indented key keeps its indent", "[S]\r\n  K = 1\r\n", u"S", u"K", u"2", "[S]\r\n  K=2\r\n"},
      {"new key goes into the first section of a name", "[S]\r\nA=1\r\n[T]\r\n[S]\r\nB=2\r\n", u"S", u"B", u"3",
       "[S]\r\nA=1\r\nB=3\r\n[T]\r\n[S]\r\nB=2\r\n"},
      {"new key after the section's last line that says something", "[S]\r\nA=1\r\n;c\r\n\r\n[T]\r\n", u"S", u"K",
       u"2", "[S]\r\nA=1\r\n;c\r\nK=2\r\n\r\n[T]\r\n"},
      {"; key is changed like any key", "[S]\r\n;K=1\r\n", u"S", u";K", u"2", "[S]\r\n;K=2\r\n"},
      {"empty key name", "[S]\r\n=1\r\n", u"S", u"", u"2", "[S]\r\n=2\r\n"},
      {"header name up to the last ]", "[a]b]\r\nK=1\r\n", u"a]b", u"K", u"2", "[a]b]\r\nK=2\r\n"},
      {"UTF-8 mark hides the first header", "\xEF\xBB\xBF[S]\r\nK=1\r\n", u"S", u"K", u"2",
       "\xEF\xBB\xBF[S]\r\nK=1\r\n[S]\r\nK=2\r\n"},
      {"quotes are written as given", "", u"S", u"K", u"\"q\"", "[S]\r\nK=\"q\"\r\n"},
      // The end-of-file character stays last.
      {"new key before the end-of-file character", "[S]\r\nA=1\r\n\x1A", u"S", u"N", u"v", "[S]\r\nA=1\r\nN=v\r\n\x1A"},
      {"changed key before the end-of-file character", "[S]\r\nA=1\x1A", u"S", u"A", u"2", "[S]\r\nA=2\x1A"},
      {"new section before the end-of-file character", "[S]\r\nA=1\x1A", u"U", u"N", u"v",
       "[S]\r\nA=1\r\n[U]\r\nN=v\r\n\x1A"},
  };
  // Each write must report success, including the removals of keys and sections that do not exist.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, kIni));
    EXPECT_EQ(ReadBytes(IniFile()), c.after);
  }
}

// Writes do not create folders, so the folder is made first. A new file gets CR LF breaks, and the
// second key follows the first.
TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
  std::filesystem::create_directories(IniFile().parent_path());
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"LANGUAGE", u"EN", kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"9.000000", kIni));
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\r\nLANGUAGE=EN\r\nTOP_BLANK=9.000000\r\n");
  EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", u""), u"9.000000");
}

// An unchanged inode shows the file was rewritten in place, not replaced by a new file. This holds
// both when the text shrinks and when it grows.
TEST_F(ProfileTest, WriteRewritesTheSameFileSoWatchersKeepIt) {
  WriteBytes(IniFile(), "[Pirelon]\nTOP_BLANK=9.000000\nLEFT_BLANK=9.000000\n");
  struct stat before {};
  ASSERT_EQ(stat(IniFile().c_str(), &before), 0);
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"1", kIni));  // shorter
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"LEFT_BLANK", u"123.456789", kIni));  // longer
  struct stat after {};
  ASSERT_EQ(stat(IniFile().c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\nTOP_BLANK=1\nLEFT_BLANK=123.456789\n");
}

// A missing folder and a read-only file each make the write fail. The read-only file keeps its
// bytes whether the write changes a key or adds one.
TEST_F(ProfileTest, WriteFailsWithoutATrace) {
  // Missing folder: nothing is created.
  EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", u"K", u"v", u"C:\\Missing\\Pirelon.ini"));
  EXPECT_FALSE(std::filesystem::exists(OnC("Missing")));
  // Read-only file: unchanged.
  WriteBytes(IniFile(), "[Pirelon]\nK=1\n");
  MakeReadOnly(IniFile());
  EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", u"K", u"2", kIni));
  EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", u"NEW", u"2", kIni));
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\nK=1\n");
  EXPECT_EQ(Read(u"Pirelon", u"K", u""), u"1");  // still readable
}

// Under a file-size limit (as on a full disk or under a quota) a write that needs a longer file
// fails with the file as it was, byte for byte and with its old time, instead of ending the
// process; a write that needs no more room goes through. A file already past the limit keeps
// its old bytes also where a change of the same length reaches past the limit.
TEST_F(ProfileTest, AWriteThatCannotGrowTheFileLeavesItWhole) {
  // The limit is set to this file's size, so any write that adds even one byte must fail while
  // shorter or equal writes pass.
  const std::string small = "[Pirelon]\r\nK=123\r\nMYKEY=keep-this-value\r\n";
  // The value's offset adds up as 11 bytes of header line, 43 of comment, 2 of break and 2 of
  // "K=", giving 58. A limit of 60 therefore falls inside the value's ten bytes. With a limit of
  // 40, MYKEY lies wholly past the limit, and the new value has the same length as the old one.
  std::string large = "[Pirelon]\r\n;" + std::string(42, '-') + "\r\nK=aaaaaaaaaa\r\n";  // the value from byte 58 on
  large += std::string(200, ';') + "\r\nMYKEY=keep-this-value\r\n";
  // In the UTF-16 case the file is 34 bytes, 2 of mark and 16 units of 2 bytes each. That is
  // already past the limit of 20, and the longer value needs still more.
  const struct {
    const char* name;
    std::string file;  // none: no file
    std::size_t limit;
    const char16_t *section, *key, *value;
    std::optional<std::string> written;  // none: the write fails
  } cases[] = {
      {"a longer value", small, small.size(), u"Pirelon", u"K", u"1234", std::nullopt},
      {"a new key", small, small.size(), u"Pirelon", u"NEW", u"v", std::nullopt},
      {"a new section", small, small.size(), u"Other", u"K", u"v", std::nullopt},
      {"a longer value in UTF-16", Utf16File(u"[Pirelon]\r\nK=1\r\n"), 20, u"Pirelon", u"K", u"12", std::nullopt},
      {"a new file", "", 0, u"Pirelon", u"K", u"v", std::nullopt},
      {"a shorter value", small, small.size(), u"Pirelon", u"K", u"1",
       "[Pirelon]\r\nK=1\r\nMYKEY=keep-this-value\r\n"},
      {"a value of the same length", small, small.size(), u"Pirelon", u"K", u"321",
       "[Pirelon]\r\nK=321\r\nMYKEY=keep-this-value\r\n"},
      {"a removed key", small, small.size(), u"Pirelon", u"K", nullptr, "[Pirelon]\r\nMYKEY=keep-this-value\r\n"},
      {"a change past the limit", large, 40, u"Pirelon", u"MYKEY", u"keep-that-value", std::nullopt},
      {"a change across the limit", large, 60, u"Pirelon", u"K", u"bbbbbbbbbb", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from scratch. The "a new file" case has empty bytes, so no file is written
    // and the write has to create one under a limit of 0.
    std::filesystem::remove(IniFile());
    std::filesystem::create_directories(IniFile().parent_path());
    if (!c.file.empty()) WriteBytes(IniFile(), c.file);
    struct stat before {};
    const bool existed = stat(IniFile().c_str(), &before) == 0;
    // The lambda returns 1 on success, 2 on a failure with ERROR_FILE_TOO_LARGE, and 3 on any
    // other failure. Only 1 or 2 is ever expected, so a failure for any other reason shows up.
    const int result = ResultUnderFileSizeLimit(c.limit, [&] {
      if (WritePrivateProfileStringW(c.section, c.key, c.value, kIni)) return 1;
      return GetLastError() == ERROR_FILE_TOO_LARGE ? 2 : 3;
    });
    EXPECT_EQ(result, c.written ? 1 : 2);
    if (c.written) {
      EXPECT_EQ(ReadBytes(IniFile()), *c.written);
      continue;
    }
    // The write could not create the file, and no empty or partial file may be left behind.
    if (!existed) {
      EXPECT_FALSE(std::filesystem::exists(IniFile()));
      continue;
    }
    // A failed write leaves the same bytes, the same inode and the same modification time down to
    // the nanosecond.
    EXPECT_EQ(ReadBytes(IniFile()), c.file);
    struct stat after {};
    ASSERT_EQ(stat(IniFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

TEST_F(ProfileTest, PathsTooLongOrOutsideTheMachineAreRefused) {
  // The path is 3 units of drive, 252 of folder name and 6 of "\\x.ini", 261 in all, one past
  // MAX_PATH.
  std::u16string longPath = u"C:\\";
  longPath += std::u16string(252, u'a');
  longPath += u"\\x.ini";  // 261 units
  ASSERT_GE(longPath.size(), MAX_PATH);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", longPath.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // The cut form (259 units) must not have been used either.
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "C"));
  char16_t buf[8];
  // A read of the too-long path answers with the default "d" and a count of 1.
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"d", buf, 8, longPath.c_str()), 1u);
  EXPECT_EQ(std::u16string(buf), u"d");
  // A path that climbs above the drive root is refused, and no file appears beside the C folder in
  // root_.
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"C:\\..\\escape.ini"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "escape.ini"));
}

// A name without a folder goes into the Windows folder on C:. That folder is made first because
// writes create no folders.
TEST_F(ProfileTest, BareFileNameIsInTheWindowsFolder) {
  std::filesystem::create_directories(OnC("Windows"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"v", u"win.ini"));
  EXPECT_EQ(ReadBytes(OnC("Windows/win.ini")), "[S]\r\nK=v\r\n");
}

// One list read. With a null section the call lists section names; otherwise it lists that
// section's keys. count is the call's return value.
struct ListCase {
  const char* name;
  std::string file;
  const char16_t* section;  // null: the section names
  DWORD size;
  DWORD count;
  std::u16string units;  // the start of the buffer; the rest stays untouched
};

TEST_F(ProfileTest, NullSectionOrKeyListsTheNamesCutAsWindowsCutsThem) {
  const std::string sections = "[a]\r\nk=1\r\n[ bb ]\r\n[c]\r\n";
  const std::string keys = "[S]\r\nk1=1\r\nk2 = 2\r\nnokey\r\n=v\r\n;c=1\r\n k1=3\r\n";
  // A list that fits with a unit to spare returns its length without the final NUL: 7 for a, bb
  // and c. Once the list needs all of size, the count is size minus 2 and the last two units are
  // NULs. So sizes 8, 7 and 5 give 6, 5 and 3, and sizes 2 and 1 give 0. In the key lists, "nokey"
  // has no '=' and is skipped, while "=v" gives an empty name and " k1" is trimmed. A list that is
  // empty, starts with an empty name, or is cut to nothing reads as the default "d".
  const ListCase cases[] = {
      {"sections", sections, nullptr, 100, 7, Units(u"a\0bb\0c\0\0#", 9)},
      {"sections with one unit to spare", sections, nullptr, 9, 7, Units(u"a\0bb\0c\0\0#", 9)},
      {"sections exactly fitting are cut", sections, nullptr, 8, 6, Units(u"a\0bb\0c\0\0", 8)},
      {"sections cut after a terminator", sections, nullptr, 7, 5, Units(u"a\0bb\0\0\0", 7)},
      {"sections cut inside a name", sections, nullptr, 5, 3, Units(u"a\0b\0\0", 5)},
      {"sections in two units", sections, nullptr, 2, 0, Units(u"\0\0", 2)},
      {"sections in one unit", sections, nullptr, 1, 0, Units(u"\0", 1)},
      {"no sections: one terminator", "k=1\r\n", nullptr, 10, 0, Units(u"\0#", 2)},
      {"every header, also a repeated name", "[a]\r\n[b]\r\n[A]\r\n", nullptr, 100, 6, Units(u"a\0b\0A\0\0#", 8)},
      {"header names up to the last ]", "[a] x\r\n[b]c]d\r\n[e\r\n", nullptr, 100, 6, Units(u"a\0b]c\0\0#", 8)},
      {"sections of a CR file", "[S]\rK=1\r[T]\r", nullptr, 100, 4, Units(u"S\0T\0\0#", 6)},
      {"keys, empty and repeated names and ; too", keys, u"S", 100, 13, Units(u"k1\0k2\0\0;c\0k1\0\0#", 15)},
      {"keys cut inside a name", keys, u"S", 7, 5, Units(u"k1\0k2\0\0", 7)},
      {"keys cut to nothing give the default", keys, u"S", 2, 1, Units(u"d\0", 2)},
      {"keys of the first section of a name", "[S]\r\na=1\r\n[T]\r\n[s]\r\nb=2\r\n", u"S", 100, 2, Units(u"a\0\0#", 4)},
      {"no keys: the default", "[S]\r\n[T]\r\nx=1\r\n", u"S", 10, 1, Units(u"d\0#", 3)},
      {"an empty first key name reads as none: the default", "[S]\r\n=v\r\nk=1\r\n", u"S", 10, 1,
       Units(u"d\0#", 3)},
      {"no section: the default", "[T]\r\nx=1\r\n", u"S", 10, 1, Units(u"d\0#", 3)},
      {"keys of a section named with blanks", "[S]\r\nk=1\r\n", u" S ", 10, 2, Units(u"k\0\0#", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), c.file);
    // The key "k" passed with a null section is ignored; only the section names come back.
    const Raw raw = c.section ? ReadRaw(c.section, nullptr, c.size) : ReadRaw(nullptr, u"k", c.size);
    EXPECT_EQ(raw.count, c.count);
    EXPECT_EQ(raw.units.substr(0, c.units.size()), c.units);
  }
  // With no file, the section list is a lone terminator while the key list is the default.
  std::filesystem::remove(IniFile());
  EXPECT_EQ(ReadRaw(nullptr, u"k", 10).units.substr(0, 2), Units(u"\0#", 2));
  EXPECT_EQ(ReadRaw(u"S", nullptr, 10).units.substr(0, 3), Units(u"d\0#", 3));
}

TEST_F(ProfileTest, Utf16FileIsReadAndWrittenBackAsUtf16) {
  const std::string file = Utf16File(u"[S]\r\nK=v\u00E9\u4E2D\r\n[T]\r\n");
  WriteBytes(IniFile(), file);
  // The units come straight from the file, with no code page in between.
  EXPECT_EQ(Read(u"S", u"K", u""), u"v\u00E9\u4E2D");  // no code page in the way
  const Raw sections = ReadRaw(nullptr, u"K", 10);
  EXPECT_EQ(sections.units.substr(0, 5), Units(u"S\0T\0\0", 5));
  const struct {
    const char* name;
    const char16_t *section, *key, *value;
    std::u16string after;
  } cases[] = {
      {"changed key", u"S", u"K", u"w\u00FC", u"[S]\r\nK=w\u00FC\r\n[T]\r\n"},
      {"new key", u"S", u"N", u"\u4E2D", u"[S]\r\nK=v\u00E9\u4E2D\r\nN=\u4E2D\r\n[T]\r\n"},
      {"new section", u"U", u"N", u"x", u"[S]\r\nK=v\u00E9\u4E2D\r\n[T]\r\n[U]\r\nN=x\r\n"},
      {"removed key", u"S", u"K", nullptr, u"[S]\r\n[T]\r\n"},
      {"removed section", u"S", nullptr, nullptr, u"[T]\r\n"},
  };
  // Each case restarts from the original file. The result must stay UTF-16 with its mark and the
  // file's CR LF breaks.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), file);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, kIni));
    EXPECT_EQ(ReadBytes(IniFile()), Utf16File(c.after));
  }
}

TEST_F(ProfileTest, WriteWithoutASectionChangesNothing) {
  WriteBytes(IniFile(), "[S]\r\nK=1\r\n");
  // Clearing the error first means a value left by an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"K", u"2", kIni));
  // A key write without a section fails with ERROR_FILE_NOT_FOUND, while the call with all three
  // null returns true.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));  // flushes only
  EXPECT_EQ(ReadBytes(IniFile()), "[S]\r\nK=1\r\n");
  // Removing from a missing file creates none.
  std::filesystem::remove(IniFile());
  // Removing a section or a key from a missing file reports success but creates no file.
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", nullptr, nullptr, kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", nullptr, kIni));
  EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

TEST_F(ProfileTest, APathThatIsNoRegularFileReadsAsMissingAndIsNeverWritten) {
  // Every kind of read gets its default, and both a key write and a section removal fail.
  const auto expectMissing = [&] {
    EXPECT_EQ(Read(u"Pirelon", u"LANGUAGE", u"EN"), u"EN");
    EXPECT_EQ(ReadRaw(nullptr, u"K", 4).units.substr(0, 2), Units(u"\0#", 2));
    EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 50000000, kIni), 50000000u);
    EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", u"LANGUAGE", u"CN", kIni));
    EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", nullptr, nullptr, kIni));
  };
  {
    SCOPED_TRACE("folder");
    // The ini path itself becomes a folder.
    std::filesystem::create_directories(IniFile());
    expectMissing();
    // The folder is still there, so the failed write did not replace it with a file.
    EXPECT_TRUE(std::filesystem::is_directory(IniFile()));
    std::filesystem::remove(IniFile());
  }
  {
    SCOPED_TRACE("FIFO");  // would block a reader that opened it
    // A FIFO at the path: a reader that opened it would wait for a writer.
    ASSERT_EQ(mkfifo(IniFile().c_str(), 0644), 0);
    expectMissing();
    EXPECT_TRUE(std::filesystem::is_fifo(IniFile()));
    std::filesystem::remove(IniFile());
  }
  {
    SCOPED_TRACE("device");  // endless bytes
    // A link to a device that never stops giving bytes.
    std::filesystem::create_symlink("/dev/zero", IniFile());
    expectMissing();
    std::filesystem::remove(IniFile());
  }
}

TEST_F(ProfileTest, AFileIsParsedOnceUntilItChangesOnDisk) {
  std::string file = "[Pirelon]\r\n";
  // 2000 lines of the form KEYi=(i mod 10), so each key's value is known without reading the file.
  for (int i = 0; i < 2000; ++i) file += "KEY" + std::to_string(i) + "=" + std::to_string(i % 10) + "\r\n";
  WriteBytes(IniFile(), file);
  const auto key = [](int i) {
    const std::string name = "KEY" + std::to_string(i);
    return std::u16string(name.begin(), name.end());
  };
  // The parse counter is read before and after the reads, and only the difference is checked.
  const std::size_t start = machine::ProfileParseCount();
  // Fifty string reads and fifty integer reads, each of a different key, all served by a single
  // parse.
  for (int i = 0; i < 2000; i += 40) {
    EXPECT_EQ(Read(u"Pirelon", key(i).c_str(), u""), std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", key(i + 1).c_str(), -1, kIni), static_cast<UINT>((i + 1) % 10));
  }
  EXPECT_EQ(machine::ProfileParseCount() - start, 1u);

  // Another program changes a value at once, keeping the size: the next read sees it.
  file.replace(file.find("KEY7=7"), 6, "KEY7=8");
  // Swapping 7 for 8 keeps the file's length unchanged.
  WriteBytes(IniFile(), file);
  EXPECT_EQ(Read(u"Pirelon", u"KEY7", u""), u"8");
  // Also with the old modification time put back.
  struct stat before {};
  ASSERT_EQ(stat(IniFile().c_str(), &before), 0);
  file.replace(file.find("KEY7=8"), 6, "KEY7=9");
  WriteBytes(IniFile(), file);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // Puts back the access and modification times that were taken before the second change.
  ASSERT_EQ(utimensat(AT_FDCWD, IniFile().c_str(), times, 0), 0);
  EXPECT_EQ(Read(u"Pirelon", u"KEY7", u""), u"9");
  // Writes of our own change what is kept: reading after them parses nothing again.
  for (int i = 0; i < 40; ++i) {
    // The value's length is i mod 7, so values grow and shrink, and are empty every seventh turn.
    // An empty value still reads as "" rather than the default "none", because the key exists.
    const std::u16string value(static_cast<std::size_t>(i % 7), u'x');
    EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"KEY8", value.c_str(), kIni));
    // A new key on every turn, so the section keeps growing.
    EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", key(3000 + i).c_str(), u"new", kIni));
    EXPECT_EQ(Read(u"Pirelon", u"KEY8", u"none"), value);
    EXPECT_EQ(Read(u"Pirelon", key(3000 + i).c_str(), u""), u"new");
    EXPECT_EQ(Read(u"Pirelon", u"KEY9", u""), u"9");
  }
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"KEY8", u"x", kIni));
  EXPECT_EQ(Read(u"Pirelon", u"KEY8", u""), u"x");
  const std::size_t changed = machine::ProfileParseCount();
  // Three parses since start: the first read and the two reads after outside changes. None of the
  // 81 writes of this loop or the reads after them parse the file.
  EXPECT_EQ(changed - start, 3u);
  // Dropping what is kept, and the file gone.
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni));  // drops what is kept
  EXPECT_EQ(Read(u"Pirelon", u"KEY8", u""), u"x");
  // After the kept copy is dropped, the next read parses once.
  EXPECT_EQ(machine::ProfileParseCount() - changed, 1u);
  // Another program's change right after a write of ours, in place, of the same size and within
  // one step of the file system's clock: the next read sees it.
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"KEY8", u"y", kIni));
  const int fd = open(IniFile().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  // The offset of "KEY8=y" plus 5 lands on the y. One byte is overwritten in place, so the size
  // stays the same.
  EXPECT_EQ(pwrite(fd, "z", 1, static_cast<off_t>(ReadBytes(IniFile()).find("KEY8=y") + 5)), 1);
  close(fd);
  EXPECT_EQ(Read(u"Pirelon", u"KEY8", u""), u"z");
  std::filesystem::remove(IniFile());
  // Once the file is removed, the kept copy must not answer and the default comes back.
  EXPECT_EQ(Read(u"Pirelon", u"KEY8", u"gone"), u"gone");
}

// What is kept of a file after a write of this process stands for the file only while it is that
// file as it is: a change in place that keeps the size and puts the old modification time back
// still changes the file's change time, and a parse in another code page reads other names.
TEST_F(ProfileTest, AKeptCopyAnswersOnlyForTheFileAsItIsNow) {
  std::filesystem::create_directories(IniFile().parent_path());
  ASSERT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"QRCODE", u"50000101", kIni));
  EXPECT_EQ(Read(u"Pirelon", u"QRCODE", u""), u"50000101");
  struct stat written {};
  ASSERT_EQ(stat(IniFile().c_str(), &written), 0);
  std::string bytes = ReadBytes(IniFile());
  // The new number has the same 8 digits, so the size stays the same.
  bytes.replace(bytes.find("50000101"), 8, "50000177");
  const int fd = open(IniFile().c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const timespec times[2] = {written.st_atim, written.st_mtim};
  // Puts back the times recorded after this process's own write, on the same open file.
  EXPECT_EQ(futimens(fd, times), 0);
  close(fd);
  EXPECT_EQ(Read(u"Pirelon", u"QRCODE", u""), u"50000177");

  // A key named in double-byte text under code page 936 ("\xD6\xD0" is U+4E2D), read by name under
  // 1252, where the same bytes are two letters.
  ASSERT_TRUE(SetAnsiCodePage(936));
  ASSERT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"\u4E2D", u"1", kIni));
  EXPECT_EQ(Read(u"Pirelon", u"\u4E2D", u"none"), u"1");
  ASSERT_TRUE(SetAnsiCodePage(1252));
  // The name the write put down as the two bytes of U+4E2D under 936 now reads as U+00D6 U+00D0. A
  // lookup of U+4E2D must miss instead of reusing what was parsed under 936.
  EXPECT_EQ(Read(u"Pirelon", u"\u4E2D", u"none"), u"none");
  EXPECT_EQ(Read(u"Pirelon", u"\u00D6\u00D0", u"none"), u"1");
}

// What a file answers: its section list, and for every name of a pool its key list and every
// key's value.
std::vector<std::u16string> Answers(const char16_t* file) {
  static const char16_t* const sections[] = {u"S", u"T", u"U", u"", u"a]b", u"V"};
  // The pools hold names that RandomText and RandomStep produce, among them the empty name, ";c"
  // and "a]b", plus names that are absent.
  static const char16_t* const keys[] = {u"K", u"A", u"B", u"", u";c", u"NEW", u"Z", u"b"};
  std::vector<std::u16string> answers;
  const auto read = [&](const char16_t* section, const char16_t* key, DWORD size) {
    std::u16string buffer(size, u'#');
    const DWORD n = GetPrivateProfileStringW(section, key, u"-", buffer.data(), size, file);
    // The count is stored as the first unit, so count and buffer are compared together; counts up
    // to 512 fit in one unit.
    answers.push_back(std::u16string(1, static_cast<char16_t>(n)) + buffer);  // units not written stay '#'
  };
  // The section list comes first, then each section's key list, then each key's value.
  read(nullptr, nullptr, 512);
  for (const char16_t* section : sections) {
    read(section, nullptr, 512);
    for (const char16_t* key : keys) read(section, key, 260);
  }
  return answers;
}

// A settings file of random lines: headers, keys, blanks, comments and other text, mixed line
// breaks, sometimes no break at the end or end-of-file characters behind the text.
std::u16string RandomText(std::mt19937& random) {
  static const char16_t* const lines[] = {
      u"",     u"  ",        u"[S]",    u"[ s ]", u"[T]",  u"[a]b]",   u"[U",     u"K=1",  u" k = v ",
      u"A=\"q\"", u"B=",   u"=e",     u";c=1",  u"garbage", u"x",     u"\t",    u"NEW=n", u"[V]",
      u"Z=0x1F", u"b=\"  7\""};
  static const char16_t* const breaks[] = {u"\r\n", u"\n", u"\r"};
  std::u16string text;
  // Zero to 24 lines, so an empty file can come up.
  const int count = std::uniform_int_distribution<int>(0, 24)(random);
  for (int i = 0; i < count; ++i) {
    text += lines[random() % std::size(lines)];
    // Seven times in ten the break is CR LF; otherwise it is LF or CR, each about as often.
    text += breaks[random() % 10 < 7 ? 0 : 1 + random() % 2];
  }
  // The last unit always belongs to a break. Dropping it turns a CR LF into a lone CR or leaves
  // the last line without a break.
  if (!text.empty() && random() % 4 == 0) text.pop_back();
  if (random() % 6 == 0) text += u"\x1A";
  return text;
}

// Each unit becomes one byte. The units used here are ASCII and control characters, so their
// values carry over unchanged.
std::string AnsiBytes(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Writes of one random step: a key set, a key or a section removed; values may hold line breaks,
// so that a write makes new lines and even new headers.
struct RandomWrite {
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
};

// Names with blanks check trimming, nulls among the keys and values give removals, and values with
// line breaks or a header put new lines and sections into the text.
RandomWrite RandomStep(std::mt19937& random) {
  static const char16_t* const sections[] = {u"S", u" s", u"T", u"U", u"V", u"a]b", u"W"};
  static const char16_t* const keys[] = {u"K", u"k ", u"A", u"B", u"", u";c", u"NEW", u"Z", nullptr};
  static const char16_t* const values[] = {u"1", u"", u" v ", u"\"q\"", u"a longer value than before", nullptr,
                                           u"a\r\nb=2", u"\r\n[T]\r\nZ=1", u"x\x1A", u"\n", u"0x10"};
  return {sections[random() % std::size(sections)], keys[random() % std::size(keys)],
          values[random() % std::size(values)]};
}

// The text kept after the process's own writes, each changing only the lines it touches, answers
// as the same file read afresh, and each write changes it as a fresh read's text would be changed.
TEST_F(ProfileTest, WhatIsKeptAfterWritesAnswersAsTheFileReadAfresh) {
  // A second file that is always parsed anew and takes every write kIni takes. Its answers are the
  // reference.
  const char16_t* kFresh = u"C:\\Users\\Public\\Documents\\Fresh.ini";
  const std::filesystem::path fresh = OnC("Users/Public/Documents/Fresh.ini");
  // The file parsed anew: a read of it missing drops what was kept of it.
  const auto readAfresh = [&](const std::string& bytes) {
    std::filesystem::remove(fresh);
    // Reading the missing file drops whatever was kept of it, so the next call must parse the new
    // bytes.
    EXPECT_EQ(GetPrivateProfileIntW(u"S", u"K", 5, kFresh), 5u);
    WriteBytes(fresh, bytes);
  };
  for (const bool utf16 : {false, true}) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE((utf16 ? "UTF-16, seed " : "ANSI, seed ") + std::to_string(seed));
      std::mt19937 random(seed);
      const std::u16string text = RandomText(random);
      // Both encodings, six seeds each. A UTF-16 file of every third seed gets one odd byte after
      // its text.
      WriteBytes(IniFile(), utf16 ? Utf16File(text) + (seed % 3 == 0 ? "\x01" : "") : AnsiBytes(text));
      // The first Answers call parses kIni, so the count below starts after its only parse.
      Answers(kIni);
      const std::size_t parses = machine::ProfileParseCount();
      for (int step = 0; step < 30; ++step) {
        const RandomWrite write = RandomStep(random);
        SCOPED_TRACE("step " + std::to_string(step));
        // Fresh gets kIni's current bytes, so both files start the step alike.
        readAfresh(ReadBytes(IniFile()));
        // Both writes must succeed or fail together, and must leave equal bytes.
        EXPECT_EQ(WritePrivateProfileStringW(write.section, write.key, write.value, kIni),
                  WritePrivateProfileStringW(write.section, write.key, write.value, kFresh));
        ASSERT_EQ(ReadBytes(IniFile()), ReadBytes(fresh));
        readAfresh(ReadBytes(fresh));
        ASSERT_EQ(Answers(kIni), Answers(kFresh));
      }
      // The fresh file is parsed twice per step: by its write after the first readAfresh, and by
      // Answers after the second. kIni is never parsed again.
      EXPECT_EQ(machine::ProfileParseCount() - parses, 2u * 30);  // the fresh file's alone
    }
  }
}

// A change anywhere in a text (joining lines, splitting them, inside a line break, among the
// end-of-file characters) leaves the lines, line break and values that a parse of the changed
// bytes finds, and tells which bytes changed.
TEST(ProfileTextTest, AChangeLeavesTheLinesThatAParseOfTheChangedBytesFinds) {
  std::mt19937 random(7);
  using namespace std::string_view_literals;
  // The sv literal keeps the embedded NUL. The pieces mix breaks, blanks, brackets, '=', ';', the
  // end-of-file character and NUL.
  const std::u16string_view pieces = u"ab=[]  \t\r\r\n\n\x1A;\0"sv;
  const auto randomUnits = [&](int most) {
    std::u16string units;
    for (int n = std::uniform_int_distribution<int>(0, most)(random); n > 0; --n) units += pieces[random() % pieces.size()];
    return units;
  };
  // Even rounds use ANSI bytes and odd rounds UTF-16. mirror holds the expected units of the text.
  for (int round = 0; round < 1500; ++round) {
    const bool utf16 = round % 2 == 1;
    std::u16string mirror = randomUnits(40);
    profile::ProfileText text(utf16 ? Utf16File(mirror) : AnsiBytes(mirror));
    for (int step = 0; step < 6; ++step) {
      SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
      // from is taken from 0 to the text's size, and to from from to the size, so the range is
      // valid and may be empty.
      const std::size_t from = random() % (mirror.size() + 1);
      const std::size_t to = from + random() % (mirror.size() - from + 1);
      const std::u16string insert = randomUnits(6);
      // Holds must be true exactly when the replacement equals the units it would replace.
      EXPECT_EQ(text.Holds(from, to, insert), mirror.substr(from, to - from) == insert);
      const std::string before = text.Bytes();
      profile::ByteChange change{};
      // Replaced returns the new text and fills change with the byte range that differs.
      text = text.Replaced(from, to, insert, change);
      mirror.replace(from, to - from, insert);
      const std::string after = text.Bytes();
      ASSERT_EQ(after, utf16 ? Utf16File(mirror) : AnsiBytes(mirror));
      // The bytes before change.from and after the old and new ends must match, so change covers
      // every byte that changed.
      EXPECT_EQ(before.substr(0, change.from), after.substr(0, change.from));
      EXPECT_EQ(before.substr(change.oldEnd), after.substr(change.newEnd));

      // A parse of the same bytes from scratch is the reference for every line field.
      const profile::ProfileText fresh(after);
      EXPECT_EQ(text.textEnd(), fresh.textEnd());
      EXPECT_EQ(text.LineBreak(), fresh.LineBreak());
      ASSERT_EQ(text.lines().size(), fresh.lines().size());
      for (std::size_t i = 0; i < fresh.lines().size(); ++i) {
        const profile::Line &kept = text.lines()[i], &parsed = fresh.lines()[i];
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(kept.begin, parsed.begin);
        EXPECT_EQ(kept.end, parsed.end);
        EXPECT_EQ(kept.next, parsed.next);
        EXPECT_EQ(kept.kind, parsed.kind);
        EXPECT_EQ(kept.name, parsed.name);
        // nameEnd and the value are compared only for key lines.
        if (parsed.kind == profile::LineKind::Key) {
          EXPECT_EQ(kept.nameEnd, parsed.nameEnd);
          EXPECT_EQ(text.Value(kept), fresh.Value(parsed));
        }
      }
    }
  }
}
}  // namespace
