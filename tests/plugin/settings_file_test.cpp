// The settings file: every key's conversion, cut, snap and clamp, the defaults of a missing
// file, the language's layer names, and the file SaveSettings writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "machine_root.h"
#include "platform/codepage.h"
#include "plugin/settings_file.h"
#include "plugin_handle.h"

namespace {

// Looks up the edition's settings key by exact name. An unknown name fails the test but returns
// the first key, so the caller still gets a valid reference.
const SettingKey& KeyNamed(std::u16string_view name) {
  for (const SettingKey& key : VelmoraEdition().settingKeys)
    if (name == key.key) return key;
  ADD_FAILURE() << "no such key";
  return VelmoraEdition().settingKeys.front();
}

struct ConversionCase {
  const char16_t* key;
  const char* text;     // as the file holds it
  const char* written;  // what SaveSettings writes back after reading it
};

// _bstr_t converts the UTF-16 key so it can go to the narrow stream.
void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << std::string(_bstr_t(c.key)) << "=\"" << c.text << "\"";
}

class SettingConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(SettingConversionTest, ReadsAndWritesBackTheNormalisedValue) {
  PluginHandle plugin;
  const SettingKey& key = KeyNamed(GetParam().key);
  // StoreSettingText applies the key's conversion to raw text, and FormatSetting gives the text
  // SaveSettings would write, so no file is involved.
  StoreSettingText(*plugin, key, GetParam().text);
  EXPECT_EQ(FormatSetting(*plugin, key), GetParam().written);
}

// Traced through the rules: THRESHOLD 300 keeps its low byte 44, which rises to 100, and -5
// becomes 251, which falls to 240. TRACE_CORNERSMOOTH 65636 keeps 100 in 16 bits, which is cut to
// 99, and -65541 becomes -5. OUTLINE_MODE 65535 reads as -1, and 99999999999 holds at 2147483647,
// whose low 16 bits also read -1. DIAMETER snaps to 3.5 below 4 mm and to 5 from 4 mm up.
// PAGE_SEG_ENABLE writes 1 only for positive values, ONLY_OUTSIDE for any non-zero one.
INSTANTIATE_TEST_SUITE_P(
    Velmora, SettingConversionTest,
    ::testing::Values(
        // lengths: atof of millimetres
        ConversionCase{u"TOP_BLANK", "9", "9.000000"}, ConversionCase{u"LEFT_BLANK", "2.5", "2.500000"},
        ConversionCase{u"RIGHT_BLANK", "12abc", "12.000000"}, ConversionCase{u"BOTTOM_BLANK", "abc", "0.000000"},
        ConversionCase{u"PAGE_SEG_LEN", "-3", "-3.000000"}, ConversionCase{u"KNIFE_OFFSET", "0.3", "0.300000"},
        ConversionCase{u"OUTLINE_OFFSET", "-1.5", "-1.500000"}, ConversionCase{u"QR_DIST_Y", " 4", "4.000000"},
        // a length that is no finite number reads as 0, before the snaps and clamps
        ConversionCase{u"TOP_BLANK", "nan", "0.000000"}, ConversionCase{u"LEFT_BLANK", "-inf", "0.000000"},
        ConversionCase{u"RIGHT_BLANK", "1e309", "0.000000"}, ConversionCase{u"BOTTOM_BLANK", "-1e999", "0.000000"},
        ConversionCase{u"PAGE_SEG_LEN", "infinity", "0.000000"}, ConversionCase{u"CLOSE_OFFSET", "NAN(0x1)", "0.000000"},
        ConversionCase{u"DIAMETER", "inf", "3.500000"}, ConversionCase{u"QR_SIZE", "nan", "8.000000"},
        ConversionCase{u"QR_SIZE", "-inf", "8.000000"}, ConversionCase{u"OUTLINE_OFFSET", "-nan", "0.000000"},
        // the diameter snaps to one of the two mark sizes
        ConversionCase{u"DIAMETER", "3.9", "3.500000"}, ConversionCase{u"DIAMETER", "4", "5.000000"},
        ConversionCase{u"DIAMETER", "2", "3.500000"}, ConversionCase{u"DIAMETER", "12", "5.000000"},
        ConversionCase{u"DIAMETER", "3.8", "3.500000"}, ConversionCase{u"DIAMETER", "x", "3.500000"},
        // the QR size is held within 8..12 mm
        ConversionCase{u"QR_SIZE", "7", "8.000000"}, ConversionCase{u"QR_SIZE", "13", "12.000000"},
        ConversionCase{u"QR_SIZE", "9.5", "9.500000"}, ConversionCase{u"QR_SIZE", "20", "12.000000"},
        ConversionCase{u"QR_SIZE", "8", "8.000000"}, ConversionCase{u"QR_SIZE", "x", "8.000000"},
        // the threshold takes the low byte, then 100..240
        ConversionCase{u"THRESHOLD", "50", "100"}, ConversionCase{u"THRESHOLD", "255", "240"},
        ConversionCase{u"THRESHOLD", "300", "100"}, ConversionCase{u"THRESHOLD", "-1", "240"},
        ConversionCase{u"THRESHOLD", "256", "100"}, ConversionCase{u"THRESHOLD", "150", "150"},
        ConversionCase{u"THRESHOLD", "x", "100"}, ConversionCase{u"THRESHOLD", "-5", "240"},
        // the tracer values take 16 bits and are limited only from above
        ConversionCase{u"TRACE_DETAIL", "150", "99"}, ConversionCase{u"TRACE_DETAIL", "-5", "-5"},
        ConversionCase{u"TRACE_SMOOTHING", "99", "99"}, ConversionCase{u"TRACE_SMOOTHING", "100", "99"},
        ConversionCase{u"TRACE_CORNERSMOOTH", "65636", "99"}, ConversionCase{u"TRACE_CORNERSMOOTH", "-65541", "-5"},
        // the outline mode takes 16 bits as a signed value
        ConversionCase{u"OUTLINE_MODE", "2", "2"}, ConversionCase{u"OUTLINE_MODE", "65536", "0"},
        ConversionCase{u"OUTLINE_MODE", "65535", "-1"}, ConversionCase{u"OUTLINE_MODE", "-1", "-1"},
        // integers and switches
        ConversionCase{u"MARK_POINT_MODE", "2", "2"}, ConversionCase{u"MARK_POINT_MODE", "-3", "-3"},
        ConversionCase{u"MARK_POINT_MODE", "1.9", "1"}, ConversionCase{u"MARK_POINT_MODE", "x", "0"},
        ConversionCase{u"PAGE_SEG_ENABLE", "-1", "0"}, ConversionCase{u"PAGE_SEG_ENABLE", "2", "1"},
        // atoi holds numbers beyond 32 bits at the ends of the int range, it does not wrap them
        ConversionCase{u"MARK_POINT_MODE", "4294967296", "2147483647"},
        ConversionCase{u"MARK_POINT_MODE", "-4294967297", "-2147483648"},
        ConversionCase{u"PAGE_SEG_ENABLE", "4294967296", "1"}, ConversionCase{u"ONLY_OUTSIDE", "-4294967296", "1"},
        ConversionCase{u"THRESHOLD", "4294967396", "240"}, ConversionCase{u"OUTLINE_MODE", "99999999999", "-1"},
        ConversionCase{u"AUTO_SORT_ENABLE", "1", "1"}, ConversionCase{u"QR_DIAGONAL", "yes", "0"},
        ConversionCase{u"PS_HEADER", "0", "0"}, ConversionCase{u"ONLY_OUTSIDE", "-1", "1"},
        ConversionCase{u"ONLY_OUTSIDE", "0", "0"}, ConversionCase{u"ONLY_OUTSIDE", "x", "0"},
        // the language is kept as text, at most 7 bytes
        ConversionCase{u"LANGUAGE", "CN", "CN"}, ConversionCase{u"LANGUAGE", "cn", "cn"},
        ConversionCase{u"LANGUAGE", "ENGLISHXX", "ENGLISH"}, ConversionCase{u"LANGUAGE", "", ""}));

// Stored values are in inches: 3.9 mm snaps to 3.5 mm, 13 mm clamps to 12 mm, and 25.4 mm gives
// exactly 1.
TEST(SettingConversion, HoldsLengthsInInches) {
  PluginHandle plugin;
  StoreSettingText(*plugin, KeyNamed(u"DIAMETER"), "3.9");
  StoreSettingText(*plugin, KeyNamed(u"QR_SIZE"), "13");
  StoreSettingText(*plugin, KeyNamed(u"TOP_BLANK"), "25.4");
  EXPECT_DOUBLE_EQ(plugin->DIAMETER, 3.5 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->QR_SIZE, 12 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->TOP_BLANK, 1.0);
}

TEST(SettingConversion, LanguageFillsTheWholeFieldWithNuls) {
  PluginHandle plugin;
  // Storing seven characters and then two shows that the whole 8-byte field is cleared, with no
  // trailing bytes of the longer value left.
  StoreSettingText(*plugin, KeyNamed(u"LANGUAGE"), "ENGLISH");
  StoreSettingText(*plugin, KeyNamed(u"LANGUAGE"), "CN");
  EXPECT_EQ(std::string(plugin->LANGUAGE, sizeof plugin->LANGUAGE), std::string("CN\0\0\0\0\0\0", 8));
}

TEST(SettingsFile, MissingFileGivesTheFileDefaults) {
  MachineRoot machine;
  PluginHandle plugin;
  // With no file, LoadSettings applies the file defaults, which differ from the construction
  // values: PAGE_SEG_LEN becomes 0 instead of 100 mm, and ONLY_OUTSIDE becomes false instead of
  // true. It still sets settingsLoaded and does not create the file.
  LoadSettings(*plugin);
  EXPECT_DOUBLE_EQ(plugin->TOP_BLANK, 9 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->PAGE_SEG_LEN, 0);
  EXPECT_FALSE(plugin->ONLY_OUTSIDE);
  EXPECT_TRUE(plugin->PS_HEADER);
  EXPECT_EQ(plugin->THRESHOLD, 240);
  EXPECT_DOUBLE_EQ(plugin->DIAMETER, 5 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->QR_DIST_X, 0.5 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->CLOSE_OFFSET, 0.5 / 25.4);
  EXPECT_STREQ(plugin->LANGUAGE, "EN");
  EXPECT_STREQ(plugin->cutLayerName, "Cut Layer");
  EXPECT_TRUE(plugin->settingsLoaded);
  EXPECT_FALSE(std::filesystem::exists(machine.SettingsFile()));
}

TEST(SettingsFile, ReadsKeysWithoutRegardToCaseAndCutsLongValues) {
  MachineRoot machine;
  // Accepts lowercase section and key names, spaces around the equals sign, and CRLF line ends.
  machine.WriteSettingsFile("[pirelon]\r\ntop_blank = 12.5\r\nLANGUAGE=CNX\r\nQR_DIST_X=" + std::string(70, '1') +
                            "\r\n");
  PluginHandle plugin;
  LoadSettings(*plugin);
  EXPECT_DOUBLE_EQ(plugin->TOP_BLANK, 12.5 / 25.4);
  // The language is read into 8 units: seven characters at most.
  EXPECT_STREQ(plugin->LANGUAGE, "CNX");
  // QR_DIST_X is read into 64 units: the value is cut to 63 digits before atof.
  EXPECT_DOUBLE_EQ(plugin->QR_DIST_X, std::atof(std::string(63, '1').c_str()) / 25.4);
}

struct LanguageCase {
  const char* value;
  bool chinese;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << "LANGUAGE=\"" << c.value << "\""; }

class LanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageTest, ChineseLayerNamesOnlyForExactlyCN) {
  MachineRoot machine;
  machine.WriteSettingsFile(std::string("[Pirelon]\nLANGUAGE=") + GetParam().value + "\n");
  PluginHandle plugin;
  LoadSettings(*plugin);
  // Chinese layer names come only for a value that reads as CN. The " CN " case shows that
  // surrounding spaces are dropped on read, while "cn" and "CNN" get the English names.
  const LayerNames& expected = GetParam().chinese ? kChineseLayerNames : kEnglishLayerNames;
  EXPECT_EQ(plugin->assistLayerName, expected.assist);
  EXPECT_EQ(plugin->markLayerName, expected.mark);
  EXPECT_EQ(plugin->extraLayerName, expected.extra);
  EXPECT_EQ(plugin->qrLabelPrefix, expected.qrLabelPrefix);
  EXPECT_EQ(plugin->cutLayerName, expected.cut);
  EXPECT_EQ(plugin->creaseLayerName, expected.crease);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageTest,
                         ::testing::Values(LanguageCase{"CN", true}, LanguageCase{"cn", false},
                                           LanguageCase{"CNN", false}, LanguageCase{"EN", false},
                                           LanguageCase{"FR", false}, LanguageCase{" CN ", true}));

TEST(SettingsFile, ChineseToEnglishSwitchesTheNamesBack) {
  MachineRoot machine;
  PluginHandle plugin;
  machine.WriteSettingsFile("[Pirelon]\nLANGUAGE=CN\n");
  LoadSettings(*plugin);
  // Loading again with EN brings back the English names, so the names are set on every load, not
  // only on a switch to CN.
  machine.WriteSettingsFile("[Pirelon]\nLANGUAGE=EN\n");
  LoadSettings(*plugin);
  EXPECT_STREQ(plugin->markLayerName, "Mark Layer");
}

TEST(SettingsFile, ChineseNamesAreGbkText) {
  // The Chinese names are narrow strings in code page 936, so they are converted under that code
  // page. Code page 1252 is restored before the checks.
  ASSERT_TRUE(SetAnsiCodePage(936));
  const std::u16string cut(_bstr_t(kChineseLayerNames.cut).view());
  const std::u16string prefix(_bstr_t(kChineseLayerNames.qrLabelPrefix).view());
  SetAnsiCodePage(1252);
  EXPECT_EQ(cut, u"切割层");
  EXPECT_EQ(prefix, u"二维码:");
}

// Reads a settings file the way any other program would: Python's configparser.
std::string ReadWithConfigParser(const std::filesystem::path& file) {
  // Runs python3 to print the section names, then every [Pirelon] key with its case kept by
  // optionxform=str. Output is empty if the pipe cannot be opened, so the comparison then fails.
  const std::string command =
      "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; "
      "c.read(sys.argv[1]); print(' '.join(s for s in c.sections())); "
      "[print(k+'='+v) for k,v in c['Pirelon'].items()]\" '" +
      file.string() + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

TEST(SettingsFile, SaveAfterLoadWithoutFileWritesEveryKeyButQrCode) {
  MachineRoot machine;
  PluginHandle plugin;
  LoadSettings(*plugin);
  // After a load without a file, SaveSettings writes the defaults in the edition's key order, with
  // lengths back in millimetres to six decimals. No QRCODE key is among them.
  SaveSettings(*plugin);
  EXPECT_EQ(ReadWithConfigParser(machine.SettingsFile()),
            "Pirelon\n"
            "LANGUAGE=EN\n"
            "TOP_BLANK=9.000000\n"
            "LEFT_BLANK=9.000000\n"
            "RIGHT_BLANK=9.000000\n"
            "BOTTOM_BLANK=9.000000\n"
            "MARK_POINT_MODE=0\n"
            "PAGE_SEG_ENABLE=0\n"
            "PAGE_SEG_LEN=0.000000\n"
            "PAGE_SEG_OVERCUT=0.000000\n"
            "AUTO_SORT_ENABLE=0\n"
            "KNIFE_OFFSET_ENABLE=0\n"
            "KNIFE_OFFSET=0.300000\n"
            "CLOSE_OFFSET_ENABLE=0\n"
            "CLOSE_OFFSET=0.500000\n"
            "DIAMETER=5.000000\n"
            "QR_SIZE=10.000000\n"
            "QR_DIST_X=0.500000\n"
            "QR_DIST_Y=0.000000\n"
            "QR_DIAGONAL=0\n"
            "PS_HEADER=1\n"
            "OUTLINE_MODE=0\n"
            "THRESHOLD=240\n"
            "TRACE_DETAIL=50\n"
            "TRACE_SMOOTHING=25\n"
            "TRACE_CORNERSMOOTH=50\n"
            "OUTLINE_OFFSET=0.000000\n"
            "ONLY_OUTSIDE=0\n");
}

TEST(SettingsFile, SaveKeepsKeysItDoesNotKnowAndWritesNormalisedValues) {
  MachineRoot machine;
  machine.WriteSettingsFile("[Pirelon]\nBARCODE=77\nDIAMETER=3.8\nQRCODE=50000012\nQR_SIZE=20\nTHRESHOLD=300\n"
                            "TOP_BLANK=2.5\n[Other]\nDIAMETER=9\n");
  PluginHandle plugin;
  LoadSettings(*plugin);
  // The unknown keys BARCODE and QRCODE survive the save, and the known keys are written
  // normalised: 3.8 snaps to 3.5, 20 clamps to 12, 300 gives 100.
  SaveSettings(*plugin);
  const std::string saved = ReadWithConfigParser(machine.SettingsFile());
  EXPECT_THAT(saved, ::testing::HasSubstr("BARCODE=77\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("QRCODE=50000012\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("DIAMETER=3.500000\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("QR_SIZE=12.000000\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("THRESHOLD=100\n"));
  EXPECT_THAT(saved, ::testing::HasSubstr("TOP_BLANK=2.500000\n"));
  // Checked in the raw file because the configparser helper prints only the Pirelon section: the
  // [Other] section stays as written.
  EXPECT_THAT(machine.ReadSettingsFile(), ::testing::HasSubstr("[Other]\nDIAMETER=9\n"));
}

TEST(SettingsFile, SaveWritesWhatTheObjectHoldsWithoutReadingTheFile) {
  MachineRoot machine;
  PluginHandle plugin;
  LoadSettings(*plugin);
  machine.WriteSettingsFile("[Pirelon]\nTOP_BLANK=20\n");  // the editor's change after the last read
  // SaveSettings writes the values held since the last load without merging the edited file, so
  // TOP_BLANK goes back from 20 to 9.
  SaveSettings(*plugin);
  EXPECT_THAT(ReadWithConfigParser(machine.SettingsFile()), ::testing::HasSubstr("TOP_BLANK=9.000000\n"));
}

TEST(SettingsFile, WriteIntoAMissingFolderIsIgnored) {
  MachineRoot machine;
  // With C/Users removed there is no folder for the file. SaveSettings skips the write without
  // creating folders and without failing.
  std::filesystem::remove_all(machine.root() / "C" / "Users");
  PluginHandle plugin;
  LoadSettings(*plugin);
  SaveSettings(*plugin);
  EXPECT_FALSE(std::filesystem::exists(machine.SettingsFile()));
}

}  // namespace
