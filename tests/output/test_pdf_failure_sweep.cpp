// Every host call of Save Pdf File (with its tail PDF), Set Print Out and Send Extra failed in
// turn, on a fresh page each time: the dispatch hears nothing, the temporary document never
// stays open, no half-written or temporary file is left, and nothing is handed over unless both
// files are whole.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "output/send_extra.h"
#include "plot_grammar.h"
#include "plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/support/file_contents.h"

namespace {

constexpr char16_t kWorkFolder[] = u"C:\\Users\\Public\\Documents\\Ostrivan";

bool WholePdf(const std::filesystem::path& path) {
  const std::string bytes = ReadBytes(path);
  const auto last = bytes.find_last_not_of("\r\n");
  return bytes.rfind("%PDF-", 0) == 0 && last != std::string::npos && last >= 4 &&
         bytes.compare(last - 4, 5, "%%EOF") == 0;
}

struct SweepPage {
  SweepPage() {
    std::filesystem::create_directories(page.machine.Native(kWorkFolder));
    page.AddRectangle(u"Artwork", {30, 30}, {80, 60});
    page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}, kRed);
    page.AddLine(u"Crease Layer", {20, 100}, {60, 100}, kGreen);
    for (auto name : {u"Extra Layer", u"Assist Layer"}) page.Layer(name);
    machine::SetRegistryString(u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro", u"path", u"C:\\Tools\\Cutter.exe");
  }
  std::filesystem::path Work() const { return page.machine.Native(kWorkFolder); }
  PlotPage page;
};

// Runs the command with the k-th host call failing (none for 0), hands check the failed
// operation, k and the operations of the run without failure, and gives their number.
template <class Check>
std::size_t Sweep(const char16_t* command, const std::function<void(SweepPage&)>& arrange, const Check& check) {
  std::size_t calls = 0;
  std::vector<std::string> clean;
  for (int k = 0; k == 0 || k <= static_cast<int>(calls); ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k));
    SweepPage sweep;
    arrange(sweep);
    sweep.page.app->calls.Clear();
    if (k > 0) sweep.page.app->calls.FailCall("", k, E_FAIL);
    EXPECT_EQ(RunCommand(*sweep.page.plugin, command), S_OK);
    if (k == 0) {
      clean = sweep.page.app->calls.Operations();
      calls = clean.size();
    }
    std::string failed;
    for (const auto& record : sweep.page.app->calls.records())
      if (record.injected) failed = record.operation;
    check(sweep, failed, static_cast<std::size_t>(k), clean);
  }
  return calls;
}

TEST(PdfFailureSweep, SavePdfFileWithItsTail) {
  const std::size_t calls = Sweep(
      u"DAD_SavePdfFile",
      [](SweepPage& s) {
        s.page.AddMarks({{10, 10}, {200, 10}});
        machine::QueueSaveDialogAnswer(u"C:\\Users\\Public\\Documents\\Ostrivan\\sheet");
      },
      [](SweepPage& s, const std::string& failed, std::size_t, const std::vector<std::string>&) {
        EXPECT_EQ(s.page.app->documents().size(), 1u) << failed;
        EXPECT_EQ(s.page.app->activeDocument(), s.page.document) << failed;
        for (const std::string& name : FilesIn(s.Work())) {
          EXPECT_TRUE(name == "sheet.pdf" || name == "sheet_tail.pdf") << name << " after " << failed;
          EXPECT_TRUE(WholePdf(s.Work() / name)) << name << " after " << failed;
        }
        if (failed.empty() || failed == "HostPdfSettings.SetPdfOption42") {
          EXPECT_EQ(FilesIn(s.Work()), (std::vector<std::string>{"sheet.pdf", "sheet_tail.pdf"})) << failed;
        }
      });
  EXPECT_GT(calls, 150u);  // two publishes of 54 puts, the marks of the strip
}

TEST(PdfFailureSweep, SetPrintOutAppliesARowOrNothing) {
  Sweep(
      u"DAD_SetPrintOut",
      [](SweepPage& s) {
        for (auto name : {u"Mark Layer", u"Extra Layer"}) s.page.Layer(name)->printable = false;
      },
      [](SweepPage& s, const std::string& failed, std::size_t, const std::vector<std::string>&) {
        // The rows in table order: once a row is left as it was, so are all after it.
        const std::pair<const char16_t*, bool> rows[] = {{u"Mark Layer", true},
                                                         {u"Extra Layer", true},
                                                         {u"Assist Layer", false},
                                                         {u"Crease Layer", false},
                                                         {u"Cut Layer", false}};
        bool stopped = false;
        for (const auto& [name, target] : rows) {
          const bool applied = s.page.Layer(name)->printable == target;
          if (stopped) {
            EXPECT_FALSE(applied) << "row " << std::string(_bstr_t(name)) << " after " << failed;
          }
          stopped = stopped || !applied;
        }
        EXPECT_EQ(stopped, !failed.empty()) << failed;
      });
}

TEST(PdfFailureSweep, SendExtraHandsOverWholeFilesOrNothing) {
  Sweep(
      u"DAD_SendExtra", [](SweepPage& s) { s.page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}}); },
      [](SweepPage& s, const std::string& failed, std::size_t k, const std::vector<std::string>& clean) {
        const bool handedOver = !machine::ShellExecutes().empty() || !machine::PostedMessages().empty();
        // Up to the publish every failure ends the command, but for the put whose status is
        // ignored. While the plot text is built, a segment the host cannot give is left out of
        // it (the path reader's rule), so later failures may still hand whole files over.
        const auto publish = std::find(clean.begin(), clean.end(), "HostDocument.PublishToPdf");
        ASSERT_NE(publish, clean.end());
        if (k == 0 || k <= static_cast<std::size_t>(publish - clean.begin()) + 1) {
          EXPECT_EQ(handedOver, failed.empty() || failed == "HostPdfSettings.SetPdfOption42") << failed;
        }
        for (const std::string& name : FilesIn(s.Work()))
          EXPECT_TRUE(name == "RORADIZ.pdf" || name == "RORADIZ.plt") << name << " after " << failed;
        if (std::filesystem::exists(s.Work() / "RORADIZ.pdf")) {
          EXPECT_TRUE(WholePdf(s.Work() / "RORADIZ.pdf")) << failed;
        }
        if (handedOver) {
          EXPECT_TRUE(WholePdf(s.Work() / "RORADIZ.pdf")) << failed;
          EXPECT_TRUE(plotcheck::ReadPlotFile(ReadBytes(s.Work() / "RORADIZ.plt")).file) << failed;
        }
      });
}

}  // namespace
