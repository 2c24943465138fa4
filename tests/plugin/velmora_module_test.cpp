// The built Velmora.cpg as the host meets it: one export, the button bitmaps beside it, and a
// load through the simulated host's loader that shows the ten buttons.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>

#include "hostsim/loader.h"
#include "machine_root.h"
#include "platform/winuser.h"

namespace {

// The build's plug-in output folder, holding the module and its button bitmaps.
const std::filesystem::path kPluginsDir = std::filesystem::path(TAVRO_PLUGINS_DIR);

// Returns all the command printed on standard output, or an empty string when popen fails.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  return output;
}

TEST(VelmoraModule, ExportsOnlyAttachPlugin) {
  const std::string symbols =
      CommandOutput("nm -D --defined-only --format=posix '" + (kPluginsDir / "Velmora.cpg").string() + "'");
  // nm prints one line per defined dynamic symbol, starting with its name and type; the output
  // must begin with "AttachPlugin T " and the next check allows one line only, so AttachPlugin is
  // the sole defined export.
  EXPECT_EQ(symbols, "AttachPlugin T " + symbols.substr(symbols.find(" T ") + 3)) << symbols;
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), '\n'), 1) << symbols;
}

class ButtonBitmapTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ButtonBitmapTest, IsAValidBitmapBesideThePlugin) {
  std::ifstream in(kPluginsDir / (std::string(GetParam()) + ".bmp"), std::ios::binary);
  ASSERT_TRUE(in) << GetParam();
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 54 bytes is the 14-byte file header plus the 40-byte info header, the least a file needs for
  // the reads below.
  ASSERT_GE(bytes.size(), 54u);
  // Reads a little-endian 32-bit value at a byte offset, the way the bitmap headers store them.
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(2), bytes.size());   // file size
  EXPECT_EQ(u32(14), 40u);           // BITMAPINFOHEADER
  const std::uint32_t width = u32(18), height = u32(22), bits = bytes[28];
  // Rows are padded to a multiple of four bytes: a width of 5 at 24 bits is 15 bytes, rounded up
  // to 16; a width of 16 at 24 bits is 48, already aligned.
  const std::uint32_t rowBytes = (width * bits / 8 + 3) / 4 * 4;
  // The pixel offset at byte 10 plus every padded row must end exactly at the file's end, so no
  // pixel bytes are missing and none trail after them.
  EXPECT_EQ(u32(10) + rowBytes * height, bytes.size());
}

// Eleven bitmaps for ten buttons: AddMarkCircleHalf has a file here but no button of its own in
// the bar checked below.
INSTANTIATE_TEST_SUITE_P(Velmora, ButtonBitmapTest,
                         ::testing::Values("AddMarkCircle", "AddMarkCircleHalf", "AddQRCode", "SavePltFile",
                                           "ConfigArgs", "CreateOutlineBlue", "SavePdfFileBlue", "SetPrintOutBlue",
                                           "SendExtraBlue", "AboutPlugin", "SuperToolbox"));

TEST(VelmoraModule, LoaderShowsTheTenButtonsAndDrivesThePlugin) {
  // The test's own machine folder; drive C maps onto its subfolder "C", as the paths below use it.
  MachineRoot machine;
  // The host's program folder holds the build's Plugins64.
  std::filesystem::create_directories(machine.root() / "C" / "Tavro Host");
  // A link instead of a copy, so the loader reads the very files the build produced.
  std::filesystem::create_directory_symlink(kPluginsDir, machine.root() / "C" / "Tavro Host" / "Plugins64");
  auto app = hostsim::Application::Create();
  app->programPath = u"C:\\Tavro Host\\";
  // The host asks for an icon by its Windows path; this maps the path onto the machine folder, and
  // a path with no native form counts as missing.
  app->iconFileExists = [](std::u16string_view path) {
    const auto native = machine::ToNative(path);
    return native && std::filesystem::is_regular_file(*native);
  };
  app->OpenDocument(8.5, 11);

  hostsim::PluginLoader loader(app);
  ASSERT_TRUE(loader.Load((kPluginsDir / "Velmora.cpg").string())) << loader.error();
  EXPECT_EQ(loader.attachResult(), 0x100);
  const auto bar = app->FindCommandBar(u"Tavro Standard");
  ASSERT_NE(bar, nullptr);
  std::vector<std::u16string> ids;
  for (const auto& control : bar->controls) ids.push_back(control->commandId);
  EXPECT_THAT(ids, ::testing::ElementsAre(u"DAD_AddMarkCircle", u"DAD_AddQRCode", u"DAD_SavePltFile",
                                          u"DAD_ConfigArgs", u"DAD_CreateOutline", u"DAD_SavePdfFile",
                                          u"DAD_SetPrintOut", u"DAD_SendExtra", u"DAD_AboutPlugin",
                                          u"DAD_SuperToolbox"));
  // The icon path is programPath plus Plugins64 plus the bitmap name, a file that the link above
  // makes real.
  EXPECT_EQ(bar->controls[9]->iconPath, u"C:\\Tavro Host\\Plugins64\\SuperToolbox.bmp");

  // The plug-in works on this process's machine: its box, its settings file.
  loader.SendStateEvent();
  EXPECT_EQ(loader.QueryEnabled(u"DAD_AboutPlugin"), VARIANT_TRUE);
  EXPECT_EQ(loader.Click(u"DAD_AboutPlugin"), S_OK);
  // Clicking About must open exactly one message box on the simulated machine, with the caption
  // below.
  ASSERT_EQ(machine::MessageBoxes().size(), 1u);
  EXPECT_EQ(machine::MessageBoxes()[0].caption, u"Tavro co.,ltd.");
  EXPECT_EQ(loader.Click(u"DAD_SuperToolbox"), S_OK);

  // Unload returns 0 and takes away every control the plug-in put on the bar; by then the
  // plug-in's settings file must exist under the machine folder.
  EXPECT_EQ(loader.Unload(), 0u);
  EXPECT_TRUE(bar->controls.empty());
  EXPECT_TRUE(std::filesystem::exists(machine.SettingsFile()));
}

}  // namespace
