// Quenrix's Set Print Out and Save Pdf File on a simulated page: its two print tables, its save
// dialog, the name that only ever gets ".pdf" appended, one PDF per save, and the files as qpdf
// sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "editions/quenrix/quenrix_edition.h"
#include "output/publish_pdf.h"
#include "platform/codepage.h"
#include "plugin/settings_file.h"
#include "support/pdf_check.h"
#include "tests/marks/mark_page.h"
#include "tests/output/print_layer_names.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"

namespace {

namespace fs = std::filesystem;

using Flags = std::map<std::u16string, bool>;

// A Quenrix object on an A4 page of a fresh machine with the folder C:\jobs.
struct QuenrixPdfPage {
  // Save answers and Files() default to C:\jobs, so that folder must exist before any save.
  QuenrixPdfPage() { fs::create_directories(Native(u"C:\\jobs")); }
  fs::path Native(std::u16string_view path) const { return machine.Native(path); }
  // Renames the page's first layer instead of adding one, then adds the rest in page order. Called
  // again with only the first name, it adds nothing and just resets the flags. Every name in flags
  // must then exist already, since FindLayer's result is dereferenced. The active layer is always
  // the first.
  void SetLayers(const Flags& flags, const std::vector<std::u16string>& order) const {
    hostsim::Page& p = page.page();
    p.layers.front()->name = order.front();
    for (std::size_t i = 1; i < order.size(); ++i) p.AddLayer(order[i]);
    for (const auto& [name, printable] : flags) p.FindLayer(name)->printable = printable;
    p.activeLayer = p.layers.front();
  }
  // Keys the flags by layer name, so comparisons ignore page order.
  Flags Read() const {
    Flags flags;
    for (const auto& layer : page.page().layers) flags[layer->name] = layer->printable;
    return flags;
  }
  // The answer is queued before the command opens its save dialog.
  HRESULT Save(std::u16string_view answer) const {
    machine::QueueSaveDialogAnswer(answer);
    return RunCommand(*page.plugin, u"KVX_SavePdfFile");
  }
  // Lists only the folder's direct entries, subfolders included, and sorts them so comparisons do
  // not depend on directory order.
  std::vector<std::string> Files(std::u16string_view folder = u"C:\\jobs") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Native(folder))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  MachineRoot machine;
  MarkPage page{210, 297, QuenrixEdition()};
};

// The flags of each layer before any command, after Set Print Out, and after Save Pdf File.
struct PrintCase {
  const char* name;
  std::vector<std::u16string> layers;  // page order
  Flags before;
  Flags afterPrintOut;
  Flags afterPublish;
  bool chinese = false;
};

void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

// Every layer starts with the flag it must not end with where the table sets it.
const PrintCase kPrintCases[] = {
    {"all five layers and artwork",
     {u"Artwork", kMark, kExtra, kAssist, kCrease, kCut},
     {{u"Artwork", false}, {kMark, false}, {kExtra, false}, {kAssist, true}, {kCrease, true}, {kCut, true}},
     {{u"Artwork", false}, {kMark, true}, {kExtra, false}, {kAssist, true}, {kCrease, false}, {kCut, false}},
     {{u"Artwork", false}, {kMark, false}, {kExtra, false}, {kAssist, true}, {kCrease, false}, {kCut, false}}},
    {"only a mark layer",
     {u"Artwork", kMark},
     {{u"Artwork", false}, {kMark, false}},
     {{u"Artwork", false}, {kMark, true}},
     {{u"Artwork", false}, {kMark, false}}},
    // No first-row rule: without a mark layer the cutter's layers still stay out.
    {"no mark layer",
     {u"Artwork", kCut, kCrease},
     {{u"Artwork", true}, {kCut, true}, {kCrease, true}},
     {{u"Artwork", true}, {kCut, false}, {kCrease, false}},
     {{u"Artwork", true}, {kCut, false}, {kCrease, false}}},
    {"no crease and no cut layer",
     {u"Artwork", kExtra, kAssist},
     {{u"Artwork", false}, {kExtra, true}, {kAssist, false}},
     {{u"Artwork", false}, {kExtra, true}, {kAssist, false}},
     {{u"Artwork", false}, {kExtra, true}, {kAssist, false}}},
    {"Chinese names under code page 936; the English ones are other layers then",
     {kMarkCn, kExtraCn, kAssistCn, kCreaseCn, kCutCn, kCut},
     {{kMarkCn, false}, {kExtraCn, false}, {kAssistCn, true}, {kCreaseCn, true}, {kCutCn, true}, {kCut, true}},
     {{kMarkCn, true}, {kExtraCn, false}, {kAssistCn, true}, {kCreaseCn, false}, {kCutCn, false}, {kCut, true}},
     {{kMarkCn, false}, {kExtraCn, false}, {kAssistCn, true}, {kCreaseCn, false}, {kCutCn, false}, {kCut, true}},
     true},
};

// The Chinese case switches the ANSI code page to 936 and writes LANGUAGE=CN so the Chinese layer
// names are the ones looked up. TearDown restores 1252 after every case.
class QuenrixPrintStates : public testing::TestWithParam<PrintCase> {
 protected:
  void SetUp() override {
    const PrintCase& c = GetParam();
    if (c.chinese) {
      ASSERT_TRUE(SetAnsiCodePage(936));
      std::ofstream(page.Native(u"C:\\Users\\Public\\Documents\\Quenrix.ini")) << "[Quenrix]\nLANGUAGE=CN\n";
    }
    page.SetLayers(c.before, c.layers);
  }
  void TearDown() override { SetAnsiCodePage(1252); }
  QuenrixPdfPage page;
};

// Three rounds start from the same flags. In the first case the mark layer goes on under Set Print
// Out and back off under Save Pdf File, while crease and cut go off both times. A direct
// PublishPdf leaves what Set Print Out set.
TEST_P(QuenrixPrintStates, SetPrintOutSaveAndPublishEachSetTheirTable) {
  const PrintCase& c = GetParam();
  ASSERT_EQ(RunCommand(*page.page.plugin, u"KVX_SetPrintOut"), S_OK);
  EXPECT_EQ(page.Read(), c.afterPrintOut) << "Set Print Out";

  // This call only resets the flags, since the layers from SetUp are still there.
  page.SetLayers(c.before, {c.layers.front()});
  ASSERT_EQ(page.Save(u"C:\\jobs\\sheet"), S_OK);
  EXPECT_EQ(page.Read(), c.afterPublish) << "Save Pdf File";
  EXPECT_EQ(pdfcheck::QpdfCheck(page.Native(u"C:\\jobs\\sheet.pdf")).exitCode, 0);
  // Still the 54 settings, whatever layers the page has.
  EXPECT_EQ(page.page.document->pdfOptions.size(), 54u);

  // Set Print Out, then a publish: the mark layer stays printable, the others keep theirs.
  page.SetLayers(c.before, {c.layers.front()});
  ASSERT_EQ(RunCommand(*page.page.plugin, u"KVX_SetPrintOut"), S_OK);
  PublishPdf(*page.page.plugin, u"C:\\jobs\\after.pdf");
  EXPECT_EQ(page.Read(), c.afterPrintOut) << "Set Print Out, then a publish";
}

INSTANTIATE_TEST_SUITE_P(Pages, QuenrixPrintStates, testing::ValuesIn(kPrintCases),
                         [](const testing::TestParamInfo<PrintCase>& p) { return "Case" + std::to_string(p.index); });

// Each print flag set, as the name the layer was looked up by last before it and the value.
std::vector<std::pair<std::string, std::string>> FlagsInOrder(const hostsim::CallLog& calls) {
  // A SetPrintable record carries no layer name, so each one is paired with the argument of the
  // latest FindLayer before it. A flag set before any lookup gets an empty name.
  std::vector<std::pair<std::string, std::string>> flags;
  std::string layer;
  for (const auto& record : calls.records()) {
    if (record.operation == "HostLayers.FindLayer") layer = record.arguments;
    if (record.operation == "HostLayer.SetPrintable") flags.emplace_back(layer, record.arguments);
  }
  return flags;
}

// The page lists Mark, Extra, Assist, Cut, Crease, yet Set Print Out sets crease, cut, then mark,
// and PublishPdf sets only crease and cut. The order therefore follows each table, not the page.
// Recorded arguments keep their quotes.
TEST(QuenrixPrintTables, SetTheirLayersInTheTablesOrder) {
  using Flag = std::pair<std::string, std::string>;
  const Flag crease{"\"Crease Layer\"", "0"}, cut{"\"Cut Layer\"", "0"}, mark{"\"Mark Layer\"", "1"};
  QuenrixPdfPage page;
  // The page holds the layers in another order than either table.
  page.SetLayers({}, {kMark, kExtra, kAssist, kCut, kCrease});
  page.page.app->calls.Clear();
  ASSERT_EQ(RunCommand(*page.page.plugin, u"KVX_SetPrintOut"), S_OK);
  EXPECT_EQ(FlagsInOrder(page.page.app->calls), (std::vector<Flag>{crease, cut, mark})) << "Set Print Out";
  page.page.app->calls.Clear();
  PublishPdf(*page.page.plugin, u"C:\\jobs\\sheet.pdf");
  EXPECT_EQ(FlagsInOrder(page.page.app->calls), (std::vector<Flag>{crease, cut})) << "PublishPdf";
}

// With no active page the command still returns S_OK, looks up no layer, and leaves the cut layer
// printable.
TEST(QuenrixSetPrintOut, WithoutAnActivePageLooksUpNoLayer) {
  QuenrixPdfPage page;
  page.SetLayers({{kCut, true}}, {kCut});
  page.page.document->activePage = nullptr;
  page.page.app->calls.Clear();
  EXPECT_EQ(RunCommand(*page.page.plugin, u"KVX_SetPrintOut"), S_OK);
  EXPECT_EQ(page.page.app->calls.Count("HostLayers.FindLayer"), 0u);
  EXPECT_TRUE(page.page.document->pages.front()->FindLayer(kCut)->printable);
}

// The single dialog record shows no owner, title, initial folder or default extension, an empty
// initial name, the PDF filter pair and a 260-unit buffer.
TEST(QuenrixSavePdfFile, HasNoTitleAndAsksNothingAboutOverwriting) {
  QuenrixPdfPage page;
  page.SetLayers({{kCut, true}}, {u"Artwork", kCut});
  machine::QueueSaveDialogCancel();
  ASSERT_EQ(RunCommand(*page.page.plugin, u"KVX_SavePdfFile"), S_OK);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  const machine::SaveDialogRecord& d = machine::SaveDialogs()[0];
  EXPECT_EQ(d.structSize, 152u);
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_EQ(d.filter, (std::vector<std::u16string>{u"Portable Document Format(*.pdf)", u"*.pdf"}));
  EXPECT_EQ(d.initialFileName, u"");
  EXPECT_EQ(d.bufferSize, 260u);
  EXPECT_EQ(d.title, std::nullopt);
  EXPECT_EQ(d.flags, 0x804u);
  EXPECT_EQ(d.initialDir, std::nullopt);
  EXPECT_EQ(d.defaultExtension, std::nullopt);
  // Cancelled: nothing published, no flag changed.
  EXPECT_TRUE(page.Files().empty());
  EXPECT_TRUE(page.page.document->pdfOptionOrder.empty());
  EXPECT_TRUE(page.page.page().FindLayer(kCut)->printable);
}

// ".pdf" is appended even to names ending in .pdf, in another extension or in a dot, so "a."
// becomes "a..pdf".
TEST(QuenrixSavePdfFile, AppendsDotPdfWhateverTheNameEndsWith) {
  struct Case {
    std::u16string chosen;
    std::string written;  // below C:\jobs
  };
  const Case cases[] = {
      {u"C:\\jobs\\job", "job.pdf"},
      {u"C:\\jobs\\mine.pdf", "mine.pdf.pdf"},
      {u"C:\\jobs\\CUT.PLT", "CUT.PLT.pdf"},
      {u"C:\\jobs\\x.plt\\cut", "x.plt/cut.pdf"},
      {u"C:\\jobs\\a.", "a..pdf"},
  };
  QuenrixPdfPage page;
  // The answer "x.plt\cut" writes cut.pdf inside this folder.
  fs::create_directories(page.Native(u"C:\\jobs\\x.plt"));
  // Choosing mine.pdf writes mine.pdf.pdf beside it, so these bytes must survive.
  std::ofstream(page.Native(u"C:\\jobs\\mine.pdf"), std::ios::binary) << "the user's own file";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    ASSERT_EQ(page.Save(c.chosen), S_OK);
    const fs::path written = page.Native(u"C:\\jobs") / c.written;
    ASSERT_TRUE(fs::exists(written));
    const pdfcheck::ToolRun qpdf = pdfcheck::QpdfCheck(written);
    EXPECT_EQ(qpdf.exitCode, 0) << qpdf.output;
  }
  // Picking the existing mine.pdf leaves it as it was.
  std::ifstream kept(page.Native(u"C:\\jobs\\mine.pdf"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
  // The listing holds exactly one PDF per save plus the x.plt folder.
  EXPECT_EQ(page.Files(), (std::vector<std::string>{"CUT.PLT.pdf", "a..pdf", "job.pdf", "mine.pdf", "mine.pdf.pdf", "x.plt"}));
}

// One PDF per save: a page with two marks gets no tail PDF and no temporary document.
TEST(QuenrixSavePdfFile, WritesOnePdfAlsoForTwoMarks) {
  QuenrixPdfPage page;
  page.SetLayers({}, {u"Artwork", kMark});
  for (double x : {10.0, 200.0})
    page.page.Layer(kMark)->Add(hostsim::Shape::Ellipse({In(x), In(287)}, In(2.5), In(2.5), 0, 360));
  // Even with two marks the save writes only two.pdf and creates no second document.
  ASSERT_EQ(page.Save(u"C:\\jobs\\two"), S_OK);
  EXPECT_EQ(page.Files(), std::vector<std::string>{"two.pdf"});
  EXPECT_EQ(page.page.app->calls.Count("HostApplication.CreateDocument"), 0u);
  EXPECT_EQ(page.page.app->documents().size(), 1u);
}

TEST(QuenrixSavePdfFile, ANameWithoutRoomForDotPdfPublishesNothing) {
  QuenrixPdfPage page;
  // 255 units and ".pdf" make 259, which fits the 260-unit buffer with its terminator.
  const std::u16string fits = u"C:\\jobs\\" + std::u16string(247, u'p');
  ASSERT_EQ(page.Save(fits), S_OK);
  EXPECT_EQ(page.Files(), std::vector<std::string>{std::string(247, 'p') + ".pdf"});
  // Removing the file empties the folder again for the next check.
  fs::remove(page.Native(u"C:\\jobs") / (std::string(247, 'p') + ".pdf"));
  page.page.app->calls.Clear();
  // One more unit makes 256, and with ".pdf" that is 260, leaving no room for the terminator. The
  // command still returns S_OK but never publishes.
  ASSERT_EQ(page.Save(fits + u"q"), S_OK);
  EXPECT_TRUE(page.Files().empty());
  EXPECT_EQ(page.page.app->calls.Count("HostDocument.PublishToPdf"), 0u);
}

}  // namespace
