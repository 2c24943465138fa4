// Set Print Out and the PDF publish on a simulated page: the print flags of the plug-in's layers,
// the 54 PDF settings as the host records them, and the published file as qpdf, pdfinfo and
// pdftoppm see it.
#include <gtest/gtest.h>

#include <map>
#include <variant>

#include "output/publish_pdf.h"
#include "platform/codepage.h"
#include "plot_page.h"
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"
#include "support/call_phases.h"
#include "support/pdf_check.h"
#include "tests/output/print_layer_names.h"
#include "tests/plugin/invoke_helpers.h"

namespace {

using Flags = std::map<std::u16string, bool>;

// One row of the parameterised table. The flags in before are put on the page's layers in SetUp
// and again before each later command. The flags in after are compared with Read(), which reports
// only layers named in before, so both maps must name the same layers. When chinese is set, SetUp
// also switches the code page and writes a settings file with LANGUAGE=CN.
struct PrintCase {
  const char* name;
  Flags before;  // the page's layers in this order, with their print flags
  Flags after;
  bool chinese = false;
};

// gtest prints a parameter through this overload, so a failing case shows its name rather than the
// bytes of the struct.
void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

// Every plug-in layer starts with the flag it must not end with, so each change shows.
const PrintCase kPrintCases[] = {
    {"all five layers; other layers keep their flags",
     {{kMark, false}, {kExtra, false}, {kAssist, true}, {kCrease, true}, {kCut, true}, {u"Artwork", false},
      {u"Notes", true}},
     {{kMark, true}, {kExtra, true}, {kAssist, false}, {kCrease, false}, {kCut, false}, {u"Artwork", false},
      {u"Notes", true}}},
    {"no Mark layer: every flag stays",
     {{kExtra, false}, {kAssist, true}, {kCrease, true}, {kCut, true}},
     {{kExtra, false}, {kAssist, true}, {kCrease, true}, {kCut, true}}},
    {"a Mark layer without an Extra layer",
     {{kMark, false}, {kAssist, true}, {kCrease, true}, {kCut, true}},
     {{kMark, true}, {kAssist, false}, {kCrease, false}, {kCut, false}}},
    {"Chinese names under code page 936; the English names are other layers then",
     {{kMarkCn, false}, {kExtraCn, false}, {kAssistCn, true}, {kCreaseCn, true}, {kCutCn, true}, {kMark, false},
      {kCut, true}},
     {{kMarkCn, true}, {kExtraCn, true}, {kAssistCn, false}, {kCreaseCn, false}, {kCutCn, false}, {kMark, false},
      {kCut, true}},
     true},
};

// TearDown puts code page 1252 back after every case, so the Chinese case leaves no code page
// behind for the tests that follow it.
class PrintStates : public testing::TestWithParam<PrintCase> {
 protected:
  void SetUp() override {
    const PrintCase& c = GetParam();
    if (c.chinese) {
      // If the code page cannot be switched, the case stops here. The settings file written next
      // gives the language that the dispatch reloads before it runs a command.
      ASSERT_TRUE(SetAnsiCodePage(936));
      page.machine.WriteSettingsFile("[Pirelon]\nLANGUAGE=CN\n");
    }
    for (const auto& [name, printable] : c.before) page.Layer(name)->printable = printable;
    // The dialog answer and the direct publish both write into C:\Jobs, so the folder must exist
    // under the machine's native root beforehand.
    std::filesystem::create_directories(page.machine.Native(u"C:\\Jobs"));
  }
  void TearDown() override { SetAnsiCodePage(1252); }

  // Walks the page's layers and keeps only those named in the case's before map. Other layers,
  // such as ones the host may add, stay out of the map, so it can be compared with after using ==.
  Flags Read() const {
    Flags flags;
    for (const auto& layer : page.page().layers)
      if (GetParam().before.count(layer->name)) flags[layer->name] = layer->printable;
    return flags;
  }

  PlotPage page;
};

// One expectation is reached three ways: the Set Print Out command, Save Pdf File with a queued
// dialog answer, and a direct PublishPdf call. The flags are reset from before ahead of each one,
// so each way must make the change itself.
TEST_P(PrintStates, SetPrintOutAndBothPdfCommandsSetTheTable) {
  // Through the dispatch, which reloads the settings (the language) first.
  ASSERT_EQ(RunCommand(*page.plugin, u"DAD_SetPrintOut"), S_OK);
  EXPECT_EQ(Read(), GetParam().after) << "Set Print Out";

  for (const auto& [name, printable] : GetParam().before) page.Layer(name)->printable = printable;
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\sheet");
  ASSERT_EQ(RunCommand(*page.plugin, u"DAD_SavePdfFile"), S_OK);
  EXPECT_EQ(Read(), GetParam().after) << "Save Pdf File";
  // The answer has no extension, and the file appears as sheet.pdf.
  EXPECT_TRUE(std::filesystem::exists(page.machine.Native(u"C:\\Jobs\\sheet.pdf")));

  for (const auto& [name, printable] : GetParam().before) page.Layer(name)->printable = printable;
  PublishPdf(*page.plugin, u"C:\\Jobs\\direct.pdf");
  EXPECT_EQ(Read(), GetParam().after) << "PublishPdf";
}

// One instance is made per row of kPrintCases, and PrintTo shows each by its name.
INSTANTIATE_TEST_SUITE_P(Pages, PrintStates, testing::ValuesIn(kPrintCases));

// The record of calls is cleared after the close, so only the command's own calls are counted.
// With no active page it must look up no layer and show no message box.
TEST(SetPrintOut, WithoutAnActivePageDoesNothing) {
  PlotPage page;
  page.Layer(kCut)->printable = true;
  page.app->CloseDocument(page.document);
  page.app->calls.Clear();
  OnSetPrintOut(*page.plugin);
  EXPECT_EQ(page.app->calls.Count("HostLayers.FindLayer"), 0u);
  EXPECT_TRUE(machine::MessageBoxes().empty());
}

// Only the Mark layer exists here, so exactly one flag is set. The command must leave batch mode,
// refresh and the PDF settings alone.
TEST(SetPrintOut, UsesNoBatchModeAndPutsNoPdfSettings) {
  PlotPage page;
  page.Layer(kMark);
  page.app->calls.Clear();
  OnSetPrintOut(*page.plugin);
  EXPECT_EQ(page.app->calls.Count("HostApplication.SetBatchMode"), 0u);
  EXPECT_EQ(page.app->calls.Count("HostApplication.Refresh"), 0u);
  EXPECT_TRUE(page.document->pdfOptionOrder.empty());
  // Each layer looked up twice: once to see it is there, once to set it; the missing ones once.
  EXPECT_EQ(page.app->calls.Count("HostLayers.FindLayer"), 2u + 4u);
  EXPECT_EQ(page.app->calls.Count("HostLayer.SetPrintable"), 1u);
}

// The settings every publish puts, written out from the host's option list.
using Expected = std::variant<LONG, std::u16string>;
// Each pair is an option number and the value it must receive, in the order the puts must come.
// Numbers 29 and 53 are absent. Because the variant holds LONG or u16string, comparing with it
// checks the type as well as the value.
const std::vector<std::pair<int, Expected>> kExpectedOptions = {
    {1, 0},   {2, u""},  {3, u"Administrator"}, {4, u""}, {5, u""}, {6, 2},  {7, 10},  {8, 0},  {9, 1},
    {10, 1},  {11, 1},   {12, 1},  {13, 80},  {14, 1},  {15, 1},  {16, 1},  {17, 1},  {18, 1},  {19, 200},
    {20, 600}, {21, 200}, {22, 1},  {23, 1},   {24, 0},  {25, 0},  {26, 0},  {27, 1},  {28, 0},  {30, 0},
    {31, 256}, {32, 0},  {33, 6},  {34, 0},   {35, 31750}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0},
    {41, 3},  {42, 1},   {43, 1},  {44, u""}, {45, 0},  {46, 10}, {47, 0},  {48, 0},  {49, 0},  {50, 0},
    {51, u""}, {52, u""}, {54, 0}, {55, 0},   {56, 95},
};

// The option numbers alone, in put order. This is the pdfOptionOrder that a single complete
// publish records.
std::vector<int> ExpectedOrder() {
  std::vector<int> order;
  for (const auto& [number, value] : kExpectedOptions) order.push_back(number);
  return order;
}

// Every test here starts with C:\Jobs created and four marks on the page.
class PdfSettings : public testing::Test {
 protected:
  PdfSettings() {
    std::filesystem::create_directories(page.machine.Native(u"C:\\Jobs"));
    page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
  }
  bool Published(const char16_t* path) const { return std::filesystem::exists(page.machine.Native(path)); }
  PlotPage page;
};

// Two publishes record the order twice, which is 2 x 54 = 108 puts. pdfOptions is keyed by number,
// so it still holds 54 entries, and each must match in type and value.
TEST_F(PdfSettings, EveryPublishPutsThe54ValuesInOrderEachThroughAFreshSettingsObject) {
  PublishPdf(*page.plugin, u"C:\\Jobs\\a.pdf");
  PublishPdf(*page.plugin, u"C:\\Jobs\\b.pdf");
  std::vector<int> twice = ExpectedOrder();
  twice.insert(twice.end(), twice.begin(), twice.end());
  EXPECT_EQ(page.document->pdfOptionOrder, twice);
  ASSERT_EQ(page.document->pdfOptions.size(), 54u);
  for (const auto& [number, value] : kExpectedOptions) {
    SCOPED_TRACE("option " + std::to_string(number));
    ASSERT_TRUE(page.document->pdfOptions.count(number));
    EXPECT_EQ(page.document->pdfOptions.at(number), value);  // type and value
  }
  EXPECT_FALSE(page.document->pdfOptions.count(29));
  EXPECT_FALSE(page.document->pdfOptions.count(53));

  // Before every put: the active document, then its settings.
  const std::vector<std::string> calls = page.app->calls.Operations();
  std::size_t puts = 0;
  // rfind with position 0 tests for a prefix, so every SetPdfOption put matches whatever option
  // number follows the name. The two calls just before each put show that the document and its
  // settings object are fetched again for every single put.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].rfind("HostPdfSettings.SetPdfOption", 0) != 0) continue;
    ++puts;
    ASSERT_GE(i, 2u);
    EXPECT_EQ(calls[i - 1], "HostDocument.GetPdfSettings");
    EXPECT_EQ(calls[i - 2], "HostApplication.GetActiveDocument");
  }
  EXPECT_EQ(puts, 108u);
  // The last recorded call of the second publish must be the publish itself.
  EXPECT_EQ(calls.back(), "HostDocument.PublishToPdf");
  EXPECT_TRUE(Published(u"C:\\Jobs\\a.pdf"));
  EXPECT_TRUE(Published(u"C:\\Jobs\\b.pdf"));
}

// The expected phase list names each phase once, in the order flags, settings, publish.
TEST_F(PdfSettings, TheLayerFlagsAreSetBeforeTheSettingsAndThePublishComesLast) {
  page.app->calls.Clear();
  PublishPdf(*page.plugin, u"C:\\Jobs\\a.pdf");
  EXPECT_EQ(CallPhases(page.app->calls.Operations(),
                       {"HostLayer.SetPrintable", "HostPdfSettings.SetPdfOption", "HostDocument.PublishToPdf"}),
            (std::vector<std::string>{"HostLayer.SetPrintable", "HostPdfSettings.SetPdfOption",
                                      "HostDocument.PublishToPdf"}));
}

// FailCall makes the first put of the named option return E_FAIL. A failure on 42 is passed over:
// the file is still written, and 42 is simply missing from the order. A failure on 41 throws and
// stops the publish. Options 1 to 40 without 29 come to 28 + 11 = 39 puts.
TEST_F(PdfSettings, AFailingPutOf42StillPublishesAndOneOf41DoesNot) {
  page.app->calls.FailCall("HostPdfSettings.SetPdfOption42", 1, E_FAIL);
  PublishPdf(*page.plugin, u"C:\\Jobs\\a.pdf");
  EXPECT_TRUE(Published(u"C:\\Jobs\\a.pdf"));
  std::vector<int> without42 = ExpectedOrder();
  std::erase(without42, 42);
  EXPECT_EQ(page.document->pdfOptionOrder, without42);

  // The order is cleared so that the second run's puts are counted on their own.
  page.document->pdfOptionOrder.clear();
  page.app->calls.FailCall("HostPdfSettings.SetPdfOption41", 1, E_FAIL);
  EXPECT_THROW(PublishPdf(*page.plugin, u"C:\\Jobs\\b.pdf"), _com_error);
  EXPECT_FALSE(Published(u"C:\\Jobs\\b.pdf"));
  // Up to 40 put, nothing after the failing one.
  EXPECT_EQ(page.document->pdfOptionOrder.back(), 40);
  EXPECT_EQ(page.document->pdfOptionOrder.size(), 39u);
}

// A separate page with no Mark layer. Cut keeps its true flag, as in the print case without a Mark
// layer, yet all 54 options are put and the file is written.
TEST_F(PdfSettings, WithoutAMarkLayerTheOptionsAreStillPutAndTheDocumentPublished) {
  PlotPage bare;
  std::filesystem::create_directories(bare.machine.Native(u"C:\\Jobs"));
  bare.Layer(kCut)->printable = true;
  PublishPdf(*bare.plugin, u"C:\\Jobs\\bare.pdf");
  EXPECT_TRUE(bare.Layer(kCut)->printable);
  EXPECT_EQ(bare.document->pdfOptionOrder, ExpectedOrder());
  EXPECT_TRUE(std::filesystem::exists(bare.machine.Native(u"C:\\Jobs\\bare.pdf")));
}

// With the document closed, the publish throws and writes no file.
TEST_F(PdfSettings, NoDocumentFailsBeforeAnything) {
  page.app->CloseDocument(page.document);
  EXPECT_THROW(PublishPdf(*page.plugin, u"C:\\Jobs\\a.pdf"), _com_error);
  EXPECT_FALSE(Published(u"C:\\Jobs\\a.pdf"));
}

// The host's failure to write into a folder that does not exist comes back as _com_error, and the
// folder is not created along the way.
TEST_F(PdfSettings, AMissingFolderIsAHostFailure) {
  EXPECT_THROW(PublishPdf(*page.plugin, u"C:\\Missing\\a.pdf"), _com_error);
  EXPECT_FALSE(std::filesystem::exists(page.machine.Native(u"C:\\Missing")));
}

// The published sheet: marks from Add Mark Circle, artwork, and thick strokes on the Cut,
// Crease and Assist layers that must not show.
TEST(PublishedPdf, ShowsTheMarksAndTheArtworkButNoCutCreaseOrAssistStroke) {
  // The Mark layer is filled by running the Add Mark Circle command through the dispatch; the test
  // then checks that it holds four marks.
  PlotPage page;
  const std::filesystem::path jobs = page.machine.Native(u"C:\\Jobs");
  std::filesystem::create_directories(jobs);
  RunCommand(*page.plugin, u"DAD_AddMarkCircle");
  auto art = page.AddRectangle(u"Artwork", {60, 60}, {150, 120});
  art->fill = {true, hostsim::Color::Cmyk(100, 0, 0, 0)};  // cyan: shown as RGB 0, 255, 255
  art->outline.kind = hostsim::kOutlineNone;
  const auto thick = [](std::shared_ptr<hostsim::Shape> s) { s->outline.width = Inches(3); };
  thick(page.AddRectangle(kCut, {40, 150}, {170, 250}, kRed));
  thick(page.AddLine(kCrease, {40, 200}, {170, 200}, kGreen));
  thick(page.AddLine(kAssist, {105, 140}, {105, 270}, hostsim::Color::Cmyk(0, 50, 0, 0)));
  for (auto name : {kCut, kCrease, kAssist}) page.Layer(name)->printable = true;  // the publish must change them

  PublishPdf(*page.plugin, u"C:\\Jobs\\sheet.pdf");
  const std::filesystem::path pdf = jobs / "sheet.pdf";

  const pdfcheck::ToolRun check = pdfcheck::QpdfCheck(pdf);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const pdfcheck::PdfInfo info = pdfcheck::ReadPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1) << info.log;
  EXPECT_NEAR(info.widthPoints, 595.276, 0.001) << info.log;
  EXPECT_NEAR(info.heightPoints, 841.89, 0.001) << info.log;
  EXPECT_EQ(info.author, "Administrator") << info.log;

  constexpr double kPixelsPerMm = 4;  // 101.6 dpi
  const pdfcheck::Picture picture = pdfcheck::RenderFirstPage(pdf, page.machine.root(), 102);
  ASSERT_GT(picture.width, 0) << picture.log;
  // Pixels per millimetre, taken from the rendered width and the page's width. At about 4, a point
  // in mm can be mapped to a pixel.
  const double scale = picture.width / PlotPage::kWidthMm;
  EXPECT_NEAR(scale, kPixelsPerMm, 0.05);
  // Every mark's centre is dark.
  const auto marks = page.page().FindLayer(kMark);
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(marks->shapes.size(), 4u);
  for (const auto& mark : marks->shapes) {
    const hostsim::Box box = mark->BoundingBox();
    // The box centre is converted from inches to mm. The vertical value is subtracted from the
    // page height to turn the host's upward y into the picture's downward y.
    const double xMm = (box.left + box.right) / 2 * 25.4, yMm = PlotPage::kHeightMm - (box.bottom + box.top) / 2 * 25.4;
    const pdfcheck::Rgb c = picture.AtMm(xMm, yMm, scale);
    EXPECT_LT(c.r + c.g + c.b, 100) << "mark at " << xMm << ", " << yMm << " mm";
  }
  // 105, 90 mm lies inside the artwork rectangle, which runs from 60 to 150 across and 60 to 120
  // down.
  const pdfcheck::Rgb cyan = picture.AtMm(105, 90, scale);
  EXPECT_LT(cyan.r, 30);
  EXPECT_GT(cyan.g, 225);
  EXPECT_GT(cyan.b, 225);
  // On the thick strokes: the white page.
  for (const Mm p : {Mm{40, 170}, Mm{170, 230}, Mm{80, 150}, Mm{60, 200}, Mm{105, 265}}) {
    EXPECT_TRUE(picture.AtMm(p.x, p.y, scale).IsWhite()) << p.x << ", " << p.y << " mm";
  }
  // The flags stay as the publish left them.
  EXPECT_FALSE(page.Layer(kCut)->printable);
}

}  // namespace
