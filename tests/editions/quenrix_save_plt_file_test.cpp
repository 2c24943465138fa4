// Quenrix's Save Plt File on a simulated page and machine: its dialog, its proposal in a job
// folder it never creates, its ".plt" rule, the settings read after the dialog, and the files it
// leaves when it cannot write or cannot build: never a partial text, never the old job's text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

#include "editions/quenrix/add_mark_rt.h"
#include "editions/quenrix/plot_file_name.h"
#include "editions/quenrix/quenrix_plot_text.h"
#include "output/save_plt_file.h"
#include "output/send_extra.h"
#include "support/calls_to_fail.h"
#include "support/pdf_check.h"
#include "tests/editions/quenrix_plot_page.h"
#include "tests/output/plot_grammar.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/support/file_contents.h"

namespace {

constexpr const char16_t* kJobs = u"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs";

void ExpectPlotFile(const std::filesystem::path& path) {
  const std::string text = ReadBytes(path);
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text, plotcheck::Dialect::Quenrix);
  ASSERT_TRUE(reading.file) << reading.error;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(path.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.pages, 1u) << report.log;
}

// Add Mark Rt's marks and a cut square on A4; a folder C:\Jobs to save into.
struct MarkedPage : QuenrixPage {
  MarkedPage() {
    std::filesystem::create_directories(machine.Native(u"C:\\Jobs"));
    DrawRightAngleMarks(*plugin);
    square = AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
    app->calls.Clear();
  }
  std::filesystem::path Jobs() const { return machine.Native(u"C:\\Jobs"); }
  bool PlotBuilt() const { return square->kind == hostsim::ShapeKind::Curve; }
  std::shared_ptr<hostsim::Shape> square;
};

TEST(QuenrixSavePltFile, ItsDialogHasNoTitleOfItsOwnAndACancelStillLeavesTheWalksLastLayerActive) {
  MarkedPage page;
  page.page().activeLayer = page.page().layers.front();
  machine::QueueSaveDialogCancel();
  OnSavePltFile(*page.plugin);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  const machine::SaveDialogRecord& d = machine::SaveDialogs()[0];
  EXPECT_EQ(d.structSize, 152u);
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_EQ(d.filter, (std::vector<std::u16string>{u"HPGL Files(*.plt)", u"*.plt"}));
  EXPECT_EQ(d.initialFileName, u"");
  EXPECT_EQ(d.bufferSize, 260u);
  EXPECT_EQ(d.initialDir, std::nullopt);
  EXPECT_EQ(d.title, std::nullopt);
  EXPECT_EQ(d.flags, 0x806u);
  EXPECT_EQ(d.defaultExtension, std::nullopt);
  EXPECT_FALSE(page.PlotBuilt());
  EXPECT_TRUE(FilesIn(page.Jobs()).empty());
  EXPECT_EQ(page.page().activeLayer, page.page().layers.back());
}

TEST(QuenrixSavePltFile, ProposesTheJobFolderButNeverCreatesIt) {
  MarkedPage page;
  page.Layer(u"QR:50000001");
  const std::u16string proposal = std::u16string(kJobs) + u"\\50000001";
  const std::filesystem::path jobs = page.machine.Native(kJobs);

  machine::QueueSaveDialogAnswer(proposal);
  OnSavePltFile(*page.plugin);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  EXPECT_EQ(machine::SaveDialogs()[0].initialFileName, proposal);
  EXPECT_FALSE(std::filesystem::exists(jobs));
  EXPECT_FALSE(page.PlotBuilt());

  std::filesystem::create_directories(jobs);
  machine::QueueSaveDialogAnswer(proposal);
  OnSavePltFile(*page.plugin);
  EXPECT_EQ(FilesIn(jobs), (std::vector<std::string>{"50000001.plt"}));
  const std::string text = ReadBytes(jobs / "50000001.plt");
  EXPECT_EQ(text,
            "PS11880,8400,200,200,9,50000001,400,440,440;MD0,0,11480,8000,9;IN;PA;SP1;SP2;"
            "PU1800,1800;PD1800,2600,2600,2600,2600,1800,1800,1800;PU;!PG;");
  ExpectPlotFile(jobs / "50000001.plt");
}

TEST(QuenrixSavePltFile, AppendsPltOnlyToANameWithoutIt) {
  const struct {
    const char16_t* typed;
    const char* written;
  } cases[] = {
      {u"C:\\Jobs\\cut", "cut.plt"},
      {u"C:\\Jobs\\cut.plt", "cut.plt"},
      {u"C:\\Jobs\\cut.plt.old", "cut.plt.old"},  // it holds ".plt"
      {u"C:\\Jobs\\CUT.PLT", "CUT.PLT.plt"},      // the search is case-sensitive
      {u"C:\\Jobs\\job.txt", "job.txt.plt"},      // no extension is replaced
      {u"C:\\Jobs\\a.pltx", "a.pltx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    MarkedPage page;
    machine::QueueSaveDialogAnswer(c.typed);
    OnSavePltFile(*page.plugin);
    EXPECT_EQ(FilesIn(page.Jobs()), (std::vector<std::string>{c.written}));  // no temporary file left
    ExpectPlotFile(page.Jobs() / c.written);
  }
}

TEST(QuenrixSavePltFile, ANameThatNoLongerFitsWithPltIsRefused) {
  const std::u16string folder = u"C:\\Jobs\\";  // 8 units
  EXPECT_EQ(PlotFilePathAppendingPlt(folder + std::u16string(247, u'j'))->size(), 259u);
  EXPECT_EQ(PlotFilePathAppendingPlt(folder + std::u16string(248, u'j')), std::nullopt);
  EXPECT_EQ(PlotFilePathAppendingPlt(folder + std::u16string(247, u'j') + u".plt")->size(), 259u);  // kept
  EXPECT_EQ(PlotFilePathAppendingPlt(folder + std::u16string(248, u'j') + u".plt"), std::nullopt);
  EXPECT_EQ(PlotFilePathAppendingPlt(folder + std::u16string(243, u'j') + u".plt")->size(), 255u);

  MarkedPage page;
  machine::QueueSaveDialogAnswer(folder + std::u16string(248, u'j'));
  OnSavePltFile(*page.plugin);
  EXPECT_TRUE(FilesIn(page.Jobs()).empty());
  EXPECT_FALSE(page.PlotBuilt());
}

TEST(QuenrixSavePltFile, ReadsItsOwnSettingsFileAfterTheDialog) {
  MarkedPage page;
  page.Layer(u"QR:50000001");
  page.plugin->QR_DIST_X = 0;
  std::ofstream(page.machine.Native(u"C:\\Users\\Public\\Documents\\Quenrix.ini"), std::ios::binary)
      << "[Quenrix]\r\nQR_DIST_X=3\r\n";
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
  OnSavePltFile(*page.plugin);
  // The QR centre 5 + 3 + 5 mm across.
  EXPECT_EQ(ReadBytes(page.Jobs() / "job.plt").rfind("PS11880,8400,200,200,9,50000001,400,440,520;", 0), 0u);
}

TEST(QuenrixSavePltFile, OntoAReadOnlyFileWritesNothingAndReadsNoSettings) {
  MarkedPage page;
  const std::filesystem::path old = page.Jobs() / "job.plt";
  std::ofstream(old) << "old plot";
  std::filesystem::permissions(old, std::filesystem::perms::owner_read);
  page.plugin->TOP_BLANK = 0;  // the file says 5 mm: a load would show
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
  OnSavePltFile(*page.plugin);
  std::filesystem::permissions(old, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(old), "old plot");
  EXPECT_EQ(FilesIn(page.Jobs()), (std::vector<std::string>{"job.plt"}));
  EXPECT_EQ(page.plugin->TOP_BLANK, 0);
  EXPECT_FALSE(page.PlotBuilt());
  EXPECT_TRUE(machine::MessageBoxes().empty());
}

TEST(QuenrixSavePltFile, AFailedBuildLeavesTheChosenFileEmptyNotTheOldJob) {
  for (const char* operation : {"HostPage.GetSize", "HostShape.GetSizeWidth", "HostLayer.GetShapes"}) {
    SCOPED_TRACE(operation);
    MarkedPage page;
    std::ofstream(page.Jobs() / "job.plt") << "old plot";
    page.app->calls.FailCall(operation, 1, E_FAIL);
    machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
    EXPECT_THROW(OnSavePltFile(*page.plugin), _com_error);
    EXPECT_EQ(FilesIn(page.Jobs()), (std::vector<std::string>{"job.plt"}));
    EXPECT_EQ(ReadBytes(page.Jobs() / "job.plt"), "");
  }
}

// Every host call of the command, through the dispatch, failing in turn: the host hears S_OK,
// batch mode ends off, the old file stays while no name is chosen; once one is, the file holds
// a whole plot text (the layer reader leaves out a segment the host cannot give) or nothing,
// never the old job's text; and the next run writes the whole file again.
TEST(QuenrixSavePltFileSweep, EveryFailingHostCallEndsTheCommandQuietly) {
  MarkedPage page;
  page.Layer(u"QR:50000001");
  page.AddLine(u"Crease Layer", {20, 30}, {40, 30});
  const std::filesystem::path file = page.Jobs() / "job.plt";
  const auto run = [&] {
    std::ofstream(file) << "old plot";
    machine::reset();
    machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
    return RunCommand(*page.plugin, u"KVX_SavePltFile");
  };
  ASSERT_EQ(run(), S_OK);
  const std::string whole = ReadBytes(file);
  ASSERT_TRUE(plotcheck::ReadPlotFile(whole, plotcheck::Dialect::Quenrix).file) << whole;
  page.app->calls.Clear();
  ASSERT_EQ(run(), S_OK);
  const std::vector<std::string> clean = page.app->calls.Operations();
  ASSERT_GT(clean.size(), 20u);
  EXPECT_EQ(ReadBytes(file), whole);

  std::size_t keptOld = 0;
  std::size_t emptied = 0;
  for (std::size_t k : CallsToFail(clean)) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + clean[k - 1]);
    page.app->calls.Clear();
    page.app->calls.FailCall("", static_cast<int>(k), E_FAIL);
    EXPECT_EQ(run(), S_OK);
    page.app->calls.ClearFailures();
    EXPECT_FALSE(page.app->batchMode());
    EXPECT_EQ(FilesIn(page.Jobs()), (std::vector<std::string>{"job.plt"}));
    const std::string left = ReadBytes(file);
    if (machine::SaveDialogs().empty()) {
      EXPECT_EQ(left, "old plot");
      ++keptOld;
    } else if (left.empty()) {
      ++emptied;
    } else {
      EXPECT_TRUE(plotcheck::ReadPlotFile(left, plotcheck::Dialect::Quenrix).file) << left;
    }
    EXPECT_EQ(run(), S_OK);
    EXPECT_EQ(ReadBytes(file), whole);
  }
  // Both sides of the dialog were swept.
  EXPECT_GT(keptOld, 5u);
  EXPECT_GT(emptied, 20u);
}

// Send Extra hands the cutter this edition's plot file, built the same way.
TEST(QuenrixSendExtra, WritesQuenrixsPlotFileAsRoradizPlt) {
  MarkedPage page;
  page.Layer(u"QR:50000001");
  ASSERT_TRUE(machine::SetRegistryString(u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro", u"path",
                                         u"C:\\Program Files\\Tavro Cutter\\Missing-Cutter.exe"));
  OnSendExtra(*page.plugin);
  const std::filesystem::path plot = page.machine.Native(u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt");
  EXPECT_EQ(ReadBytes(plot),
            "PS11880,8400,200,200,9,50000001,400,440,440;MD0,0,11480,8000,9;IN;PA;SP1;SP2;"
            "PU1800,1800;PD1800,2600,2600,2600,2600,1800,1800,1800;PU;!PG;");
  ExpectPlotFile(plot);
}

// Send Extra through the dispatch on a fresh machine: the work folder made, its PDF published
// with Quenrix's own print flags (only the cutter's layers leave the print) and the shared PDF
// settings, its plot file the one Save Plt File writes for the page, and the companion started
// with both files.
TEST(QuenrixSendExtra, PublishesWithItsOwnTableAndHandsOverBothFiles) {
  MarkedPage page;
  page.Layer(u"QR:50000001");
  const std::map<std::u16string, bool> before{{u"Layer 1", false},     {u"Mark Layer", false},
                                              {u"Extra Layer", true},  {u"Assist Layer", true},
                                              {u"Crease Layer", true}, {u"Cut Layer", true}};
  for (const auto& [name, printable] : before) page.Layer(name)->printable = printable;
  std::ofstream(page.machine.Native(u"C:\\Users\\Public\\Documents\\Quenrix.ini")) << "[Quenrix]\nLANGUAGE=EN\n";
  const std::string programAnsi = "C:\\Tools\\QuenrixCutter-" + std::to_string(getpid()) + ".exe";
  const std::u16string program(programAnsi.begin(), programAnsi.end());
  ASSERT_TRUE(machine::SetRegistryString(u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro", u"path", program));
  const std::filesystem::path work = page.machine.Native(u"C:\\Users\\Public\\Documents\\Ostrivan");
  ASSERT_FALSE(std::filesystem::exists(work));

  ASSERT_EQ(RunCommand(*page.plugin, u"KVX_SendExtra"), S_OK);

  EXPECT_TRUE(std::filesystem::is_directory(work));
  std::map<std::u16string, bool> after;
  for (const auto& layer : page.page().layers) after[layer->name] = layer->printable;
  std::map<std::u16string, bool> expected = before;
  expected[u"Crease Layer"] = expected[u"Cut Layer"] = false;
  expected[u"QR:50000001"] = true;
  EXPECT_EQ(after, expected);
  EXPECT_EQ(pdfcheck::QpdfCheck(work / "RORADIZ.pdf").exitCode, 0);
  EXPECT_EQ(page.document->pdfOptions.size(), 54u);
  EXPECT_EQ(ReadBytes(work / "RORADIZ.plt"),
            "PS11880,8400,200,200,9,50000001,400,440,440;MD0,0,11480,8000,9;IN;PA;SP1;SP2;"
            "PU1800,1800;PD1800,2600,2600,2600,2600,1800,1800,1800;PU;!PG;");
  ExpectPlotFile(work / "RORADIZ.plt");
  ASSERT_FALSE(machine::ShellExecutes().empty());
  const machine::ShellExecuteRecord& start = machine::ShellExecutes().back();
  EXPECT_EQ(start.verb, "open");
  EXPECT_EQ(start.file, programAnsi);
  EXPECT_EQ(start.parameters,
            "-f C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt");
  EXPECT_FALSE(page.app->batchMode());
}

}  // namespace
