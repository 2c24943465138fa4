// Save Pdf File on a simulated page: its dialog, the names it derives, and the tail PDF of a
// two-mark page on its temporary document, which is closed again whatever happens.
#include <gtest/gtest.h>

#include "output/save_pdf_file.h"
#include "plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "support/call_phases.h"
#include "support/pdf_check.h"
#include "tests/plugin/invoke_helpers.h"

namespace {

// Every test starts with C:\jobs created. Files() returns the folder's entries sorted, so
// comparisons do not depend on directory order. Save queues the dialog answer and requires S_OK
// from the command, even in the cases where a step inside it fails.
class SavePdfFile : public testing::Test {
 protected:
  SavePdfFile() { std::filesystem::create_directories(Native(u"C:\\jobs")); }
  std::filesystem::path Native(std::u16string_view path) const { return page.machine.Native(path); }
  bool Exists(std::u16string_view path) const { return std::filesystem::exists(Native(path)); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Native(u"C:\\jobs"))) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  void Save(std::u16string_view answer) {
    machine::QueueSaveDialogAnswer(answer);
    ASSERT_EQ(RunCommand(*page.plugin, u"DAD_SavePdfFile"), S_OK);
  }
  // The user's document is the one open and active again.
  void ExpectOnlyTheUsersDocument() const {
    EXPECT_EQ(page.app->documents().size(), 1u);
    EXPECT_EQ(page.app->activeDocument(), page.document);
  }

  PlotPage page;
};

// After a cancel, the one dialog's recorded fields are checked literally. Then the test checks
// that nothing was written, no PDF option was put and the Cut flag was not touched.
TEST_F(SavePdfFile, ShowsItsSaveDialogAndACancelChangesNothing) {
  page.AddMarks({{10, 10}, {200, 10}});
  page.Layer(u"Cut Layer")->printable = true;
  machine::QueueSaveDialogCancel();
  ASSERT_EQ(RunCommand(*page.plugin, u"DAD_SavePdfFile"), S_OK);
  ASSERT_EQ(machine::SaveDialogs().size(), 1u);
  const machine::SaveDialogRecord& d = machine::SaveDialogs()[0];
  EXPECT_EQ(d.structSize, 152u);
  EXPECT_EQ(d.owner, nullptr);
  EXPECT_EQ(d.filter, (std::vector<std::u16string>{u"Portable Document Format(*.pdf)", u"*.pdf"}));
  EXPECT_EQ(d.initialFileName, u"");
  EXPECT_EQ(d.bufferSize, 260u);
  EXPECT_EQ(d.title, u"Save");
  EXPECT_EQ(d.flags, 0x80806u);
  EXPECT_EQ(d.initialDir, std::nullopt);
  EXPECT_EQ(d.defaultExtension, std::nullopt);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(page.document->pdfOptionOrder.empty());
  EXPECT_TRUE(page.Layer(u"Cut Layer")->printable);
  ExpectOnlyTheUsersDocument();
}

// Only the last extension of the chosen name is replaced by .pdf: a.plt becomes a.pdf, and
// a.final.pdf stays as it is. A name without an extension gets .pdf added. The tail name puts
// _tail in front of .pdf.
TEST_F(SavePdfFile, NamesThePdfAndTheTailFromTheChosenName) {
  struct Case {
    std::u16string chosen;
    std::vector<std::string> files;  // with two marks on the page
  };
  page.AddMarks({{10, 10}, {200, 10}});
  std::filesystem::create_directories(Native(u"C:\\jobs\\a.b"));
  const Case cases[] = {
      {u"C:\\jobs\\a.plt", {"a.b", "a.pdf", "a_tail.pdf"}},
      {u"C:\\jobs\\a.final.pdf", {"a.b", "a.final.pdf", "a.final_tail.pdf"}},
      {u"C:\\jobs\\a", {"a.b", "a.pdf", "a_tail.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chosen.begin(), c.chosen.end()));
    // Each round starts from a folder that holds only the a.b directory.
    for (const auto& name : Files())
      if (name != "a.b") std::filesystem::remove(Native(u"C:\\jobs") / name);
    Save(c.chosen);
    EXPECT_EQ(Files(), c.files);
  }
  // A dot in a folder's name is no extension.
  Save(u"C:\\jobs\\a.b\\c");
  EXPECT_TRUE(Exists(u"C:\\jobs\\a.b\\c.pdf"));
  EXPECT_TRUE(Exists(u"C:\\jobs\\a.b\\c_tail.pdf"));
  EXPECT_EQ(PdfPathReplacingExtension(u"a.b\\c"), u"a.b\\c.pdf");
  EXPECT_EQ(TailPdfPath(u"C:\\jobs\\a.final.pdf"), u"C:\\jobs\\a.final_tail.pdf");
}

// A stale a.pdf holding plain text is overwritten. The PDF check passes only if the file was
// replaced. No tail is written here, because the page has no marks.
TEST_F(SavePdfFile, ReplacesAnExistingPdfOfTheDerivedName) {
  std::ofstream(Native(u"C:\\jobs\\a.pdf")) << "old";
  Save(u"C:\\jobs\\a.txt");
  EXPECT_EQ(pdfcheck::QpdfCheck(Native(u"C:\\jobs\\a.pdf")).exitCode, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.pdf"}));
}

TEST_F(SavePdfFile, TwoMarksWriteTheTailOnATemporaryDocumentThatIsClosedAgain) {
  page.AddMarks({{10, 10}, {200, 10}});
  page.app->calls.Clear();
  Save(u"C:\\jobs\\sheet.pdf");
  EXPECT_EQ(Files(), (std::vector<std::string>{"sheet.pdf", "sheet_tail.pdf"}));
  ExpectOnlyTheUsersDocument();

  // The temporary document: 210 x 18 mm with the default top blank of 9 mm, unit 9, origin at
  // minus half its width and height.
  const auto& calls = page.app->calls.records();
  // Returns the index of the first record of op at or after from. Starting the search from options
  // or unit keeps the match on the temporary document's calls.
  auto find = [&](const std::string& op, std::size_t from = 0) {
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].operation == op) return i;
    ADD_FAILURE() << op << " not called";
    return calls.size();
  };
  const std::size_t options = find("HostApplication.CreateDocumentOptions");
  ASSERT_LT(options + 5, calls.size());
  EXPECT_EQ(calls[options + 1].operation, "HostDocumentOptions.SetDocumentOption");
  EXPECT_EQ(calls[options + 1].arguments, "1");
  EXPECT_EQ(calls[options + 2].operation, "HostDocumentOptions.SetWidth");
  EXPECT_DOUBLE_EQ(std::stod(calls[options + 2].arguments), 210 / 25.4);
  EXPECT_EQ(calls[options + 3].operation, "HostDocumentOptions.SetHeight");
  EXPECT_DOUBLE_EQ(std::stod(calls[options + 3].arguments), 18 / 25.4);
  EXPECT_EQ(calls[options + 4].operation, "HostDocumentOptions.SetResolution");
  EXPECT_EQ(calls[options + 4].arguments, "300");
  EXPECT_EQ(calls[options + 5].operation, "HostApplication.CreateDocument");
  const std::size_t unit = find("HostDocument.SetUnit", options);
  EXPECT_EQ(calls[unit].arguments, "9");
  EXPECT_DOUBLE_EQ(std::stod(calls[find("HostDocument.SetOriginX", unit)].arguments), -105 / 25.4);
  EXPECT_DOUBLE_EQ(std::stod(calls[find("HostDocument.SetOriginY", unit)].arguments), -9 / 25.4);
  // On the strip: unit, origin x, origin y, then its marks, then the settings, the publish and
  // the close.
  const std::vector<std::string> operations = page.app->calls.Operations();
  // The operation list is cut from CreateDocumentOptions on, so the user's own publish, which
  // comes earlier, does not enter the phase order.
  EXPECT_EQ(CallPhases(std::vector<std::string>(operations.begin() + static_cast<std::ptrdiff_t>(options), operations.end()),
                       {"HostDocument.SetUnit", "HostDocument.SetOriginX", "HostDocument.SetOriginY",
                        "HostLayer.CreateEllipse", "HostPdfSettings.SetPdfOption", "HostDocument.PublishToPdf",
                        "HostDocument.Close"}),
            (std::vector<std::string>{"HostDocument.SetUnit", "HostDocument.SetOriginX", "HostDocument.SetOriginY",
                                      "HostLayer.CreateEllipse", "HostPdfSettings.SetPdfOption",
                                      "HostDocument.PublishToPdf", "HostDocument.Close"}));
  // The close is made once, for the temporary document only. There are two publishes: the user's
  // page, then the tail.
  EXPECT_EQ(page.app->calls.Count("HostDocument.Close"), 1u);
  EXPECT_EQ(page.app->calls.Count("HostDocument.PublishToPdf"), 2u);
  // Both publishes put the 54 settings.
  EXPECT_EQ(page.app->calls.Count("HostPdfSettings.SetPdfOption56"), 2u);

  const std::filesystem::path tail = Native(u"C:\\jobs\\sheet_tail.pdf");
  EXPECT_EQ(pdfcheck::QpdfCheck(tail).exitCode, 0);
  const pdfcheck::PdfInfo info = pdfcheck::ReadPdfInfo(tail);
  EXPECT_EQ(info.pages, 1) << info.log;
  EXPECT_NEAR(info.widthPoints, 595.276, 0.001) << info.log;
  // 18 mm is 18 x 72 / 25.4, which is about 51.0236 points. The width of 210 mm gives 595.276
  // points.
  EXPECT_NEAR(info.heightPoints, 51.0236, 0.0001) << info.log;
  EXPECT_EQ(info.author, "Administrator");
  // The strip's own four marks, drawn for a page 18 mm high: dark spots in its four corners'
  // quarters and nothing in its middle.
  const pdfcheck::Picture strip = pdfcheck::RenderFirstPage(tail, page.machine.root(), 102);
  ASSERT_GT(strip.width, 0) << strip.log;
  // A pixel counts as dark when its channels add up to 100 or less. It is counted in the left
  // quarter, the right quarter or the middle half of the strip.
  int darkLeft = 0, darkRight = 0, darkMiddle = 0;
  for (int y = 0; y < strip.height; ++y)
    for (int x = 0; x < strip.width; ++x) {
      const pdfcheck::Rgb c = strip.At(x, y);
      if (c.r + c.g + c.b > 100) continue;
      if (x < strip.width / 4) ++darkLeft;
      else if (x >= strip.width * 3 / 4) ++darkRight;
      else ++darkMiddle;
    }
  EXPECT_GT(darkLeft, 0);
  EXPECT_GT(darkRight, 0);
  EXPECT_EQ(darkMiddle, 0);
}

TEST_F(SavePdfFile, AnyOtherNumberOfMarksThanTwoWritesNoTailAndMakesNoDocument) {
  for (const std::vector<Mm>& marks :
       {std::vector<Mm>{}, std::vector<Mm>{{10, 10}}, std::vector<Mm>{{10, 10}, {200, 10}, {10, 287}},
        std::vector<Mm>{{10, 10}, {200, 10}, {10, 287}, {200, 287}}}) {
    SCOPED_TRACE(marks.size());
    // The marks from the previous round are cleared only if the Mark layer exists; the empty
    // void() arm does nothing otherwise.
    page.page().FindLayer(u"Mark Layer") ? page.Layer(u"Mark Layer")->shapes.clear() : void();
    page.AddMarks(marks);
    page.app->calls.Clear();
    Save(u"C:\\jobs\\sheet.pdf");
    EXPECT_EQ(Files(), (std::vector<std::string>{"sheet.pdf"}));
    EXPECT_EQ(page.app->calls.Count("HostApplication.CreateDocument"), 0u);
    std::filesystem::remove(Native(u"C:\\jobs\\sheet.pdf"));
  }
}

// First the tail's publish fails, then each listed step fails in turn, with the old failures
// cleared between runs. Each time only sheet.pdf remains and the user's document is active again.
TEST_F(SavePdfFile, AFailureAfterTheTemporaryDocumentClosesItAgain) {
  const char* steps[] = {"HostDocument.SetUnit", "HostDocument.SetOriginY", "HostLayer.CreateEllipse",
                         "HostPdfSettings.SetPdfOption07"};
  page.AddMarks({{10, 10}, {200, 10}});
  // The tail's publish is the second of the command.
  page.app->calls.FailCall("HostDocument.PublishToPdf", 2, E_FAIL);
  Save(u"C:\\jobs\\sheet.pdf");
  EXPECT_EQ(Files(), (std::vector<std::string>{"sheet.pdf"}));
  ExpectOnlyTheUsersDocument();
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    page.app->calls.ClearFailures();
    // The option put is made for both publishes; the tail's is the second.
    page.app->calls.FailCall(step, std::string(step).find("SetPdfOption") != std::string::npos ? 2 : 1, E_FAIL);
    std::filesystem::remove(Native(u"C:\\jobs\\sheet.pdf"));
    Save(u"C:\\jobs\\sheet.pdf");
    EXPECT_EQ(Files(), (std::vector<std::string>{"sheet.pdf"}));
    ExpectOnlyTheUsersDocument();
  }
}

TEST_F(SavePdfFile, NamesThatDoNotFitThePathBufferAreRefused) {
  page.AddMarks({{10, 10}, {200, 10}});
  // 255 units + ".pdf" = 259 fit; the tail's 5 more do not: the PDF only, no temporary document.
  const std::u16string fits = u"C:\\jobs\\" + std::u16string(247, u'p');
  ASSERT_EQ(fits.size(), 255u);
  Save(fits);
  EXPECT_EQ(Files(), (std::vector<std::string>{std::string(247, 'p') + ".pdf"}));
  ExpectOnlyTheUsersDocument();
  EXPECT_EQ(TailPdfPath(fits + u".pdf"), std::nullopt);
  // One unit more and ".pdf" no longer fits: nothing at all.
  std::filesystem::remove_all(Native(u"C:\\jobs"));
  std::filesystem::create_directories(Native(u"C:\\jobs"));
  page.app->calls.Clear();
  // 256 + 4 = 260 no longer fits, so not even the main PDF is published.
  Save(fits + u"q");
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(page.app->calls.Count("HostDocument.PublishToPdf"), 0u);
  EXPECT_EQ(PdfPathReplacingExtension(fits + u"q"), std::nullopt);
  // A tail that fits: "_tail.pdf" is 9 units.
  EXPECT_EQ(TailPdfPath(u"C:\\jobs\\" + std::u16string(242, u'p') + u".pdf")->size(), 259u);
}

}  // namespace
