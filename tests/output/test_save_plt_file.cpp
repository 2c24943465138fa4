// Save Plt File on a simulated page and machine: the dialog and its proposal, the ".plt" name,
// the files it writes (read back by the grammar reader and hp2xx), and every way it refuses to
// write without harming a file already there.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "editions/velmora/velmora_plot_text.h"
#include "output/save_plt_file.h"
#include "platform/codepage.h"
#include "plot_grammar.h"
#include "plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "tests/support/collected_plot_text.h"
#include "tests/support/file_contents.h"

namespace {

constexpr const char16_t* kJobs = u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs";

// Parses the written file with the grammar reader, then runs hp2xx on it and requires exit code 0,
// nothing unexpected, and the same page count the reader found; ASSERT_TRUE returns from this
// helper only, so on a parse failure the hp2xx checks are skipped but the calling test goes on.
void ExpectPlotFile(const std::filesystem::path& path) {
  const std::string text = ReadBytes(path);
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  ASSERT_TRUE(reading.file) << reading.error;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(path.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.pages, reading.file->Pages()) << report.log;
}

class SavePltFile : public testing::Test {
 protected:
  // Each test starts with both target folders present, four marks at the page corners and one 20
  // by 20 rectangle on the Cut layer, so a save always has something to plot; a fifth mark added
  // later makes the count odd.
  SavePltFile() {
    std::filesystem::create_directories(page.machine.Native(kJobs));
    // The dot in this folder name lets the extension cases show that only the last path component
    // is looked at for an extension.
    std::filesystem::create_directories(page.machine.Native(u"C:\\Jobs.v2"));
    page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
    square = page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
  }
  std::filesystem::path Native(std::u16string_view path) const { return page.machine.Native(path); }
  // The tests take the rectangle turning into a curve as the sign that the plot text was built, so
  // a refusal can be told apart from a late failure without reading any file.
  bool PlotBuilt() const { return square->kind == hostsim::ShapeKind::Curve; }

  PlotPage page;
  std::shared_ptr<hostsim::Shape> square;
};

TEST_F(SavePltFile, ShowsTheSaveDialogWithAnEmptyNameWithoutAJobLayer) {
  // The simulated dialog answers from a queue, so the answer must be queued before the command
  // runs; with no job layer the proposed name is empty and no initial folder is passed.
  machine::QueueSaveDialogCancel();
  OnSavePltFile(*page.plugin);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  const machine::SaveDialogRecord& d = machine::SaveDialogs()[0];
  EXPECT_EQ(d.structSize, 152u);
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_EQ(d.filter, (std::vector<std::u16string>{u"HPGL Files(*.plt)", u"*.plt"}));
  EXPECT_EQ(d.filterIndex, 0u);
  EXPECT_EQ(d.initialFileName, u"");
  EXPECT_EQ(d.bufferSize, 260u);
  EXPECT_EQ(d.initialDir, std::nullopt);
  EXPECT_EQ(d.title, u"Save");
  EXPECT_EQ(d.flags, 0x80806u);
  EXPECT_EQ(d.defaultExtension, std::nullopt);
  // Cancelled: nothing built, nothing written.
  EXPECT_FALSE(PlotBuilt());
  EXPECT_TRUE(FilesIn(Native(kJobs)).empty());
}

TEST_F(SavePltFile, ProposesTheJobNumberInTheJobFolderAndWritesItThere) {
  // A layer named "QR:" plus a number makes the command propose that number, without an extension,
  // inside the job folder.
  page.Layer(u"QR:50000001");
  const std::u16string proposal = std::u16string(kJobs) + u"\\50000001";
  machine::QueueSaveDialogAnswer(proposal);
  OnSavePltFile(*page.plugin);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  EXPECT_EQ(machine::SaveDialogs()[0].initialFileName, proposal);
  EXPECT_EQ(FilesIn(Native(kJobs)), (std::vector<std::string>{"50000001.plt"}));
  const std::filesystem::path file = Native(proposal + u".plt");
  const std::string text = ReadBytes(file);
  // rfind with position 0 matches only at the start, so this checks that the header begins the
  // file and carries the job number among its fields.
  EXPECT_EQ(text.rfind("PS11880,8400,400,400,5,200,50000001,400,400,720;MD0,0,11080,7600,5;", 0), 0u) << text;
  // PlotTextOf builds the text again from the same page, so the saved file must match the
  // builder's output exactly.
  EXPECT_EQ(text, PlotTextOf(BuildPlotText, *page.plugin));  // byte for byte, no line break added
  ExpectPlotFile(file);
}

TEST_F(SavePltFile, TheFileAlwaysEndsInPlt) {
  struct Case {
    std::u16string typed;
    std::u16string written;
  };
  // Only the part after the last dot of the file name is replaced, as in "a.b.c" becoming
  // "a.b.plt"; a name with no dot, or with a blank after its last dot, gets ".plt" appended
  // instead.
  const Case cases[] = {
      {u"C:\\Jobs.v2\\job.txt", u"C:\\Jobs.v2\\job.plt"},
      {u"C:\\Jobs.v2\\job.final", u"C:\\Jobs.v2\\job.plt"},
      {u"C:\\Jobs.v2\\job", u"C:\\Jobs.v2\\job.plt"},  // a dot in a folder name is no extension
      {u"C:\\Jobs.v2\\job.plt", u"C:\\Jobs.v2\\job.plt"},
      {u"C:\\Jobs.v2\\a.b.c", u"C:\\Jobs.v2\\a.b.plt"},
      {u"C:\\Jobs.v2\\job 1.5 final", u"C:\\Jobs.v2\\job 1.5 final.plt"},  // a blank after the dot: no extension
      {u"C:\\Jobs.v2\\job 1.5 final.txt", u"C:\\Jobs.v2\\job 1.5 final.plt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // The folder is recreated for every case so that the one-file check counts only the file this
    // case wrote.
    std::filesystem::remove_all(Native(u"C:\\Jobs.v2"));
    std::filesystem::create_directories(Native(u"C:\\Jobs.v2"));
    machine::QueueSaveDialogAnswer(c.typed);
    OnSavePltFile(*page.plugin);
    ASSERT_EQ(FilesIn(Native(u"C:\\Jobs.v2")).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(Native(c.written)));
    ExpectPlotFile(Native(c.written));
  }
  // The helper returns an optional path; a name that fits gets ".plt", while the too-long cases
  // further down get nullopt.
  EXPECT_EQ(PlotFilePathReplacingExtension(u"C:\\Jobs.v2\\job"), u"C:\\Jobs.v2\\job.plt");
}

TEST_F(SavePltFile, ReplacesAnExistingFileOfThePltName) {
  const std::filesystem::path file = Native(u"C:\\Jobs.v2\\job.plt");
  // An old file already has the final name; answering without the extension must still overwrite
  // it in place, leaving no second or temporary file.
  std::ofstream(file) << "old";
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\job");
  OnSavePltFile(*page.plugin);
  EXPECT_EQ(ReadBytes(file), PlotTextOf(BuildPlotText, *page.plugin));
  EXPECT_EQ(FilesIn(Native(u"C:\\Jobs.v2")), (std::vector<std::string>{"job.plt"}));
}

// Ways the command ends without writing: the file already there keeps its bytes, no temporary
// file is left and the plot text is not built at all.
struct RefusalCase {
  const char* name;
  std::function<void(PlotPage&)> arrange;
  std::u16string answer;
};

class SavePltFileRefusal : public SavePltFile, public testing::WithParamInterface<RefusalCase> {};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// Every refusal case shares one expectation: the old file's bytes, the folder's single entry and
// an unbuilt plot.
TEST_P(SavePltFileRefusal, LeavesTheOldFileAndNoTemporaryFile) {
  const RefusalCase& c = GetParam();
  const std::filesystem::path old = Native(u"C:\\Jobs.v2\\job.plt");
  std::ofstream(old) << "old plot";
  c.arrange(page);
  machine::QueueSaveDialogAnswer(c.answer);
  OnSavePltFile(*page.plugin);
  // Write permission is restored before reading, since the read-only case leaves the file
  // unwritable.
  std::filesystem::permissions(old, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(old), "old plot");
  EXPECT_EQ(FilesIn(Native(u"C:\\Jobs.v2")), (std::vector<std::string>{"job.plt"}));
  EXPECT_FALSE(PlotBuilt());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePltFileRefusal,
    testing::Values(
        RefusalCase{"a read-only target",
                    [](PlotPage& p) {
                      std::filesystem::permissions(p.machine.Native(u"C:\\Jobs.v2\\job.plt"),
                                                   std::filesystem::perms::owner_read);
                    },
                    u"C:\\Jobs.v2\\job"},
        RefusalCase{"a missing folder", [](PlotPage&) {}, u"C:\\Missing\\job"},
        RefusalCase{"a name the ANSI code page cannot hold", [](PlotPage&) {},
                    u"C:\\Jobs.v2\\\u4F5C\u4E1A"},
        RefusalCase{"a name too long for the dialog's buffer with .plt", [](PlotPage&) {},
                    u"C:\\Jobs.v2\\" + std::u16string(246, u'j') + u".x"}));

// The user chose to replace the file: when no text can be built for it, it is left empty, so the
// old job's text is never cut as the new one.
TEST_F(SavePltFile, ANewJobWithoutTextEmptiesTheChosenFile) {
  const struct {
    const char* name;
    std::function<void(PlotPage&)> arrange;
    bool throws;
  } cases[] = {
      {"an odd number of marks: the empty text", [](PlotPage& p) { p.AddMarks({{100, 150}}); }, false},
      {"a host failure while the text is built",
       [](PlotPage& p) { p.app->calls.FailCall("HostPage.GetSize", 1, E_FAIL); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh page is made per case because each arrange step changes the page it is given, and
    // the fixture's page would carry one case into the next.
    PlotPage fresh;
    const std::filesystem::path folder = fresh.machine.Native(u"C:\\Jobs");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "job.plt") << "old plot";
    fresh.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
    fresh.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
    c.arrange(fresh);
    machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
    if (c.throws) {
      EXPECT_THROW(OnSavePltFile(*fresh.plugin), _com_error);
    } else {
      OnSavePltFile(*fresh.plugin);
    }
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"job.plt"}));
    // The file the user chose is truncated even when the text is empty or building it threw, so an
    // old job never passes for the new one.
    EXPECT_EQ(ReadBytes(folder / "job.plt"), "");
  }
}

TEST_F(SavePltFile, AUsersFilesBesideTheTargetAreNeverTouched) {
  // "job.pl$" was once the temporary name; "~..." looks like today's.
  const std::filesystem::path folder = Native(u"C:\\Jobs.v2");
  // These names look like temporary files; the command must neither delete nor overwrite them.
  const std::vector<std::string> mine = {"job.pl$", "~", "~job", "~00000"};
  for (const std::string& name : mine) std::ofstream(folder / name) << "mine: " << name;
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\job");
  OnSavePltFile(*page.plugin);
  for (const std::string& name : mine) EXPECT_EQ(ReadBytes(folder / name), "mine: " + name);
  std::vector<std::string> expected = mine;
  expected.push_back("job.plt");
  // The expected names are sorted to match the order of the names FilesIn returns.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(folder), expected);
  ExpectPlotFile(folder / "job.plt");
}

TEST_F(SavePltFile, AFolderOfThePltNameStaysAFolder) {
  // A folder occupies the target name; the command must refuse before building the text and leave
  // the folder as it is.
  std::filesystem::create_directories(Native(u"C:\\Jobs.v2\\job.plt"));
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\job");
  OnSavePltFile(*page.plugin);
  EXPECT_TRUE(std::filesystem::is_directory(Native(u"C:\\Jobs.v2\\job.plt")));
  EXPECT_EQ(FilesIn(Native(u"C:\\Jobs.v2")), (std::vector<std::string>{"job.plt"}));
  EXPECT_FALSE(PlotBuilt());
}

// The dialog must not have failed on these: the paths themselves fit its buffer.
TEST(SavePltFilePaths, TooLongForThePltNameOrTheNarrowBuffer) {
  // 11 + 244 = 255 characters, and 259 with ".plt", the most the 260-unit buffer holds; one more
  // character gives nullopt, as does 247 characters whose ".txt" becomes ".plt".
  const std::u16string fits = u"C:\\Jobs.v2\\" + std::u16string(244, u'j');  // 255 + ".plt" = 259
  EXPECT_EQ(PlotFilePathReplacingExtension(fits)->size(), 259u);
  EXPECT_EQ(PlotFilePathReplacingExtension(fits + u"k"), std::nullopt);
  EXPECT_EQ(PlotFilePathReplacingExtension(u"C:\\Jobs.v2\\" + std::u16string(247, u'j') + u".txt"), std::nullopt);
}

TEST_F(SavePltFile, ChineseNamesWorkWhereTheCodePageHoldsThemAndFitItsBytes) {
  // Code page 936 can hold these characters, two bytes each, so the short name is written.
  ASSERT_TRUE(SetAnsiCodePage(936));
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\\u4F5C\u4E1A");  // 作业
  OnSavePltFile(*page.plugin);
  EXPECT_TRUE(std::filesystem::exists(Native(u"C:\\Jobs.v2\\\u4F5C\u4E1A.plt")));
  // 125 characters of two bytes each: 137 UTF-16 units, but 262 bytes in the code page.
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\" + std::u16string(125, u'\u4F5C'));
  OnSavePltFile(*page.plugin);
  // The long name does not fit the buffer once converted to bytes, so it is refused and the folder
  // still holds only the first file.
  EXPECT_EQ(FilesIn(Native(u"C:\\Jobs.v2")).size(), 1u);
  // The default code page is restored so later tests in this program see it again.
  SetAnsiCodePage(1252);
}

TEST_F(SavePltFile, ReloadsTheSettingsAfterTheDialog) {
  // The object still holds the header setting of the last load; the file changed since.
  page.plugin->PS_HEADER = true;
  // The settings file now turns the header off; since the command reloads settings after the
  // dialog, the file starts at the MD instruction, whose last field is 4 here rather than the 5
  // seen with the header.
  page.machine.WriteSettingsFile("[Pirelon]\nPS_HEADER=0\n");
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\job");
  OnSavePltFile(*page.plugin);
  const std::string text = ReadBytes(Native(u"C:\\Jobs.v2\\job.plt"));
  EXPECT_EQ(text.rfind("MD0,0,11080,7600,4;IN;PA;", 0), 0u) << text;
  EXPECT_FALSE(page.plugin->PS_HEADER);
  ExpectPlotFile(Native(u"C:\\Jobs.v2\\job.plt"));
}

TEST(SavePltFileSweep, AFailingHostCallLeavesTheOldFileBeforeTheDialogAndAnEmptyOneAfterIt) {
  // A failAt of 0 runs cleanly and counts the host calls; any other value fails that numbered
  // call, counted from the Clear below.
  const auto run = [](int failAt, std::size_t* calls) {
    PlotPage page;
    const std::filesystem::path folder = page.machine.Native(u"C:\\Jobs");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "job.plt") << "old plot";
    page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
    page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
    page.AddLine(u"Crease Layer", {20, 30}, {40, 30});
    page.Layer(u"QR:50000001");
    // Calls made while setting up the page are dropped, so the numbering starts at the command
    // itself.
    page.app->calls.Clear();
    if (failAt > 0) page.app->calls.FailCall("", failAt, E_FAIL);
    machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
    bool failed = false;
    try {
      OnSavePltFile(*page.plugin);
    } catch (const _com_error&) {
      failed = true;  // the dispatch catches it; what counts is what is left on disk
    }
    if (calls) *calls = page.app->calls.records().size();
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"job.plt"})) << "failing call " << failAt;
    const std::string text = ReadBytes(folder / "job.plt");
    if (failed) {
      // Before the dialog nothing was chosen; after it the chosen file is emptied.
      EXPECT_EQ(text, machine::SaveDialogs().empty() ? "old plot" : "") << "failing call " << failAt;
    } else {
      EXPECT_TRUE(plotcheck::ReadPlotFile(text).file) << "failing call " << failAt << ": " << text;
    }
  };
  std::size_t calls = 0;
  run(0, &calls);
  // This guards against the sweep becoming trivially short when the command makes few host calls.
  ASSERT_GT(calls, 20u);
  for (int n = 1; n <= static_cast<int>(calls); ++n) run(n, nullptr);
}

TEST_F(SavePltFile, WithoutADocumentTheLookupFailsBeforeTheDialog) {
  // With the document closed, the lookup throws before any dialog is shown, so the queued answer
  // is never used and nothing is written.
  page.app->CloseDocument(page.document);
  machine::QueueSaveDialogAnswer(u"C:\\Jobs.v2\\job");
  EXPECT_THROW(OnSavePltFile(*page.plugin), _com_error);
  EXPECT_TRUE(machine::SaveDialogs().empty());
  EXPECT_TRUE(FilesIn(Native(u"C:\\Jobs.v2")).empty());
}

}  // namespace
