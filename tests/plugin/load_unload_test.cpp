// Load and unload on a simulated host: the bar and its ten buttons, old buttons left behind,
// the settings read and written, the event subscription, and failures on the way.
#include <gmock/gmock.h>

#include <fstream>
#include <stdexcept>

#include "host_fixture.h"
#include "editions/velmora/velmora_edition.h"
#include "test_edition.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Fixture on the simulated host. ArgumentsOf lets a test check the argument text the host recorded
// for one operation.
class LoadUnloadTest : public HostTest {
 protected:
  // Scans the records in call order and returns the arguments of the first call with that
  // operation name. It returns "(not called)" when none matches, so a failed expectation shows a
  // readable value.
  std::string ArgumentsOf(std::string_view operation) const {
    for (const hostsim::CallRecord& call : app_->calls.records())
      if (call.operation == operation) return call.arguments;
    return "(not called)";
  }
};

TEST_F(LoadUnloadTest, LoadWithoutApplicationDoesNothingElse) {
  machine_.WriteSettingsFile("[Pirelon]\nONLY_OUTSIDE=0\n");
  // Without a host application, OnLoad answers S_FALSE and stops before it creates the shared
  // folder or reads the settings.
  EXPECT_EQ(plugin_->OnLoad(nullptr), S_FALSE);
  EXPECT_EQ(plugin_->application, nullptr);
  EXPECT_FALSE(std::filesystem::exists(machine_.Native(u"C:\\Users\\Public\\Documents\\Ostrivan")));
  // The constructor sets ONLY_OUTSIDE to true and the file holds 0, so the value still being true
  // shows the file was never read.
  EXPECT_TRUE(plugin_->ONLY_OUTSIDE) << "the settings file was read";
  // Nothing was read, so the unload has nothing of the user's to write back.
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_EQ(machine_.ReadSettingsFile(), "[Pirelon]\nONLY_OUTSIDE=0\n");
}

TEST_F(LoadUnloadTest, FirstLoadCreatesTheBarAndTenButtonsInTableOrder) {
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  ASSERT_NE(Bar(), nullptr);
  // One button per command, in the order of the edition's command table.
  EXPECT_EQ(ButtonIds(*Bar()), CommandIds());
  const std::vector<std::u16string> icons{u"AddMarkCircle",     u"AddQRCode",       u"SavePltFile",
                                          u"ConfigArgs",        u"CreateOutlineBlue", u"SavePdfFileBlue",
                                          u"SetPrintOutBlue",   u"SendExtraBlue",   u"AboutPlugin",
                                          u"SuperToolbox"};
  // Each icon is programPath + "Plugins64\\" + name + ".bmp" and carries the edition's button
  // category. For the first button this is AddMarkCircle.bmp, the icon for the default
  // MARK_POINT_MODE 0.
  for (std::size_t i = 0; i < icons.size(); ++i) {
    EXPECT_EQ(Bar()->controls[i]->iconPath, app_->programPath + u"Plugins64\\" + icons[i] + u".bmp");
    EXPECT_EQ(Bar()->controls[i]->categoryId, std::u16string(VelmoraEdition().buttonCategory));
  }
  ASSERT_EQ(app_->commands.size(), 10u);
  EXPECT_EQ(app_->commands[9].id, u"DAD_SuperToolbox");
  EXPECT_EQ(app_->commands[9].caption, u"Vavez Ivavazu");
  EXPECT_EQ(app_->commands[9].tooltip, u"Vavez Ivavazu");
  EXPECT_EQ(app_->commands[8].caption, u"About This Plugin");
  // A completed load subscribes exactly one event sink and keeps a non-zero cookie for the unload
  // to hand back.
  EXPECT_EQ(app_->sinkCount(), 1u);
  EXPECT_NE(plugin_->eventCookie, 0);
  EXPECT_EQ(app_->calls.Count("HostCommandBars.AddCommandBar"), 1u);
  EXPECT_THAT(ArgumentsOf("HostCommandBars.AddCommandBar"), ::testing::EndsWith(", 4, 0"));
  // The load also creates the QR Jobs folder under the shared public documents folder.
  EXPECT_TRUE(std::filesystem::is_directory(machine_.Native(u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs")));
  EXPECT_TRUE(plugin_->settingsLoaded);
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
}

TEST_F(LoadUnloadTest, ButtonsGoBehindWhateverTheBarHolds) {
  // A bar with the plug-in's bar name already exists and holds a foreign button. The load reuses
  // that bar and appends its ten buttons after the foreign one: 1 + 10 = 11.
  auto bar = app_->AddCommandBar(u"Tavro Standard");
  bar->controls.push_back(std::make_shared<hostsim::Control>(hostsim::Control{u"OTHER_Command", u"", u""}));
  plugin_->OnLoad(host_);
  ASSERT_EQ(bar->controls.size(), 11u);
  EXPECT_EQ(bar->controls[0]->commandId, u"OTHER_Command");
  EXPECT_EQ(bar->controls[1]->commandId, u"DAD_AddMarkCircle");
  EXPECT_EQ(app_->commandBars.size(), 1u) << "a second bar of the same name";
  plugin_->OnUnload();
}

TEST_F(LoadUnloadTest, SecondLoadReplacesTheButtonsLeftBehind) {
  plugin_->OnLoad(host_);  // the host went away without an unload: the buttons stay
  // A second object loading on the same host first removes the ten leftover buttons, so the bar
  // ends with ten, not twenty.
  PluginHandle second;
  EXPECT_EQ(second->OnLoad(host_), S_OK);
  EXPECT_EQ(ButtonIds(*Bar()), CommandIds());
  second->OnUnload();
  plugin_->OnUnload();
}

TEST_F(LoadUnloadTest, OneRemovalPerIdentifierAndLoad) {
  // Two leftover buttons share one identifier. The load removes only one of them, so the other
  // stays in front of the ten new buttons.
  auto bar = app_->AddCommandBar(u"Tavro Standard");
  for (const char16_t* id : {u"DAD_AddQRCode", u"DAD_AddQRCode"})
    bar->controls.push_back(std::make_shared<hostsim::Control>(hostsim::Control{id, u"", u""}));
  plugin_->OnLoad(host_);
  std::vector<std::u16string> expected{u"DAD_AddQRCode"};
  for (const auto& id : CommandIds()) expected.push_back(id);
  EXPECT_EQ(ButtonIds(*bar), expected);
  plugin_->OnUnload();
  EXPECT_THAT(ButtonIds(*bar), ElementsAre(u"DAD_AddQRCode")) << "the unload removes one per identifier too";
}

// One MARK_POINT_MODE value and the icon path, relative to programPath, expected on the first
// button.
struct MarkModeCase {
  int mode;
  const char16_t* icon;  // null: no icon call for the first button
};

void PrintTo(const MarkModeCase& c, std::ostream* os) { *os << "MARK_POINT_MODE " << c.mode; }

class MarkModeButtonTest : public HostTest, public ::testing::WithParamInterface<MarkModeCase> {};

TEST_P(MarkModeButtonTest, AddMarkCircleShowsTheLayoutOfTheSettings) {
  machine_.WriteSettingsFile("[Pirelon]\nMARK_POINT_MODE=" + std::to_string(GetParam().mode) + "\n");
  plugin_->OnLoad(host_);
  ASSERT_EQ(Bar()->controls.size(), 10u);
  // Modes 0 and 1 choose between two bitmaps. The cases 2 and -1 show that any other value leaves
  // the first button without an icon, so nine icon calls are made instead of ten.
  if (GetParam().icon) {
    EXPECT_EQ(Bar()->controls[0]->iconPath, app_->programPath + GetParam().icon);
    EXPECT_EQ(app_->calls.Count("HostControl.SetIconFromFile"), 10u);
  } else {
    EXPECT_EQ(Bar()->controls[0]->iconPath, u"");
    EXPECT_EQ(app_->calls.Count("HostControl.SetIconFromFile"), 9u);
  }
  plugin_->OnUnload();
}

INSTANTIATE_TEST_SUITE_P(Modes, MarkModeButtonTest,
                         ::testing::Values(MarkModeCase{0, u"Plugins64\\AddMarkCircle.bmp"},
                                           MarkModeCase{1, u"Plugins64\\AddMarkCircleHalf.bmp"},
                                           MarkModeCase{2, nullptr}, MarkModeCase{-1, nullptr}));

TEST_F(LoadUnloadTest, FailureAtTheFourthButtonEndsTheLoadQuietly) {
  // The fourth AddCustomButton call fails. Three buttons exist but four commands do, because each
  // command is registered before its button is added. The load still reports S_OK and ends before
  // the event subscription.
  app_->calls.FailCall("HostControls.AddCustomButton", 4, E_FAIL);
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_EQ(Bar()->controls.size(), 3u);
  EXPECT_EQ(app_->commands.size(), 4u);
  EXPECT_EQ(app_->sinkCount(), 0u);
  EXPECT_EQ(plugin_->eventCookie, 0);
  // The application reference and the settings were already taken when the buttons failed, so both
  // come earlier in the load.
  EXPECT_NE(plugin_->application, nullptr);
  EXPECT_TRUE(plugin_->settingsLoaded);

  // The unload gives back cookie 0, which the host refuses: the buttons and commands stay.
  app_->calls.Clear();
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  // Unadvise is the only call the unload makes here. Once the host refuses cookie 0, nothing else
  // is taken back from the host, yet the application reference is still dropped.
  EXPECT_THAT(app_->calls.Operations(), ElementsAre("HostApplication.UnadviseEvents"));
  EXPECT_EQ(app_->calls.records()[0].arguments, "0");
  EXPECT_EQ(Bar()->controls.size(), 3u);
  EXPECT_EQ(app_->commands.size(), 4u);
  EXPECT_EQ(plugin_->application, nullptr);
}

TEST_F(LoadUnloadTest, BitmapTheHostCannotUseEndsTheLoadAtThatButton) {
  // Only the SendExtraBlue bitmap is unusable, and it belongs to the eighth command. The eighth
  // button is added, then the load ends when its icon cannot be set, before the event
  // subscription.
  app_->iconFileExists = [](std::u16string_view path) { return path.find(u"SendExtraBlue") == path.npos; };
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_EQ(Bar()->controls.size(), 8u);
  EXPECT_EQ(Bar()->controls.back()->commandId, u"DAD_SendExtra");
  EXPECT_EQ(app_->sinkCount(), 0u);
  plugin_->OnUnload();
}

TEST_F(LoadUnloadTest, UnloadTakesEverythingBackButTheBar) {
  plugin_->OnLoad(host_);
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  ASSERT_NE(Bar(), nullptr);
  // The unload removes the buttons and commands but leaves the empty bar on the host, and it
  // writes the settings file.
  EXPECT_TRUE(Bar()->controls.empty());
  EXPECT_TRUE(app_->commands.empty());
  EXPECT_EQ(app_->sinkCount(), 0u);
  EXPECT_EQ(plugin_->application, nullptr);
  EXPECT_TRUE(std::filesystem::exists(machine_.SettingsFile()));
}

TEST_F(LoadUnloadTest, UnloadOverwritesEditsMadeSinceTheLastRead) {
  machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=12\n");
  plugin_->OnLoad(host_);
  // The file is edited between load and unload. The unload writes the value read at load time, 12
  // mm as 12.000000, over that edit.
  machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=30\n");
  plugin_->OnUnload();
  EXPECT_THAT(machine_.ReadSettingsFile(), HasSubstr("TOP_BLANK=12.000000"));
}

TEST_F(LoadUnloadTest, LoadEndedBeforeTheSettingsLeavesTheUsersFileAlone) {
  machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=12\n");
  // Failing the first GetCommandBars call ends the load before the settings are read.
  // settingsLoaded stays false, so the unload does not write the file.
  app_->calls.FailCall("HostApplication.GetCommandBars", 1, E_FAIL);
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_FALSE(plugin_->settingsLoaded);
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_EQ(machine_.ReadSettingsFile(), "[Pirelon]\nTOP_BLANK=12\n");
}

TEST_F(LoadUnloadTest, RenamedBarIsNotFoundAndANewOneIsMade) {
  plugin_->OnLoad(host_);
  plugin_->OnUnload();
  // The bar is found by its name. After the rename, the second load makes a new bar, so two bars
  // exist and the new one holds the ten buttons.
  Bar()->name = u"My Tools";
  PluginHandle second;
  second->OnLoad(host_);
  ASSERT_EQ(app_->commandBars.size(), 2u);
  EXPECT_EQ(ButtonIds(*Bar()), CommandIds());
  second->OnUnload();
}

TEST_F(LoadUnloadTest, SharedFolderInTheWayOfAFileIsTriedAndSkipped) {
  // A regular file takes the place of the shared folder. Creating the folder fails, but the load
  // goes on to add all ten buttons and leaves the file as it was.
  std::ofstream(machine_.Native(u"C:\\Users\\Public\\Documents\\Ostrivan")) << "not a folder";
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_EQ(Bar()->controls.size(), 10u);
  EXPECT_TRUE(std::filesystem::is_regular_file(machine_.Native(u"C:\\Users\\Public\\Documents\\Ostrivan")));
  plugin_->OnUnload();
}

// An edition whose hooks throw what no host failure throws.
const char16_t* ThrowingBitmap(const CVGAppPlugin&) { throw std::runtime_error("bitmap"); }
// Close hook of the throwing edition: it throws a logic_error, a type different from the bitmap
// hook's runtime_error.
void ThrowingClose(CVGAppPlugin&) { throw std::logic_error("close"); }
void NoCommand(CVGAppPlugin&) {}
// A single command whose bitmap hook throws. Its button is added before the throw, which is why
// exactly one control ends up on the bar.
const CommandDescription kThrowingCommands[] = {
    {u"T_One", u"One", nullptr, ThrowingBitmap, NoCommand, false, false}};
const EditionDescription kThrowingEdition =
    TestEdition(u"Tavro Standard", u"00000000-0000-0000-0000-000000000001", kThrowingCommands, ThrowingClose);

TEST_F(LoadUnloadTest, NoExceptionOfAnyKindReachesTheHost) {
  PluginHandle plugin(kThrowingEdition);
  // The throw stops the load at that button, but OnLoad still returns S_OK, and the later OnUnload
  // still drops the application and writes the settings.
  EXPECT_EQ(plugin->OnLoad(host_), S_OK);
  EXPECT_EQ(Bar()->controls.size(), 1u);
  EXPECT_EQ(app_->sinkCount(), 0u) << "the load went on after the failure";
  EXPECT_EQ(plugin->OnUnload(), S_OK);
  EXPECT_EQ(plugin->application, nullptr);
  EXPECT_TRUE(std::filesystem::exists(machine_.SettingsFile())) << "the unload went on after the failure";
}

}  // namespace
