// Quenrix over the shared framework: its bar and nine commands, its settings file with the
// second edition's defaults, cuts and limits, its load that reads the settings last, its About
// text, and the built Quenrix.cpg as the host meets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "editions/quenrix/quenrix_edition.h"
#include "hostsim/loader.h"
#include "machine_root.h"
#include "platform/profile.h"
#include "platform/winuser.h"
#include "plugin/settings_file.h"
#include "editions/velmora/velmora_edition.h"
#include "plugin_handle.h"

namespace {

// The build's plugin output folder. ModuleHost links the host's Plugins64 folder to it, so paths
// the host builds under its program folder land in the build output.
const std::filesystem::path kPluginsDir = std::filesystem::path(TAVRO_PLUGINS_DIR);
// This path is relative to a MachineRoot's root, where the folder "C" plays the C: drive, so it is
// the file the plugin reads as C:\Users\Public\Documents\Quenrix.ini.
const std::filesystem::path kQuenrixIni = std::filesystem::path("C") / "Users" / "Public" / "Documents" / "Quenrix.ini";

// Searches linearly by exact name. A miss is only a non-fatal failure, and the fallback then
// returns front(), so the key table must not be empty for the test to keep running.
const SettingKey& KeyNamed(const EditionDescription& edition, std::u16string_view name) {
  for (const SettingKey& key : edition.settingKeys)
    if (name == key.key) return key;
  ADD_FAILURE() << "no such key";
  return edition.settingKeys.front();
}

// One setting text is read by both editions, and each field holds the text that edition must
// format back after its own cutting and clamping.
struct EditionConversionCase {
  const char16_t* key;
  const char* text;
  const char* velmora;  // what each edition writes back after reading the text
  const char* quenrix;
};

void PrintTo(const EditionConversionCase& c, std::ostream* os) {
  *os << std::string(_bstr_t(c.key)) << "=\"" << c.text << "\"";
}

class EditionConversionTest : public ::testing::TestWithParam<EditionConversionCase> {};

TEST_P(EditionConversionTest, EachEditionNormalisesByItsOwnRule) {
  const EditionConversionCase& c = GetParam();
  // Each edition gets a fresh PluginHandle, so a value stored by one never reaches the other's
  // result. The streamed bar name tells which edition disagreed.
  for (const auto& [edition, written] : {std::pair{&VelmoraEdition(), c.velmora}, std::pair{&QuenrixEdition(), c.quenrix}}) {
    PluginHandle plugin(*edition);
    const SettingKey& key = KeyNamed(*edition, c.key);
    StoreSettingText(*plugin, key, c.text);
    EXPECT_EQ(FormatSetting(*plugin, key), written) << std::string(_bstr_t(edition->barName));
  }
}

// The THRESHOLD limits read off these cases are 100 and 240. Traced: 300 cut to a byte is 44,
// below 100, so the first edition writes 100, while 16 bits keep 300 and the second writes 240. As
// a byte, -5 is 251, giving 240 against the second's 100. 65836 is 65536 plus 300, so both cuts
// land as for 300. TRACE_DETAIL is capped at 99 but keeps -5, QR_SIZE stays within 8 to 12 with
// unreadable text ending at 8, and LANGUAGE is kept verbatim.
INSTANTIATE_TEST_SUITE_P(
    BothEditions, EditionConversionTest,
    ::testing::Values(
        // the first edition cuts the threshold to a byte before its limits, the second to 16 bits
        EditionConversionCase{u"THRESHOLD", "300", "100", "240"},
        EditionConversionCase{u"THRESHOLD", "-5", "240", "100"},
        EditionConversionCase{u"THRESHOLD", "50", "100", "100"},
        EditionConversionCase{u"THRESHOLD", "255", "240", "240"},
        EditionConversionCase{u"THRESHOLD", "65836", "100", "240"},
        EditionConversionCase{u"TRACE_DETAIL", "150", "99", "99"},
        EditionConversionCase{u"TRACE_DETAIL", "-5", "-5", "-5"},
        EditionConversionCase{u"QR_SIZE", "20", "12.000000", "12.000000"},
        EditionConversionCase{u"QR_SIZE", "5", "8.000000", "8.000000"},
        EditionConversionCase{u"QR_SIZE", "abc", "8.000000", "8.000000"},
        EditionConversionCase{u"TOP_BLANK", "2.5", "2.500000", "2.500000"},
        EditionConversionCase{u"TOP_BLANK", "5", "5.000000", "5.000000"},
        EditionConversionCase{u"LANGUAGE", "CN", "CN", "CN"},
        EditionConversionCase{u"LANGUAGE", "cn", "cn", "cn"},
        EditionConversionCase{u"LANGUAGE", "CNX", "CNX", "CNX"},
        // the outer-only switch is on for any value but 0, the other switches only above 0
        EditionConversionCase{u"ONLY_OUTSIDE", "2", "1", "1"},
        EditionConversionCase{u"ONLY_OUTSIDE", "-1", "1", "1"},
        EditionConversionCase{u"ONLY_OUTSIDE", "0", "0", "0"},
        EditionConversionCase{u"ONLY_OUTSIDE", "on", "0", "0"},
        EditionConversionCase{u"AUTO_SORT_ENABLE", "2", "1", "1"},
        EditionConversionCase{u"AUTO_SORT_ENABLE", "-1", "0", "0"}));

// Binary mode keeps the \r\n pairs for the exact comparisons. A missing file gives an empty
// string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The constructor already holds the blanks and QR spacing in inches, 5 mm being 5 / 25.4. Zeroing
// TOP_BLANK and then loading with no Quenrix.ini on the fresh machine shows that the load writes
// the defaults back rather than keeping what the object held.
TEST(QuenrixSettings, ConstructionValuesAndMissingFileGiveTheSecondEditionsDefaults) {
  MachineRoot machine;
  PluginHandle plugin(QuenrixEdition());
  EXPECT_DOUBLE_EQ(plugin->TOP_BLANK, 5 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->QR_DIST_X, 1 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->QR_DIST_Y, 1 / 25.4);
  plugin->TOP_BLANK = 0;
  LoadSettings(*plugin);
  EXPECT_DOUBLE_EQ(plugin->TOP_BLANK, 5 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->BOTTOM_BLANK, 5 / 25.4);
  EXPECT_EQ(plugin->THRESHOLD, 240);
  EXPECT_FALSE(plugin->ONLY_OUTSIDE);
  EXPECT_STREQ(plugin->cutLayerName, "Cut Layer");
}

TEST(QuenrixSettings, SaveWritesItsTwentyKeysInTableOrderAndNoFirstEditionKey) {
  MachineRoot machine;
  PluginHandle plugin(QuenrixEdition());
  LoadSettings(*plugin);
  SaveSettings(*plugin);
  EXPECT_EQ(FileText(machine.root() / kQuenrixIni),
            "[Quenrix]\r\nLANGUAGE=EN\r\nTOP_BLANK=5.000000\r\nLEFT_BLANK=5.000000\r\nRIGHT_BLANK=5.000000\r\n"
            "BOTTOM_BLANK=5.000000\r\nAUTO_SORT_ENABLE=0\r\nKNIFE_OFFSET_ENABLE=0\r\nKNIFE_OFFSET=0.300000\r\n"
            "CLOSE_OFFSET_ENABLE=0\r\nCLOSE_OFFSET=0.500000\r\nQR_SIZE=10.000000\r\nQR_DIST_X=1.000000\r\n"
            "QR_DIST_Y=1.000000\r\nOUTLINE_MODE=0\r\nTHRESHOLD=240\r\nTRACE_DETAIL=50\r\nTRACE_SMOOTHING=25\r\n"
            "TRACE_CORNERSMOOTH=50\r\nOUTLINE_OFFSET=0.000000\r\nONLY_OUTSIDE=0\r\n");
}

// The __DATE__ text passes through as is, including the double space before a one-digit day. The
// digit form is year, month, day: "Nov  2 2024" gives 20241102.
TEST(QuenrixAbout, ShowsTheCompilerDateTextUnchanged) {
  EXPECT_EQ(CompilerDateText("Nov  2 2024"), u"Nov  2 2024");
  EXPECT_EQ(ReleaseDateDigits("Nov  2 2024"), u"20241102");
}

// The host as a program folder with the build's Plugins64, one open page.
struct ModuleHost {
  MachineRoot machine;
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  // Gives the host a program folder whose Plugins64 links to the build output. iconFileExists
  // answers false for a path that does not map into the machine root or is not a regular file.
  ModuleHost() {
    std::filesystem::create_directories(machine.root() / "C" / "Tavro Host");
    std::filesystem::create_directory_symlink(kPluginsDir, machine.root() / "C" / "Tavro Host" / "Plugins64");
    app->programPath = u"C:\\Tavro Host\\";
    app->iconFileExists = [](std::u16string_view path) {
      const auto native = machine::ToNative(path);
      return native && std::filesystem::is_regular_file(*native);
    };
    app->OpenDocument(8.5, 11);
  }
};

// nm prints one line per defined dynamic symbol, name first. The first name must be AttachPlugin
// and there must be exactly one newline. If popen fails, the text stays empty and both checks
// fail.
TEST(QuenrixModule, ExportsOnlyAttachPlugin) {
  std::string symbols;
  const std::string command = "nm -D --defined-only --format=posix '" + (kPluginsDir / "Quenrix.cpg").string() + "'";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) symbols += buffer;
    pclose(pipe);
  }
  EXPECT_EQ(symbols.substr(0, symbols.find(' ')), "AttachPlugin") << symbols;
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), '\n'), 1) << symbols;
}

// The hand-edited values come back on unload: TOP_BLANK=7 as 7.000000, and THRESHOLD=300 cut to
// its 240 limit, which shows the load read the file before returning.
TEST(QuenrixModule, LoadsNineButtonsOnItsOwnBarAndReadsTheSettingsLast) {
  ModuleHost host;
  // A hand-edited file: the load must have read it by the time it returns.
  std::filesystem::create_directories((host.machine.root() / kQuenrixIni).parent_path());
  std::ofstream(host.machine.root() / kQuenrixIni) << "[Quenrix]\r\nTOP_BLANK=7\r\nTHRESHOLD=300\r\n";

  hostsim::PluginLoader loader(host.app);
  ASSERT_TRUE(loader.Load((kPluginsDir / "Quenrix.cpg").string())) << loader.error();
  EXPECT_EQ(loader.attachResult(), 0x100);
  // The edition's bar is "Tavro Rt", and no "Tavro Standard" bar may appear beside it.
  const auto bar = host.app->FindCommandBar(u"Tavro Rt");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(host.app->FindCommandBar(u"Tavro Standard"), nullptr);
  std::vector<std::u16string> ids, icons;
  for (const auto& control : bar->controls) {
    ids.push_back(control->commandId);
    icons.push_back(control->iconPath);
  }
  EXPECT_THAT(ids, ::testing::ElementsAre(u"KVX_AddMarkRt", u"KVX_AddQRCode", u"KVX_CreateOutline",
                                          u"KVX_SetPrintOut", u"KVX_SavePdfFile", u"KVX_SavePltFile",
                                          u"KVX_SendExtra", u"KVX_ConfigArgs", u"KVX_AboutPlugin"));
  EXPECT_EQ(icons[0], u"C:\\Tavro Host\\Plugins64\\AddMarkRt.bmp");
  EXPECT_EQ(icons[2], u"C:\\Tavro Host\\Plugins64\\CreateOutline.bmp");
  // No shared work folder is made at load by this edition.
  EXPECT_FALSE(std::filesystem::exists(host.machine.root() / "C" / "Users" / "Public" / "Documents" / "Ostrivan"));

  // About must be enabled after the state event, and its click must show exactly one box carrying
  // the compile date in the unchanged form tested above.
  loader.SendStateEvent();
  EXPECT_EQ(loader.QueryEnabled(u"KVX_AboutPlugin"), VARIANT_TRUE);
  EXPECT_EQ(loader.Click(u"KVX_AboutPlugin"), S_OK);
  ASSERT_EQ(machine::MessageBoxes().size(), 1u);
  EXPECT_EQ(machine::MessageBoxes()[0].caption, u"Tavro co.,ltd.");
  EXPECT_EQ(machine::MessageBoxes()[0].text, u"Release Date: " + CompilerDateText(__DATE__));

  // Unload returns 0, empties the bar and writes the settings file checked below.
  EXPECT_EQ(loader.Unload(), 0u);
  EXPECT_TRUE(bar->controls.empty());
  const std::string written = FileText(host.machine.root() / kQuenrixIni);
  EXPECT_THAT(written, ::testing::HasSubstr("TOP_BLANK=7.000000\r\n"));
  EXPECT_THAT(written, ::testing::HasSubstr("THRESHOLD=240\r\n"));
  EXPECT_THAT(written, ::testing::Not(::testing::HasSubstr("DIAMETER")));
}

}  // namespace
