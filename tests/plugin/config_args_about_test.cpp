// Config Args (the settings editor started for real through ShellExecuteA) and the About box.
#include <gmock/gmock.h>

#include <fstream>

#include "host_fixture.h"
#include "plugin/about_box.h"
#include "plugin/config_args.h"
#include "platform/winuser.h"
#include "tests/plugin/editor_stand_in.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Gives the plugin the host as a load would, and copies the recording editor program to
// Plugins64\Dastrel.exe under the host's program folder on the simulated C drive. That is the path
// the command starts.
class ConfigArgsTest : public HostTest {
 protected:
  void SetUp() override {
    plugin_->application = host_;
    editorFolder_ = machine_.root() / "C" / "Program Files" / "Tavro Host" / "Plugins64";
    std::filesystem::create_directories(editorFolder_);
    std::filesystem::copy_file(EDITOR_STAND_IN, editorFolder_ / "Dastrel.exe");
  }
  // Clearing the host keeps the plugin from holding it past the fixture.
  void TearDown() override { plugin_->application = nullptr; }

  // Waits for the started editor process to end, then reads the arguments it recorded.
  std::vector<std::string> EditorArguments() const { return StartedEditorArguments(editorFolder_); }

  std::filesystem::path editorFolder_;
};

// The start has no owner window, the "open" verb, the full editor path, the settings file as its
// one parameter, an empty directory and show value 5.
TEST_F(ConfigArgsTest, StartsTheEditorOnTheSettingsFile) {
  machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=12\n");
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_ConfigArgs"), S_OK);
  ASSERT_EQ(machine::ShellExecutes().size(), 1u);
  const machine::ShellExecuteRecord& start = machine::ShellExecutes()[0];
  EXPECT_EQ(start.owner, nullptr);
  EXPECT_EQ(start.verb, "open");
  EXPECT_EQ(start.file, "C:\\Program Files\\Tavro Host\\Plugins64\\Dastrel.exe");
  EXPECT_EQ(start.parameters, "C:\\Users\\Public\\Documents\\Pirelon.ini");
  EXPECT_EQ(start.directory, "");
  EXPECT_EQ(start.show, 5);
  EXPECT_THAT(EditorArguments(), ElementsAre("C:\\Users\\Public\\Documents\\Pirelon.ini"));
  // An existing settings file is left byte for byte as it was.
  EXPECT_EQ(machine_.ReadSettingsFile(), "[Pirelon]\nTOP_BLANK=12\n") << "a present file is not written";
}

// A missing file is written with default keys before the editor starts: LANGUAGE=EN and
// ONLY_OUTSIDE are present and QRCODE is not.
TEST_F(ConfigArgsTest, WritesAMissingSettingsFileFirst) {
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  const std::string written = machine_.ReadSettingsFile();
  EXPECT_THAT(written, HasSubstr("LANGUAGE=EN"));
  EXPECT_THAT(written, HasSubstr("ONLY_OUTSIDE="));
  EXPECT_THAT(written, Not(HasSubstr("QRCODE")));
  EXPECT_EQ(EditorArguments().size(), 1u);
}

// A top-level window whose title holds "Pirelon.ini" ends the command before anything else.
// Nothing starts, no file is written, and the host is never asked for its program path.
TEST_F(ConfigArgsTest, WindowShowingTheFileMeansTheEditorIsOpen) {
  machine::CreateTopLevelWindow(u"Untitled - Notepad");
  machine::CreateTopLevelWindow(u"Pirelon.ini - Notepad");
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_ConfigArgs"), S_OK);
  EXPECT_TRUE(machine::ShellExecutes().empty());
  EXPECT_FALSE(std::filesystem::exists(machine_.SettingsFile()));
  EXPECT_EQ(app_->calls.Count("HostApplication.GetProgramPath"), 0u);
}

// One window title, and whether the search should pick that window.
struct TitleCase {
  const char16_t* title;
  bool found;
};

// Lets the test framework name each case by its title.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << std::string(_bstr_t(c.title)); }

class ConfigWindowTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ConfigWindowTest, FindsTitlesHoldingTheFileNameExactly) {
  MachineRoot machine;
  machine::CreateTopLevelWindow(u"Desktop");
  const HWND window = machine::CreateTopLevelWindow(GetParam().title);
  // The handle is preset to a value no created window has, so only a real match can equal the
  // window.
  g_configWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));
  // The callback runs for each top-level window, including "Desktop", with the file name as its
  // parameter. Only a case-sensitive, complete occurrence of the name matches, so a lower-case or
  // shortened name fails.
  EnumWindows(FindConfigWindowProc, reinterpret_cast<LPARAM>(u"Pirelon.ini"));
  EXPECT_EQ(g_configWindow == window, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Titles, ConfigWindowTest,
                         ::testing::Values(TitleCase{u"Pirelon.ini - Notepad", true},
                                           TitleCase{u"C:\\Users\\Public\\Documents\\Pirelon.ini", true},
                                           TitleCase{u"pirelon.ini - Notepad", false},
                                           TitleCase{u"Pirelon.in - Notepad", false},
                                           TitleCase{u"Dastrel", false}));

// Because the match is case-sensitive, a lower-case title does not stop the start.
TEST_F(ConfigArgsTest, LowerCaseTitleIsNotTheEditor) {
  machine::CreateTopLevelWindow(u"pirelon.ini - Notepad");
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  EXPECT_EQ(machine::ShellExecutes().size(), 1u);
}

TEST_F(ConfigArgsTest, SecondConfigArgsStartsTheEditorAgain) {
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  // Waiting for the first editor to exit means the second run cannot see its window or its
  // process.
  EditorArguments();
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  EXPECT_EQ(machine::ShellExecutes().size(), 2u);
}

TEST_F(ConfigArgsTest, EditorPathLongerThanItsBufferIsRefused) {
  // Folder and "Plugins64\Dastrel.exe" (21 characters) must fit 259 characters.
  app_->programPath = u"C:\\" + std::u16string(259 - 21 - 4, u'p') + u"\\";
  // "C:\" is 3 units, plus 234 'p' characters and "\" gives a 238-unit folder. Adding the 21 units
  // of "Plugins64\Dastrel.exe" makes exactly 259.
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  ASSERT_EQ(machine::ShellExecutes().size(), 1u) << "259 characters fit";
  EXPECT_EQ(machine::ShellExecutes()[0].file.size(), 259u);
  // One more 'p' makes 260 units, which is refused, so the count of starts stays at 1.
  app_->programPath = u"C:\\" + std::u16string(259 - 21 - 3, u'p') + u"\\";
  RunCommand(*plugin_, u"DAD_ConfigArgs");
  EXPECT_EQ(machine::ShellExecutes().size(), 1u) << "260 characters would be cut";
}

TEST_F(ConfigArgsTest, MissingEditorGoesUnnoticed) {
  std::filesystem::remove(editorFolder_ / "Dastrel.exe");
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_ConfigArgs"), S_OK);
  ASSERT_EQ(machine::ShellExecutes().size(), 1u);
  // A pid of 0 means no process was started, yet the command reports success and shows no message.
  EXPECT_EQ(machine::ShellExecutes()[0].pid, 0);
  EXPECT_TRUE(machine::MessageBoxes().empty());
}

TEST_F(ConfigArgsTest, FailingProgramPathStartsNothing) {
  // FailCall with 1 fails only the first GetProgramPath call.
  app_->calls.FailCall("HostApplication.GetProgramPath", 1, E_FAIL);
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_ConfigArgs"), S_OK);
  EXPECT_TRUE(machine::ShellExecutes().empty());
}

// Reuses the same host, machine and plugin setup.
class AboutTest : public ConfigArgsTest {};

// Each run shows its own box. The text is "Release Date: " followed by ReleaseDateDigits of the
// compile date, the box is system modal, and it is owned by the host's main window.
TEST_F(AboutTest, ShowsTheReleaseDateInASystemModalBoxOwnedByTheHost) {
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_AboutPlugin"), S_OK);
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_AboutPlugin"), S_OK);
  ASSERT_EQ(machine::MessageBoxes().size(), 2u);
  const machine::MessageBoxRecord& box = machine::MessageBoxes()[0];
  EXPECT_EQ(box.text, u"Release Date: " + ReleaseDateDigits(__DATE__));
  EXPECT_EQ(box.caption, u"Tavro co.,ltd.");
  EXPECT_EQ(box.type, MB_SYSTEMMODAL);
  EXPECT_EQ(box.owner, reinterpret_cast<HWND>(static_cast<std::intptr_t>(app_->mainWindowHandle)));
  EXPECT_EQ(machine::MessageBoxes()[1].text, box.text);
}

TEST_F(AboutTest, FailingMainWindowMeansNoBox) {
  // Only the first main-window query fails, so the second run shows exactly one box.
  app_->calls.FailCall("HostApplication.GetMainWindowHandle", 1, E_FAIL);
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_AboutPlugin"), S_OK);
  EXPECT_TRUE(machine::MessageBoxes().empty());
  RunCommand(*plugin_, u"DAD_AboutPlugin");
  EXPECT_EQ(machine::MessageBoxes().size(), 1u);
}

}  // namespace
