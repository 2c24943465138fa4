#include <sys/stat.h>

#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

class ProfileTest : public MachineTest {
 protected:
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }

  std::u16string Read(const char16_t* section, const char16_t* key, const char16_t* def, DWORD size = 260) {
    std::u16string buf(size + 4, u'#');  // guard units past the buffer
    const DWORD n = GetPrivateProfileStringW(section, key, def, buf.data(), size, kIni);
    EXPECT_EQ(buf[size], u'#') << "wrote past the buffer";
    EXPECT_EQ(n, std::char_traits<char16_t>::length(buf.c_str()));
    return buf.c_str();
  }
};

struct ReadCase {
  const char* name;
  std::string file;
  const char16_t* section;
  const char16_t* key;
  std::u16string expected;
};

TEST_F(ProfileTest, ReadsValuesWithWindowsMatchingAndTrimming) {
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
      {"comment line", "[S]\n;K=1\nK=2\n", u"S", u"K", u"2"},
      {"empty key name skipped", "[S]\n=5\nK=4\n", u"S", u"K", u"4"},
      {"bytes after bracket", "[S] junk\nK=5\n", u"S", u"K", u"5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), c.file);
    EXPECT_EQ(Read(c.section, c.key, u"default"), c.expected);
  }
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultTrimmedOfTrailingBlanks) {
  EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", u"9"), u"9");
  EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", u"EN  "), u"EN");
  EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", nullptr), u"");
}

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
  EXPECT_EQ(GetPrivateProfileStringW(u"Pirelon", u"LANGUAGE", u"EN", &untouched, 0, kIni), 0u);
  EXPECT_EQ(untouched, u'#');
}

TEST_F(ProfileTest, NarrowTextIsInTheAnsiCodePage) {
  WriteBytes(IniFile(), "[Pirelon]\nNAME=\xB8\xA8\xD6\xFA\xB2\xE3\n");
  EXPECT_EQ(Read(u"Pirelon", u"NAME", u""), u"\u00B8\u00A8\u00D6\u00FA\u00B2\u00E3");
  ASSERT_TRUE(SetAnsiCodePage(936));
  EXPECT_EQ(Read(u"Pirelon", u"NAME", u""), u"辅助层");
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"OTHER", u"标记层", kIni));
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\nNAME=\xB8\xA8\xD6\xFA\xB2\xE3\nOTHER=\xB1\xEA\xBC\xC7\xB2\xE3\n");
}

TEST_F(ProfileTest, GetIntParsesTheLeadingSignedInteger) {
  struct {
    const char* value;
    UINT expected;
  } cases[] = {
      {"50000123", 50000123u}, {"42abc", 42u},   {"abc", 0u},           {"-5", static_cast<UINT>(-5)},
      {"+7", 7u},              {"  12  ", 12u},  {"3.9", 3u},           {"4294967297", 1u},
      {"\"15\"", 15u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    WriteBytes(IniFile(), std::string("[Pirelon]\nQRCODE=") + c.value + "\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 50000000, kIni), c.expected);
  }
  WriteBytes(IniFile(), "[Pirelon]\nQRCODE=\nOTHER=1\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", 50000000, kIni), 50000000u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"MISSING", 50000000, kIni), 50000000u);
  std::filesystem::remove(IniFile());
  EXPECT_EQ(GetPrivateProfileIntW(u"Pirelon", u"QRCODE", -3, kIni), static_cast<UINT>(-3));
}

struct WriteCase {
  const char* name;
  std::string before;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  std::string after;
};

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), c.before);
    EXPECT_TRUE(WritePrivateProfileStringW(c.section, c.key, c.value, kIni));
    EXPECT_EQ(ReadBytes(IniFile()), c.after);
  }
}

TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
  std::filesystem::create_directories(IniFile().parent_path());
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"LANGUAGE", u"EN", kIni));
  EXPECT_TRUE(WritePrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"9.000000", kIni));
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\r\nLANGUAGE=EN\r\nTOP_BLANK=9.000000\r\n");
  EXPECT_EQ(Read(u"Pirelon", u"TOP_BLANK", u""), u"9.000000");
}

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

TEST_F(ProfileTest, PathsTooLongOrOutsideTheMachineAreRefused) {
  std::u16string longPath = u"C:\\";
  longPath += std::u16string(252, u'a');
  longPath += u"\\x.ini";  // 261 units
  ASSERT_GE(longPath.size(), MAX_PATH);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", longPath.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // The cut form (259 units) must not have been used either.
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "C"));
  char16_t buf[8];
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"K", u"d", buf, 8, longPath.c_str()), 1u);
  EXPECT_EQ(std::u16string(buf), u"d");
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"v", u"C:\\..\\escape.ini"));
  EXPECT_FALSE(std::filesystem::exists(root_ / "escape.ini"));
}

TEST_F(ProfileTest, BareFileNameIsInTheWindowsFolder) {
  std::filesystem::create_directories(OnC("Windows"));
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"v", u"win.ini"));
  EXPECT_EQ(ReadBytes(OnC("Windows/win.ini")), "[S]\r\nK=v\r\n");
}
}  // namespace
