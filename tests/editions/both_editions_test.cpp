// The framework both editions share, run once per edition: the load and unload (no bar, old
// buttons, two old buttons of one command, a failure at the fourth button, a load without an
// application) and Invoke (state events, the state query, the run event, arguments of the
// wrong type). The commands each edition must have are written out here; the edition's table
// gives only its bar and settings file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editions/quenrix/quenrix_edition.h"
#include "editions/velmora/velmora_edition.h"
#include "hostsim/handles.h"
#include "platform/codepage.h"
#include "platform/machine.h"
#include "plugin/settings_file.h"
#include "support/file_size_limit.h"
#include "support/recording_application.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"
#include "tests/plugin/plugin_handle.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// Each edition's commands in registration order, with the caption the host gets as caption and
// tooltip and whether the command reads the settings file before it runs.
struct ExpectedCommand {
  std::u16string id;
  std::u16string caption;
  bool readsSettings;
};

const std::vector<ExpectedCommand> kVelmoraCommands{
    {u"DAD_AddMarkCircle", u"Add Mark Circle", true}, {u"DAD_AddQRCode", u"Add QR Code", true},
    {u"DAD_SavePltFile", u"Save Plt File", true},     {u"DAD_ConfigArgs", u"Config Args", false},
    {u"DAD_CreateOutline", u"Create Outline", true},  {u"DAD_SavePdfFile", u"Save Pdf File", true},
    {u"DAD_SetPrintOut", u"Set Print Out", true},     {u"DAD_SendExtra", u"Send Extra", true},
    {u"DAD_AboutPlugin", u"About This Plugin", false}, {u"DAD_SuperToolbox", u"Vavez Ivavazu", true},
};
const std::vector<ExpectedCommand> kQuenrixCommands{
    {u"KVX_AddMarkRt", u"Add Mark Rt", true},         {u"KVX_AddQRCode", u"Add QR Code", true},
    {u"KVX_CreateOutline", u"Create Outline", true},  {u"KVX_SetPrintOut", u"Set Print Out", true},
    {u"KVX_SavePdfFile", u"Save Pdf File", true},     {u"KVX_SavePltFile", u"Save Plt File", true},
    {u"KVX_SendExtra", u"Send Extra", true},          {u"KVX_ConfigArgs", u"Config Args", false},
    {u"KVX_AboutPlugin", u"About This Plugin", false},
};

class BothEditions : public testing::TestWithParam<const EditionDescription*> {
 protected:
  const EditionDescription& edition() const { return *GetParam(); }
  const std::vector<ExpectedCommand>& Commands() const {
    return GetParam() == &VelmoraEdition() ? kVelmoraCommands : kQuenrixCommands;
  }
  std::vector<std::u16string> CommandIds() const {
    std::vector<std::u16string> ids;
    for (const ExpectedCommand& command : Commands()) ids.push_back(command.id);
    return ids;
  }
  std::vector<std::u16string> ButtonIds() const {
    std::vector<std::u16string> ids;
    if (auto bar = app_->FindCommandBar(edition().barName))
      for (const auto& control : bar->controls) ids.push_back(control->commandId);
    return ids;
  }
  std::shared_ptr<hostsim::CommandBar> BarWith(std::initializer_list<std::u16string> ids) const {
    auto bar = app_->AddCommandBar(edition().barName);
    for (const auto& id : ids) bar->controls.push_back(std::make_shared<hostsim::Control>(hostsim::Control{id, u"", u""}));
    return bar;
  }
  fs::path SettingsFile() const { return machine_.Native(edition().settingsPath); }
  void WriteSettings(const std::string& body) const {
    std::ofstream(SettingsFile(), std::ios::binary) << "[" << std::string(_bstr_t(edition().settingsSection)) << "]\n"
                                                    << body;
  }
  std::string ReadSettings() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // TOP_BLANK=20 in the file shows whether the settings were read.
  bool SettingsWereRead() const { return plugin_->TOP_BLANK == 20 / 25.4; }

  MachineRoot machine_;
  std::shared_ptr<hostsim::Application> app_ = RecordingApplication();
  HostApplicationPtr host_ = hostsim::MakeApplicationHandle(app_);
  PluginHandle plugin_{edition()};
};

std::string EditionName(const testing::TestParamInfo<const EditionDescription*>& info) {
  return std::string(_bstr_t(info.param->settingsSection));
}

// ---------------------------------------------------------------------------------------------
// Load and unload

using Load = BothEditions;

TEST_P(Load, WithoutABarMakesOneWithAButtonPerCommandAndUnloadTakesThemBack) {
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_EQ(app_->commandBars.size(), 1u);
  EXPECT_EQ(ButtonIds(), CommandIds());
  ASSERT_EQ(app_->commands.size(), Commands().size());
  for (std::size_t i = 0; i < Commands().size(); ++i) {
    EXPECT_EQ(app_->commands[i].id, Commands()[i].id);
    EXPECT_EQ(app_->commands[i].caption, Commands()[i].caption);
    EXPECT_EQ(app_->commands[i].tooltip, Commands()[i].caption);
  }
  EXPECT_EQ(app_->sinkCount(), 1u);
  EXPECT_TRUE(plugin_->settingsLoaded);
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_TRUE(ButtonIds().empty());
  EXPECT_TRUE(app_->commands.empty());
  EXPECT_EQ(app_->sinkCount(), 0u);
  EXPECT_TRUE(fs::exists(SettingsFile()));
}

TEST_P(Load, OldButtonsAreReplacedAndOthersStayInFront) {
  std::vector<std::u16string> old{u"OTHER_Command"};
  for (const auto& id : CommandIds()) old.push_back(id);
  auto bar = app_->AddCommandBar(edition().barName);
  for (const auto& id : old) bar->controls.push_back(std::make_shared<hostsim::Control>(hostsim::Control{id, u"", u""}));
  plugin_->OnLoad(host_);
  std::vector<std::u16string> expected{u"OTHER_Command"};
  for (const auto& id : CommandIds()) expected.push_back(id);
  EXPECT_EQ(ButtonIds(), expected);
  EXPECT_EQ(app_->commandBars.size(), 1u) << "a second bar of the same name";
  plugin_->OnUnload();
  EXPECT_THAT(ButtonIds(), ElementsAreArray({u"OTHER_Command"}));
}

TEST_P(Load, TwoOldButtonsOfOneCommandLeaveOneBehind) {
  const std::u16string second = CommandIds()[1];
  BarWith({second, second});
  plugin_->OnLoad(host_);
  std::vector<std::u16string> expected{second};
  for (const auto& id : CommandIds()) expected.push_back(id);
  EXPECT_EQ(ButtonIds(), expected);
  plugin_->OnUnload();
  EXPECT_EQ(ButtonIds(), std::vector<std::u16string>{second}) << "the unload removes one per identifier too";
}

// A failure at the fourth button ends the registration quietly; the settings are read either
// way (before the buttons or as the load's last step), so the unload writes them back.
TEST_P(Load, AFailureAtTheFourthButtonEndsTheRegistrationQuietly) {
  WriteSettings("TOP_BLANK=20\n");
  app_->calls.FailCall("HostControls.AddCustomButton", 4, E_FAIL);
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  EXPECT_EQ(ButtonIds().size(), 3u);
  EXPECT_EQ(app_->commands.size(), 4u);
  EXPECT_EQ(app_->sinkCount(), 0u);
  EXPECT_TRUE(plugin_->settingsLoaded);
  EXPECT_TRUE(SettingsWereRead());
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_THAT(ReadSettings(), ::testing::HasSubstr("TOP_BLANK=20.000000"));
}

// Nothing was read, so the unload must not put built-in values over the user's file.
TEST_P(Load, WithoutAnApplicationReadsNothingAndTheUnloadLeavesTheFileAlone) {
  WriteSettings("TOP_BLANK=20\n");
  EXPECT_EQ(plugin_->OnLoad(nullptr), S_FALSE);
  EXPECT_TRUE(app_->commandBars.empty());
  EXPECT_FALSE(plugin_->settingsLoaded);
  EXPECT_FALSE(SettingsWereRead());
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_EQ(ReadSettings(), "[" + std::string(_bstr_t(edition().settingsSection)) + "]\nTOP_BLANK=20\n");
}

// Where the edition reads its settings last, a failure before the buttons still reads them;
// where it reads them before the buttons, it does not, and the file stays as the user left it.
TEST_P(Load, AFailureBeforeTheButtonsReadsTheSettingsOnlyWhereTheyComeLast) {
  WriteSettings("TOP_BLANK=20\n");
  app_->calls.FailCall("HostApplication.GetCommandBars", 1, E_FAIL);
  EXPECT_EQ(plugin_->OnLoad(host_), S_OK);
  const bool last = edition().settingsLoad == SettingsLoadPoint::Last;
  EXPECT_EQ(plugin_->settingsLoaded, last);
  EXPECT_EQ(SettingsWereRead(), last);
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  if (!last) {
    EXPECT_EQ(ReadSettings(), "[" + std::string(_bstr_t(edition().settingsSection)) + "]\nTOP_BLANK=20\n");
  }
}

// On a full disk (here under a file-size limit) the keys the unload adds do not fit: every write
// that needs room fails, the unload ends as always, and the file keeps every byte to its last.
// The keys would go in front of another program's section, so all of its text would move.
TEST_P(Load, AnUnloadThatCannotGrowTheFileLeavesItWhole) {
  const std::string tail = "MYKEY=keep-this-value";
  std::string file = "[" + std::string(_bstr_t(edition().settingsSection)) + "]\r\n; the plug-in's keys\r\n[Other]\r\n";
  while (file.size() + tail.size() + 40 < 4096) file += "; a note the user keeps in the file\r\n";
  file += std::string(4096 - tail.size() - 2 - file.size(), ';') + "\r\n" + tail;
  ASSERT_EQ(file.size(), 4096u);
  std::ofstream(SettingsFile(), std::ios::binary) << file;
  plugin_->OnLoad(host_);
  EXPECT_EQ(ResultUnderFileSizeLimit(file.size(), [&] { return plugin_->OnUnload() == S_OK ? 0 : 1; }), 0);
  EXPECT_EQ(ReadSettings(), file);
  plugin_->OnUnload();  // here, without the limit, the keys go in
  EXPECT_THAT(ReadSettings(), ::testing::HasSubstr("; the plug-in's keys\r\nLANGUAGE=EN\r\n"));
  EXPECT_THAT(ReadSettings(), ::testing::EndsWith(file.substr(file.find("[Other]"))));
}

// ---------------------------------------------------------------------------------------------
// Settings

using Settings = BothEditions;

// LANGUAGE holds 7 bytes and its NUL: a longer text is cut where a character ends, never in the
// middle of a double-byte one, and the rest of the field is NULs.
TEST_P(Settings, ALongLanguageIsCutAtACharacterBoundary) {
  ASSERT_TRUE(SetAnsiCodePage(936));
  struct Case {
    std::u16string value;
    std::string stored;  // GBK bytes
  };
  const Case cases[] = {
      {u"\u4E2D\u6587\u4E2D\u6587", "\xD6\xD0\xCE\xC4\xD6\xD0"},             // 8 bytes: the fourth goes whole
      {u"C\u4E2D\u6587\u4E2D\u6587", "C\xD6\xD0\xCE\xC4\xD6\xD0"},           // exactly 7 bytes fit
      {u"CN\u4E2D\u6587\u4E2D\u6587", "CN\xD6\xD0\xCE\xC4"},                  // 8 bytes: the last goes whole
      {u"ENGLISHXX", "ENGLISH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string file = "[" + std::string(_bstr_t(edition().settingsSection)) + "]\nLANGUAGE=" +
                             std::string(_bstr_t(c.value.c_str())) + "\n";
    std::ofstream(SettingsFile(), std::ios::binary) << file;
    LoadSettings(*plugin_);
    std::string expected = c.stored;
    expected.resize(8, '\0');
    EXPECT_EQ(std::string(plugin_->LANGUAGE, sizeof plugin_->LANGUAGE), expected);
    EXPECT_STREQ(plugin_->cutLayerName, "Cut Layer");
  }
  SetAnsiCodePage(1252);
}

INSTANTIATE_TEST_SUITE_P(Editions, Settings, testing::Values(&VelmoraEdition(), &QuenrixEdition()), EditionName);

INSTANTIATE_TEST_SUITE_P(Editions, Load, testing::Values(&VelmoraEdition(), &QuenrixEdition()), EditionName);

// ---------------------------------------------------------------------------------------------
// Invoke

using BeforeTheLoad = BothEditions;

// Without an application no command runs: none reads the settings, Config Args writes no file
// from the construction values, and nothing is shown, started or told.
TEST_P(BeforeTheLoad, RunEventsAreIgnored) {
  const auto runEveryCommand = [this] {
    for (const CommandDescription& command : edition().commands) {
      SCOPED_TRACE(std::string(_bstr_t(command.identifier)));
      EXPECT_EQ(RunCommand(*plugin_, command.identifier), S_OK);
    }
  };
  const std::size_t toldBefore = machine::DebugOutput().size();
  runEveryCommand();
  EXPECT_FALSE(fs::exists(SettingsFile()));

  WriteSettings("TOP_BLANK=20\n");
  runEveryCommand();
  EXPECT_FALSE(SettingsWereRead());
  EXPECT_FALSE(plugin_->settingsLoaded);
  EXPECT_EQ(ReadSettings(), "[" + std::string(_bstr_t(edition().settingsSection)) + "]\nTOP_BLANK=20\n");

  EXPECT_TRUE(machine::SaveDialogs().empty());
  EXPECT_TRUE(machine::MessageBoxes().empty());
  EXPECT_TRUE(machine::ShellExecutes().empty());
  EXPECT_EQ(machine::DebugOutput().size(), toldBefore);
}

INSTANTIATE_TEST_SUITE_P(Editions, BeforeTheLoad, testing::Values(&VelmoraEdition(), &QuenrixEdition()), EditionName);

class Invoke : public BothEditions {
 protected:
  void SetUp() override {
    plugin_->application = host_;  // held as after a load, without the load's host calls
    WriteSettings("TOP_BLANK=20\n");
    app_->calls.Clear();
  }
  void TearDown() override { plugin_->application = nullptr; }
  const char16_t* About() const { return Commands().back().id.c_str(); }
};

TEST_P(Invoke, StateEventsEnableEveryCommandExactlyWhenAPageIsActive) {
  for (const auto& id : CommandIds()) EXPECT_EQ(QueryState(*plugin_, id.c_str()), VARIANT_FALSE) << "before any event";
  for (DISPID event : {1, 7, 8, 15, 16}) {
    SCOPED_TRACE("event " + std::to_string(event));
    auto document = app_->OpenDocument(8.5, 11);
    EXPECT_EQ(SendEvent(*plugin_, event), S_OK);
    for (const auto& id : CommandIds()) EXPECT_EQ(QueryState(*plugin_, id.c_str()), VARIANT_TRUE);
    document->activePage = nullptr;
    SendEvent(*plugin_, event);
    EXPECT_FALSE(plugin_->commandsEnabled);
    app_->CloseDocument(document);
  }
  EXPECT_FALSE(SettingsWereRead());
}

TEST_P(Invoke, OtherEventsAndIdentifiersChangeNothing) {
  app_->OpenDocument(8.5, 11);
  _variant_t argument(About());
  DISPPARAMS params{&argument, nullptr, 1, 0};
  for (DISPID event : {-1, 0, 2, 6, 9, 14, 17, 19, 22, 100}) EXPECT_EQ(SendEvent(*plugin_, event, &params), S_OK);
  EXPECT_FALSE(plugin_->commandsEnabled);

  // The other edition's commands, other cases and near misses are no commands of this one.
  plugin_->commandsEnabled = true;
  const auto& other = GetParam() == &VelmoraEdition() ? kQuenrixCommands : kVelmoraCommands;
  std::u16string lower(About());
  for (auto& c : lower) c = static_cast<char16_t>(std::tolower(c));
  for (const std::u16string& id : {other.back().id, lower, std::u16string(About()) + u" ", std::u16string()}) {
    EXPECT_EQ(QueryState(*plugin_, id.c_str()), 7);
    EXPECT_EQ(RunCommand(*plugin_, id.c_str()), S_OK);
  }
  _variant_t two[2]{_variant_t(About()), _variant_t(About())};
  DISPPARAMS twoArguments{two, nullptr, 2, 0};
  EXPECT_EQ(SendEvent(*plugin_, 20, &twoArguments), S_OK);
  EXPECT_EQ(SendEvent(*plugin_, 20, nullptr), S_OK);
  EXPECT_EQ(SendEvent(*plugin_, 21, nullptr), S_OK);
  EXPECT_FALSE(SettingsWereRead());
  EXPECT_TRUE(machine::MessageBoxes().empty());
}

TEST_P(Invoke, ArgumentsOfTheWrongTypeAreNotDereferenced) {
  plugin_->commandsEnabled = true;
  VARIANT number{};
  number.vt = VT_I4;
  number.llVal = 0x10;
  DISPPARAMS run{&number, nullptr, 1, 0};
  EXPECT_EQ(SendEvent(*plugin_, 20, &run), S_OK);
  DISPPARAMS noArray{nullptr, nullptr, 1, 0};
  EXPECT_EQ(SendEvent(*plugin_, 20, &noArray), S_OK);
  EXPECT_FALSE(SettingsWereRead());

  _variant_t id(About());
  VARIANT_BOOL answer = 7;
  VARIANT query[3]{};
  query[2] = id;
  query[1].vt = VT_I4;  // not a VARIANT_BOOL pointer
  query[1].pboolVal = &answer;
  DISPPARAMS state{query, nullptr, 3, 0};
  EXPECT_EQ(SendEvent(*plugin_, 21, &state), S_OK);
  EXPECT_EQ(answer, 7);
  query[2].vt = VT_INT;  // an integer where the identifier belongs
  query[1].vt = VT_BOOL | VT_BYREF;
  EXPECT_EQ(SendEvent(*plugin_, 21, &state), S_OK);
  EXPECT_EQ(answer, 7);
  query[2] = id;
  EXPECT_EQ(SendEvent(*plugin_, 21, &state), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
}

// Every command reaches its body, reading the settings first unless it is Config Args or About.
TEST_P(Invoke, EveryCommandButConfigArgsAndAboutReadsTheSettings) {
  machine::QueueSaveDialogCancel();
  machine::QueueSaveDialogCancel();
  for (const ExpectedCommand& command : Commands()) {
    SCOPED_TRACE(std::string(_bstr_t(command.id.c_str())));
    plugin_->TOP_BLANK = 0;
    EXPECT_EQ(RunCommand(*plugin_, command.id.c_str()), S_OK);
    EXPECT_EQ(SettingsWereRead(), command.readsSettings);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, Invoke, testing::Values(&VelmoraEdition(), &QuenrixEdition()), EditionName);

}  // namespace
