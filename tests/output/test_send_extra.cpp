// Send Extra on a simulated page and machine: where it finds the companion, the two files it
// writes, and the hand-off: a posted message to a running companion, or a real start of the
// companion's stand-in, which records what it was given.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "editions/velmora/velmora_plot_text.h"
#include "output/send_extra.h"
#include "platform/shellapi.h"
#include "platform/winuser.h"
#include "plot_grammar.h"
#include "plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "support/pdf_check.h"
#include "tests/support/collected_plot_text.h"
#include "tests/support/file_contents.h"

namespace {

constexpr char16_t kKey[] = u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro";
// The process list is the real one, shared with tests running beside these: the companion's name
// is this test program's own, so that no other test's program passes for it.
const std::string kCompanionName = "Cutter-" + std::to_string(getpid()) + ".exe";
const std::u16string kCompanionNameW(kCompanionName.begin(), kCompanionName.end());
const std::u16string kCompanion = u"C:\\Program Files\\Tavro Cutter\\" + kCompanionNameW;
constexpr char kArguments[] =
    "-f C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts a program file on the machine.
void Install(const std::filesystem::path& program, const std::filesystem::path& native) {
  std::filesystem::create_directories(native.parent_path());
  std::filesystem::copy_file(program, native, std::filesystem::copy_options::overwrite_existing);
}

class SendExtra : public testing::Test {
 protected:
  SendExtra() {
    page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
    page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}, kRed);
    Install(COMPANION_STAND_IN, Native(kCompanion));
  }
  ~SendExtra() override {
    for (pid_t pid : lingering_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    std::filesystem::current_path(startFolder_);
  }

  std::filesystem::path Native(std::u16string_view path) const { return page.machine.Native(path); }
  void Register(std::u16string_view path) const { ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", path)); }
  bool Written(const char16_t* path) const { return std::filesystem::exists(Native(path)); }
  // The starts made by the command, each waited for, so that the stand-in's record is complete.
  std::vector<machine::ShellExecuteRecord> Starts() {
    std::vector<machine::ShellExecuteRecord> starts(machine::ShellExecutes().begin() + startsBefore_,
                                                    machine::ShellExecutes().end());
    for (const auto& s : starts)
      if (s.pid) waitpid(s.pid, nullptr, 0);
    return starts;
  }

 public:
  // A program that stays running under the given name, as a companion the user started.
  void RunLingering(const std::u16string& windowsPath) {
    Install(ARGV_RECORDER, Native(windowsPath));
    const std::string ansi(windowsPath.begin(), windowsPath.end());
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", ansi.c_str(), "--linger", nullptr, SW_SHOW)), 32);
    lingering_.push_back(machine::ShellExecutes().back().pid);
    startsBefore_ = machine::ShellExecutes().size();
  }

 protected:
  void ExpectNothingHandedOver() {
    EXPECT_TRUE(machine::PostedMessages().empty());
    EXPECT_TRUE(Starts().empty());
  }

  PlotPage page;
  std::filesystem::path startFolder_ = std::filesystem::current_path();
  std::size_t startsBefore_ = 0;
  std::vector<pid_t> lingering_;
};

struct UnregisteredCase {
  const char* name;
  std::function<void(SendExtra&)> arrange;
};
void PrintTo(const UnregisteredCase& c, std::ostream* out) { *out << c.name; }

class SendExtraUnregistered : public SendExtra, public testing::WithParamInterface<UnregisteredCase> {};

TEST_P(SendExtraUnregistered, WritesNothingAndHandsNothingOver) {
  GetParam().arrange(*this);
  OnSendExtra(*page.plugin);
  EXPECT_FALSE(Written(kSendExtraPdf));
  EXPECT_FALSE(Written(kSendExtraPlot));
  EXPECT_TRUE(page.document->pdfOptionOrder.empty());
  EXPECT_FALSE(page.Layer(u"Cut Layer")->printable == false) << "the print flags were changed";
  ExpectNothingHandedOver();
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SendExtraUnregistered,
    testing::Values(
        UnregisteredCase{"no key", [](SendExtra&) {}},
        UnregisteredCase{"the key without the value",
                         [](SendExtra&) { machine::SetRegistryString(kKey, u"other", u"C:\\Tools\\Cutter.exe"); }},
        UnregisteredCase{"an empty value", [](SendExtra&) { machine::SetRegistryString(kKey, u"path", u""); }},
        // It names a folder; its file name taken as empty would be in every process's name.
        UnregisteredCase{"a value ending in a backslash",
                         [](SendExtra&) {
                           machine::SetRegistryString(kKey, u"path", u"C:\\Program Files\\Tavro Cutter\\");
                         }},
        // A file name of blanks is no name either: it would be found in any name holding a blank.
        UnregisteredCase{"a file name of blanks with a process running whose name holds one",
                         [](SendExtra& test) {
                           test.RunLingering(u"C:\\Other\\Tavro " + kCompanionNameW);
                           machine::SetRegistryString(kKey, u"path", u"C:\\Program Files\\Tavro Cutter\\ ");
                         }},
        UnregisteredCase{"a file name of three blanks",
                         [](SendExtra& test) {
                           test.RunLingering(u"C:\\Other\\Tavro " + kCompanionNameW);
                           machine::SetRegistryString(kKey, u"path", u"C:\\Program Files\\Tavro Cutter\\   ");
                         }},
        UnregisteredCase{"a value of 128 characters", [](SendExtra&) {
                           machine::SetRegistryString(kKey, u"path", u"C:\\" + std::u16string(125, u'c'));
                         }}),
    [](const testing::TestParamInfo<UnregisteredCase>& c) {
      std::string name = c.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(SendExtra, StartsTheCompanionWithItsArgumentsInItsFolder) {
  std::filesystem::remove_all(Native(u"C:\\Users\\Public\\Documents\\Ostrivan"));
  Register(kCompanion);
  OnSendExtra(*page.plugin);
  EXPECT_TRUE(machine::PostedMessages().empty());
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].owner, nullptr);
  EXPECT_EQ(starts[0].verb, "open");
  EXPECT_EQ(starts[0].file, "C:\\Program Files\\Tavro Cutter\\" + kCompanionName);
  EXPECT_EQ(starts[0].parameters, kArguments);
  EXPECT_EQ(starts[0].directory, "");
  EXPECT_EQ(starts[0].show, SW_SHOW);
  EXPECT_NE(starts[0].pid, 0);

  // What the stand-in itself saw: its folder as the current one, the three arguments, a PDF and
  // a plot file in place.
  const std::filesystem::path folder = Native(u"C:\\Program Files\\Tavro Cutter");
  EXPECT_EQ(Lines(ReadBytes(folder / "received.txt")),
            (std::vector<std::string>{folder.string(), "-f", "C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf",
                                      "C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt",
                                      "pdf ok: C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf",
                                      "plot ok: C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt"}));
  EXPECT_EQ(std::filesystem::current_path(), folder);  // not restored

  const pdfcheck::ToolRun check = pdfcheck::QpdfCheck(Native(kSendExtraPdf));
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(pdfcheck::ReadPdfInfo(Native(kSendExtraPdf)).author, "Administrator");
  const std::string plot = ReadBytes(Native(kSendExtraPlot));
  EXPECT_TRUE(plotcheck::ReadPlotFile(plot).file) << plot;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(Native(kSendExtraPlot).string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
}

TEST_F(SendExtra, ARunningCompanionIsToldAndNotStartedAgain) {
  RunLingering(u"C:\\Other\\" + kCompanionNameW);
  Register(kCompanion);
  OnSendExtra(*page.plugin);
  ASSERT_EQ(machine::PostedMessages().size(), 1u);
  const machine::PostedMessage& m = machine::PostedMessages()[0];
  EXPECT_EQ(m.window, HWND_BROADCAST);
  EXPECT_EQ(m.message, RegisterWindowMessageW(u"TAVRO_FILE_UPDATE"));
  EXPECT_EQ(m.message, g_fileUpdateMessage);
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_EQ(m.lParam, 0);
  EXPECT_TRUE(Starts().empty());
  // Both files were there before the message went out.
  EXPECT_EQ(pdfcheck::QpdfCheck(Native(kSendExtraPdf)).exitCode, 0);
  EXPECT_TRUE(plotcheck::ReadPlotFile(ReadBytes(Native(kSendExtraPlot))).file);
}

TEST_F(SendExtra, TheNameMatchIsCaseSensitive) {
  RunLingering(u"C:\\Other\\c" + kCompanionNameW.substr(1));
  Register(kCompanion);
  OnSendExtra(*page.plugin);
  EXPECT_TRUE(machine::PostedMessages().empty());
  EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(SendExtra, ABareProgramNameKeepsTheCurrentFolder) {
  Register(kCompanionNameW);
  OnSendExtra(*page.plugin);
  const auto starts = Starts();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].file, kCompanionName);
  EXPECT_EQ(std::filesystem::current_path(), startFolder_);
}

struct UnwritableCase {
  const char* name;
  std::function<void(PlotPage&)> arrange;
  bool throws = false;
  // A file that cannot be written keeps its bytes; a text that cannot be built leaves the file
  // empty, as Save Plt File does, so no old job stands in it.
  const char* left = "";
};
void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

class SendExtraUnwritable : public SendExtra, public testing::WithParamInterface<UnwritableCase> {};

TEST_P(SendExtraUnwritable, HandsNothingOverAndLeavesNoOldJobAsNew) {
  const std::filesystem::path plot = Native(kSendExtraPlot);
  std::filesystem::create_directories(plot.parent_path());
  std::ofstream(plot) << "old plot";
  Register(kCompanion);
  GetParam().arrange(page);
  if (GetParam().throws) {
    EXPECT_THROW(OnSendExtra(*page.plugin), _com_error);
  } else {
    OnSendExtra(*page.plugin);
  }
  ExpectNothingHandedOver();
  std::filesystem::permissions(plot, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(plot), GetParam().left);
}

INSTANTIATE_TEST_SUITE_P(
    PlotFile, SendExtraUnwritable,
    testing::Values(
        UnwritableCase{"read_only",
                       [](PlotPage& p) {
                         std::filesystem::permissions(p.machine.Native(kSendExtraPlot),
                                                      std::filesystem::perms::owner_read);
                       },
                       false, "old plot"},
        UnwritableCase{"odd_number_of_marks", [](PlotPage& p) { p.AddMarks({{100, 150}}); }},
        UnwritableCase{"host_failure_while_built",
                       [](PlotPage& p) { p.app->calls.FailCall("HostPage.GetSize", 1, E_FAIL); }, true}),
    [](const testing::TestParamInfo<UnwritableCase>& c) { return std::string(c.param.name); });

TEST_F(SendExtra, AFailingPublishEndsBeforeThePlotFileAndTheHandOff) {
  Register(kCompanion);
  page.app->calls.FailCall("HostDocument.PublishToPdf", 1, E_FAIL);
  EXPECT_THROW(OnSendExtra(*page.plugin), _com_error);
  EXPECT_FALSE(Written(kSendExtraPlot));
  ExpectNothingHandedOver();
}

// On a page whose Mark layer holds no mark the plot file takes every printing layer: the publish
// comes first, so the Cut layer no longer prints and only the artwork is plotted.
TEST_F(SendExtra, PublishesBeforeThePlotTextIsBuilt) {
  PlotPage bare;
  bare.Layer(u"Mark Layer");
  bare.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}, kRed);
  bare.AddRectangle(u"Artwork", {100, 100}, {150, 120});
  ASSERT_TRUE(bare.Layer(u"Cut Layer")->printable);
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"C:\\Tools\\Cutter.exe"));
  OnSendExtra(*bare.plugin);
  const auto reading = plotcheck::ReadPlotFile(ReadBytes(bare.machine.Native(kSendExtraPlot)));
  ASSERT_TRUE(reading.file) << reading.error;
  std::size_t runs = 0;
  for (const auto& block : reading.file->blocks) runs += block.runs.size();
  EXPECT_EQ(runs, 1u);
  // With the Cut layer printing, both rectangles are plotted: the count above tells the two apart.
  bare.Layer(u"Cut Layer")->printable = true;
  const auto both = plotcheck::ReadPlotFile(PlotTextOf(BuildPlotText, *bare.plugin));
  ASSERT_TRUE(both.file) << both.error;
  runs = 0;
  for (const auto& block : both.file->blocks) runs += block.runs.size();
  EXPECT_EQ(runs, 2u);
}

}  // namespace
