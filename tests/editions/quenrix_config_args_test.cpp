// Quenrix's Config Args: the settings editor started on Quenrix.ini (a stand-in records what it
// was given), the file written first when missing, and a window showing Quenrix.ini, but not
// one showing the other edition's file, taken for the open editor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editions/quenrix/quenrix_edition.h"
#include "platform/winuser.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/editor_stand_in.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char16_t* kQuenrixIni = u"C:\\Users\\Public\\Documents\\Quenrix.ini";

class QuenrixConfigArgs : public testing::Test {
 protected:
  QuenrixConfigArgs() {
    editorFolder_ = machine_.Native(u"C:\\Program Files\\Tavro Host\\Plugins64");
    fs::create_directories(editorFolder_);
    fs::copy_file(EDITOR_STAND_IN, editorFolder_ / "Dastrel.exe");
  }
  // Reads the whole file as raw bytes, so the test compares it with exactly what was written, line
  // endings included.
  std::string Ini() const {
    std::ifstream in(machine_.Native(kQuenrixIni), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> EditorArguments() const { return StartedEditorArguments(editorFolder_); }

  // Members are built in declaration order, so machine_ exists before page_ and before the
  // constructor body fills editorFolder_.
  MachineRoot machine_;
  MarkPage page_{210, 297, QuenrixEdition()};
  fs::path editorFolder_;
};

TEST_F(QuenrixConfigArgs, StartsTheEditorOnQuenrixIni) {
  std::ofstream(machine_.Native(kQuenrixIni), std::ios::binary) << "[Quenrix]\nTOP_BLANK=12\n";
  EXPECT_EQ(RunCommand(*page_.plugin, u"KVX_ConfigArgs"), S_OK);
  // The machine keeps every ShellExecute call, so exactly one record here means the command
  // started the editor once.
  ASSERT_EQ(machine::ShellExecutes().size(), 1u);
  const machine::ShellExecuteRecord& start = machine::ShellExecutes()[0];
  EXPECT_EQ(start.owner, nullptr);
  EXPECT_EQ(start.verb, "open");
  EXPECT_EQ(start.file, "C:\\Program Files\\Tavro Host\\Plugins64\\Dastrel.exe");
  EXPECT_EQ(start.parameters, "C:\\Users\\Public\\Documents\\Quenrix.ini");
  EXPECT_EQ(start.directory, "");
  EXPECT_EQ(start.show, 5);
  EXPECT_THAT(EditorArguments(), ElementsAre("C:\\Users\\Public\\Documents\\Quenrix.ini"));
  EXPECT_EQ(Ini(), "[Quenrix]\nTOP_BLANK=12\n") << "a present file is not written";
  EXPECT_FALSE(fs::exists(machine_.SettingsFile())) << "the first edition's file";
}

// The record as last loaded: the second edition's keys and values, none of the first's.
TEST_F(QuenrixConfigArgs, WritesAMissingQuenrixIniFirst) {
  // Only the written file and the editor start are checked, not the returned code.
  RunCommand(*page_.plugin, u"KVX_ConfigArgs");
  const std::string written = Ini();
  EXPECT_THAT(written, HasSubstr("[Quenrix]"));
  EXPECT_THAT(written, HasSubstr("TOP_BLANK=5.000000"));
  EXPECT_THAT(written, HasSubstr("QR_DIST_X=1.000000"));
  // None of the first edition's keys may leak into the second edition's file.
  for (const char* key : {"DIAMETER", "MARK_POINT_MODE", "PS_HEADER", "QR_DIAGONAL", "QRCODE"})
    EXPECT_THAT(written, Not(HasSubstr(key)));
  // After writing the missing file, the editor is still started on it.
  EXPECT_EQ(EditorArguments().size(), 1u);
}

TEST_F(QuenrixConfigArgs, AWindowShowingQuenrixIniIsTheOpenEditor) {
  struct Case {
    const char16_t* title;
    bool starts;
  };
  // The two titles naming Quenrix.ini exactly stop a new start; another file's name or the
  // lower-case name starts the editor, so the title match is case-sensitive.
  for (const Case& c : {Case{u"Quenrix.ini - Notepad", false}, Case{u"C:\\Users\\Public\\Documents\\Quenrix.ini", false},
                        Case{u"Pirelon.ini - Notepad", true}, Case{u"quenrix.ini - Notepad", true}}) {
    SCOPED_TRACE(std::string(_bstr_t(c.title)));
    // The call list grows across cases, so each case checks only what it added.
    const std::size_t before = machine::ShellExecutes().size();
    const HWND window = machine::CreateTopLevelWindow(c.title);
    EXPECT_EQ(RunCommand(*page_.plugin, u"KVX_ConfigArgs"), S_OK);
    EXPECT_EQ(machine::ShellExecutes().size() - before, c.starts ? 1u : 0u);
    if (c.starts) {  // the started editor has finished before the next case
      EXPECT_EQ(EditorArguments().size(), 1u);
      // Removes the recorded arguments, so the next case's check sees only its own start.
      fs::remove(editorFolder_ / "arguments.txt");
    }
    // Closes the window, so it cannot count as an open editor in the next case.
    machine::DestroyTopLevelWindow(window);
  }
}

}  // namespace
