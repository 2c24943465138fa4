// Quenrix's Create Outline through the dispatch on a simulated page of a fresh machine: the mode
// chosen from its settings file, the work folder made by the trace mode, the work file cleaned by
// its own chain (read back with libtiff and tiffinfo), and an export it cannot use left alone.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editions/quenrix/quenrix_edition.h"
#include "editions/velmora/velmora_edition.h"
#include "platform/machine.h"
#include "tests/marks/mark_page.h"
#include "tests/output/plot_grammar.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"
#include "tests/support/file_contents.h"
#include "tests/support/tiff_info.h"

namespace {

namespace fs = std::filesystem;
using hostsim::Shape;

constexpr char16_t kWorkFolder[] = u"C:\\Users\\Public\\Documents\\Ostrivan";
constexpr char16_t kWorkFile[] = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.tif";

// A picture drawn as text rows, '#' black and '.' white, written as an 8-bit RGB TIFF in place of
// the host's export, so that the cleaned file can be worked out pixel by pixel.
void WriteRgbTiff(const fs::path& file, const std::vector<std::string>& rows) {
  TIFF* t = TIFFOpen(file.c_str(), "w");
  ASSERT_NE(t, nullptr);
  const auto width = static_cast<std::uint32_t>(rows.front().size());
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(rows.size()));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  for (std::uint32_t r = 0; r < rows.size(); ++r) {
    std::vector<std::uint8_t> line;
    for (char c : rows[r]) line.insert(line.end(), 3, c == '#' ? 0 : 255);
    ASSERT_EQ(TIFFWriteScanline(t, line.data(), r, 0), 1);
  }
  TIFFClose(t);
}

// The rows of an 8-bit grey file as text: '#' 0, '.' 255, '?' anything else.
std::vector<std::string> ReadGreyRows(const fs::path& file) {
  std::vector<std::string> rows;
  TIFF* t = TIFFOpen(file.c_str(), "r");
  if (!t) return rows;
  std::uint32_t width = 0, height = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
  std::vector<std::uint8_t> line(TIFFScanlineSize(t));
  for (std::uint32_t r = 0; r < height && TIFFReadScanline(t, line.data(), r, 0) == 1; ++r) {
    std::string text;
    for (std::uint32_t x = 0; x < width; ++x) text += line[x] == 0 ? '#' : line[x] == 255 ? '.' : '?';
    rows.push_back(text);
  }
  TIFFClose(t);
  return rows;
}

// A white picture whose black bars are 1, 2, 3 and 4 pixels wide (columns 2, 5-6, 10-12 and
// 17-20 of 24). With threshold 100 every white pixel's 5 x 5 mean is at least 102 (255 x 2 / 5,
// at column 4), so the threshold keeps every bar; the 3 x 3 closing then takes the two narrow
// ones away and keeps the others as they are.
const std::vector<std::string> kBars(6, "..#..##...###....####...");
const std::vector<std::string> kBarsCleaned(6, "..........###....####...");

// An edition's object on an A4 page of a fresh machine, Quenrix's unless told.
struct OutlinePage {
  explicit OutlinePage(const EditionDescription& edition = QuenrixEdition(),
                              const char16_t* commandId = u"KVX_CreateOutline")
      : command(commandId), page(210, 297, edition) {
    page.app->calls.SetRecording(true);
  }

  void WriteSettings(const std::string& lines) const {
    const std::u16string_view section = page.plugin->edition.settingsSection;
    std::ofstream(machine.Native(page.plugin->edition.settingsPath))
        << "[" << std::string(section.begin(), section.end()) << "]\n" << lines;
  }
  hostsim::Layer& Art() const { return *page.Layer(u"Layer 1"); }
  // w x h mm with its top-left corner at (x, y + h) mm; the raster is replaced at export anyway.
  std::shared_ptr<Shape> Picture(double x, double y, double w, double h) const {
    auto raster = std::make_shared<hostsim::Raster>(8, 8);
    for (int py = 0; py < 8; ++py)
      for (int px = 0; px < 8; ++px) {
        std::uint8_t* p = raster->Pixel(px, py);
        p[0] = p[1] = p[2] = (px > 1 && px < 6 && py > 1 && py < 6) ? 0 : 255;
        p[3] = 255;
      }
    return Art().Add(Shape::Picture(raster, {In(x), In(y + h)}, In(w), In(h), "picture"));
  }
  std::shared_ptr<Shape> Rect(double x, double y, double w, double h) const {
    auto s = Art().Add(Shape::Rectangle({In(x), In(y + h)}, {In(x + w), In(y)}));
    s->fill = {true, hostsim::Color::Cmyk(0, 0, 0, 100)};
    return s;
  }
  std::vector<std::shared_ptr<Shape>> Cut() const { return page.Shapes(u"Cut Layer"); }
  std::size_t Calls(std::string_view operation) const {
    std::size_t n = 0;
    for (const auto& record : page.app->calls.records()) n += record.operation == operation;
    return n;
  }
  HRESULT Run() const { return RunCommand(*page.plugin, command); }
  bool WorkFolderExists() const { return fs::is_directory(machine.Native(kWorkFolder)); }

  const char16_t* command;
  MachineRoot machine;
  MarkPage page;
};

// Both editions' commands, on a page of a machine without the work folder (the first edition makes
// it at load, which does not run here).
TEST(QuenrixCreateOutline, ModeZeroContoursAnyOtherTracesAndOnlyTheTraceMakesTheWorkFolder) {
  struct Case {
    const char* mode;
    bool traces;
  };
  const Case cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}};
  for (const auto& [edition, command] : {std::pair{&QuenrixEdition(), u"KVX_CreateOutline"},
                                         std::pair{&VelmoraEdition(), u"DAD_CreateOutline"}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(_bstr_t(command)) + " OUTLINE_MODE=" + c.mode);
      OutlinePage page(*edition, command);
      ASSERT_FALSE(page.WorkFolderExists());
      page.WriteSettings(std::string("OUTLINE_MODE=") + c.mode + "\nOUTLINE_OFFSET=1\n");
      page.page.app->SetSelection({page.Rect(50, 50, 40, 20)});
      EXPECT_EQ(page.Run(), S_OK);
      EXPECT_EQ(page.Calls("HostDocument.ExportBitmap"), c.traces ? 1u : 0u);
      EXPECT_EQ(page.Calls("HostBitmap.Trace"), c.traces ? 1u : 0u);
      // The outline appears in either mode: 1 mm round the 40 x 20 mm rectangle (the traced render
      // also holds the hairline outline, about a pixel).
      ASSERT_EQ(page.Cut().size(), 1u);
      const hostsim::Box b = page.Cut()[0]->BoundingBox();
      EXPECT_NEAR(Mm(b.Width()), 42, c.traces ? 0.2 : 1e-4);
      EXPECT_NEAR(Mm(b.Height()), 22, c.traces ? 0.2 : 1e-4);
      EXPECT_EQ(page.WorkFolderExists(), c.traces);
      EXPECT_FALSE(page.page.app->batchMode());
      // Quenrix ends on the refresh; the first edition then draws and deletes its 1 mm line on the
      // start layer.
      const std::vector<std::string> calls = page.page.app->calls.Operations();
      ASSERT_GE(calls.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
                edition == &QuenrixEdition()
                    ? (std::vector<std::string>{"HostApplication.Refresh", "HostApplication.GetActiveWindow",
                                                "HostWindow.RefreshWindow"})
                    : (std::vector<std::string>{"HostWindow.RefreshWindow", "HostLayer.CreateLineSegment",
                                                "HostShape.Delete"}));
    }
  }
}

TEST(QuenrixCreateOutline, TraceCleansAPictureWithThresholdAndA3x3Closing) {
  OutlinePage page;
  page.WriteSettings("OUTLINE_MODE=1\nTHRESHOLD=100\nTRACE_SMOOTHING=30\nTRACE_DETAIL=40\n");
  // 24 x 6 mm: a pixel of the bar picture is a millimetre once the file is placed over it.
  auto picture = page.Picture(40, 100, 24, 6);
  page.page.app->SetSelection({picture});
  const fs::path file = page.machine.Native(kWorkFile);
  page.page.app->exportWritten = [&](const fs::path& written) { WriteRgbTiff(written, kBars); };
  ASSERT_EQ(page.Run(), S_OK);
  EXPECT_TRUE(page.WorkFolderExists());

  EXPECT_EQ(ReadGreyRows(file), kBarsCleaned);
  const std::string info = TiffInfo(file);
  EXPECT_NE(info.find("Image Width: 24 Image Length: 6"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 1"), std::string::npos) << info;
  EXPECT_NE(info.find("Orientation: row 0 lhs, col 0 top"), std::string::npos) << info;
  EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << info;
  EXPECT_NE(info.find("min-is-black"), std::string::npos) << info;

  // One combined outline round the two bars that stayed: columns 10 to 21 of the picture, its
  // whole height. The picture itself is as it was, the work picture gone.
  ASSERT_EQ(page.Cut().size(), 1u);
  const hostsim::Box b = page.Cut()[0]->BoundingBox();
  EXPECT_NEAR(Mm(b.left), 50, 0.3);
  EXPECT_NEAR(Mm(b.right), 61, 0.3);
  EXPECT_NEAR(Mm(b.bottom), 100, 0.3);
  EXPECT_NEAR(Mm(b.top), 106, 0.3);
  EXPECT_EQ(page.Art().shapes.size(), 1u);
  EXPECT_EQ(page.Calls("HostShape.Flip"), 1u);
  EXPECT_EQ(page.Calls("HostShape.Rotate"), 1u);

  // The host's trace with 1, smoothing, detail, 99, 0, 0 and the flags 0, 1, 1; the mode ends on
  // the layer active before, batch mode off and a refresh.
  std::vector<std::string> traces, last;
  for (const auto& record : page.page.app->calls.records()) {
    if (record.operation == "HostBitmap.Trace") traces.push_back(record.arguments);
    last.push_back(record.operation + "(" + record.arguments + ")");
  }
  EXPECT_EQ(traces, std::vector<std::string>{"1, 30, 40, 99, 0, 0, 0, 1, 1"});
  ASSERT_GE(last.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(last.end() - 5, last.end()),
            (std::vector<std::string>{"HostLayer.Activate()", "HostApplication.SetBatchMode(0)",
                                      "HostApplication.Refresh()", "HostApplication.GetActiveWindow()",
                                      "HostWindow.RefreshWindow()"}));
}

// The same picture through the first edition's command: its smoothing and 5 x 5 closing leave no
// bar, so the two editions' tables really choose different chains.
TEST(QuenrixCreateOutline, TheFirstEditionsChainCleansTheSameExportDifferently) {
  OutlinePage page(VelmoraEdition(), u"DAD_CreateOutline");
  page.WriteSettings("OUTLINE_MODE=1\nTHRESHOLD=100\n");
  page.page.app->SetSelection({page.Picture(40, 100, 24, 6)});
  page.page.app->exportWritten = [&](const fs::path& written) { WriteRgbTiff(written, kBars); };
  ASSERT_EQ(page.Run(), S_OK);
  EXPECT_EQ(ReadGreyRows(page.machine.Native(kWorkFile)), std::vector<std::string>(6, std::string(24, '.')));
}

TEST(QuenrixCreateOutline, AnExportItCannotReadIsLeftAloneAndTheNextShapeIsStillOutlined) {
  OutlinePage page;
  page.WriteSettings("OUTLINE_MODE=1\n");
  const fs::path file = page.machine.Native(kWorkFile);
  auto unreadable = page.Picture(10, 10, 20, 20);
  page.page.app->exportWritten = [](const fs::path& written) { std::ofstream(written, std::ios::trunc) << "no picture"; };
  page.page.app->SetSelection({unreadable});
  ASSERT_EQ(page.Run(), S_OK);
  // Neither rewritten nor removed, nothing imported or drawn.
  EXPECT_EQ(ReadBytes(file), "no picture");
  EXPECT_EQ(page.Calls("HostLayer.ImportFile"), 0u);
  EXPECT_TRUE(page.Cut().empty());
  EXPECT_FALSE(page.page.app->batchMode());

  // Beside a shape whose export is fine, only that one gets its outline.
  page.page.app->calls.Clear();
  int exports = 0;
  page.page.app->exportWritten = [&](const fs::path& written) {
    if (++exports == 1) std::ofstream(written, std::ios::trunc) << "no picture";
  };
  page.page.app->SetSelection({unreadable, page.Rect(60, 10, 20, 10)});
  ASSERT_EQ(page.Run(), S_OK);
  EXPECT_EQ(exports, 2);
  ASSERT_EQ(page.Cut().size(), 1u);
  EXPECT_NEAR(Mm(page.Cut()[0]->BoundingBox().Width()), 20, 0.2);
  EXPECT_EQ(page.Art().shapes.size(), 2u);
  EXPECT_EQ(page.Calls("HostLayer.ImportFile"), 1u);
}

// An inward offset of 3 mm leaves a 2 mm bar (and a line, which has no area) no outline, in both
// editions, both modes and both ways of joining the pieces: nothing of theirs stays on the Cut
// layer, the rectangle after them still gets its outline, and Save Plt File of the marked page
// then cuts just that.
TEST(QuenrixCreateOutline, AShapeThatGivesNoOutlineIsPassedOver) {
  struct Edition {
    const EditionDescription* edition;
    const char16_t* addMarks;
    const char16_t* createOutline;
    const char16_t* savePltFile;
    plotcheck::Dialect dialect;
  };
  const Edition editions[] = {
      {&QuenrixEdition(), u"KVX_AddMarkRt", u"KVX_CreateOutline", u"KVX_SavePltFile", plotcheck::Dialect::Quenrix},
      {&VelmoraEdition(), u"DAD_AddMarkCircle", u"DAD_CreateOutline", u"DAD_SavePltFile", plotcheck::Dialect::Velmora}};
  for (const Edition& e : editions) {
    for (const char* mode : {"0", "1"}) {
      for (const char* onlyOutside : {"0", "1"}) {
        SCOPED_TRACE(std::string(_bstr_t(e.createOutline)) + " OUTLINE_MODE=" + mode + " ONLY_OUTSIDE=" + onlyOutside);
        OutlinePage page(*e.edition, e.createOutline);
        page.WriteSettings(std::string("OUTLINE_MODE=") + mode + "\nONLY_OUTSIDE=" + onlyOutside +
                           "\nOUTLINE_OFFSET=-3\n");
        auto bar = page.Rect(20, 50, 40, 2);
        auto line = page.Art().Add(Shape::Line({In(20), In(100)}, {In(60), In(100)}));
        auto rect = page.Rect(100, 50, 30, 20);
        ASSERT_EQ(RunCommand(*page.page.plugin, e.addMarks), S_OK);  // the plot file then cuts the Cut layer
        page.page.app->SetSelection({bar, line, rect});
        const std::size_t told = machine::DebugOutput().size();
        ASSERT_EQ(page.Run(), S_OK);
        EXPECT_EQ(machine::DebugOutput().size(), told) << "the command stopped on a failure";

        // The rectangle's outline, 3 mm inside it, is all the Cut layer holds.
        EXPECT_EQ(page.Cut().size(), 1u);
        ASSERT_FALSE(page.Cut().empty());
        const hostsim::Box b = page.Cut().back()->BoundingBox();
        const double tolerance = mode[0] == '1' ? 0.2 : 1e-4;
        EXPECT_NEAR(Mm(b.left), 103, tolerance);
        EXPECT_NEAR(Mm(b.right), 127, tolerance);
        EXPECT_NEAR(Mm(b.bottom), 53, tolerance);
        EXPECT_NEAR(Mm(b.top), 67, tolerance);
        EXPECT_EQ(page.Art().shapes.size(), 3u);
        EXPECT_FALSE(page.page.app->batchMode());
        EXPECT_EQ(page.page.page().activeLayer, page.page.Layer(u"Layer 1"));

        fs::create_directories(page.machine.Native(u"C:\\Jobs"));
        machine::QueueSaveDialogAnswer(u"C:\\Jobs\\job");
        ASSERT_EQ(RunCommand(*page.page.plugin, e.savePltFile), S_OK);
        const std::string text = ReadBytes(page.machine.Native(u"C:\\Jobs\\job.plt"));
        const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text, e.dialect);
        EXPECT_TRUE(reading.file) << reading.error << "\n" << text;
        if (!reading.file) continue;
        std::size_t runs = 0;
        for (const plotcheck::PlotBlock& block : reading.file->blocks) runs += block.runs.size();
        EXPECT_EQ(runs, 1u) << text;
      }
    }
  }
}

TEST(QuenrixCreateOutline, WithoutADocumentTheCommandEndsAndMakesNoFolder) {
  OutlinePage page;
  page.WriteSettings("OUTLINE_MODE=1\n");
  page.page.app->CloseDocument(page.page.document);
  EXPECT_EQ(page.Run(), S_OK);
  EXPECT_FALSE(page.WorkFolderExists());
  EXPECT_FALSE(page.page.app->batchMode());
}

}  // namespace
