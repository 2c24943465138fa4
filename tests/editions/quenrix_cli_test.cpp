// The built Quenrix.cpg run by the hostsim program as a user runs it: the job code read off the
// page picture (12 pixels per mm, as the example run draws it) by zbarimg, a picture sticker
// outlined by tracing on a fresh machine, and the README's Quenrix example on the sample sheet
// with its files checked by outside tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "hostsim/document_json.h"
#include "hostsim_cli/cli_run.h"
#include "support/pdf_check.h"

namespace {

class QuenrixRun : public CliTest {
 protected:
  void WriteQuenrixSettings(const std::string& text) const {
    const fs::path file = dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Quenrix.ini";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // hostsim on an empty A4 page with Quenrix, the clicks given, and a picture of the page.
  ProgramRun RunOnEmptyPage(const std::vector<std::string>& clicks, std::vector<std::string> more = {}) const {
    const fs::path document =
        WriteDocument(R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Art"}]})");
    std::vector<std::string> arguments{"--root", (dir_ / "machine").string(), "--plugin", "Quenrix.cpg",
                                       "--document", document.string(), "--out-png", (dir_ / "page.png").string(),
                                       "--png-scale", "12"};
    for (const std::string& click : clicks) arguments.insert(arguments.end(), {"--click", click});
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Hostsim(arguments);
  }
  // The symbols zbarimg reads off the page picture, sorted.
  std::vector<std::string> ScanPage() const {
    const ProgramRun zbar = Start("zbarimg", {"--quiet", (dir_ / "page.png").string()});
    EXPECT_EQ(zbar.status, 0) << "zbarimg found no code";
    std::vector<std::string> symbols;
    std::istringstream lines(zbar.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) symbols.push_back(line);
    std::sort(symbols.begin(), symbols.end());
    return symbols;
  }
};

TEST_F(QuenrixRun, TheJobCodeInsideTheTopLeftMarkReadsAsTheJobNumber) {
  WriteQuenrixSettings("[Quenrix]\nQRCODE=1234567\n");
  const ProgramRun run = RunOnEmptyPage({"KVX_AddMarkRt", "KVX_AddQRCode"});
  ASSERT_EQ(run.status, 0) << run.Messages();
  EXPECT_EQ(ScanPage(), (std::vector<std::string>{"QR-Code:1234568"}));
}

// A machine that never had the work folder: the trace mode makes it, leaves its cleaned work file
// there and outlines the picture 2 mm outside its artwork.
TEST_F(QuenrixRun, TracingAPictureOnAFreshMachineMakesTheWorkFolderAndOneOutline) {
  WriteQuenrixSettings("[Quenrix]\r\nOUTLINE_MODE=1\r\nONLY_OUTSIDE=1\r\nOUTLINE_OFFSET=2\r\n");
  fs::copy_file(SourceDir() / "examples" / "arrow-sticker.png", dir_ / "arrow-sticker.png");
  const fs::path document = WriteDocument(R"({"units": "mm", "page": {"width": 210, "height": 297}, "layers": [
    {"name": "Artwork", "shapes": [{"kind": "picture", "file": "arrow-sticker.png", "selected": 1,
                                    "x": 30, "y": 60, "width": 60, "height": 45}]}]})");
  const fs::path work = dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan";
  ASSERT_FALSE(fs::exists(work));
  const ProgramRun run = Hostsim({"--root", (dir_ / "machine").string(), "--plugin", "Quenrix.cpg", "--document",
                                  document.string(), "--click", "KVX_CreateOutline", "--out-json",
                                  (dir_ / "out.json").string()});
  ASSERT_EQ(run.status, 0) << run.Messages();

  const ProgramRun info = Start("tiffinfo", {(work / "RORADIZ.tif").string()});
  EXPECT_EQ(info.status, 0) << info.err;
  for (const char* line : {"Image Width: 1417 Image Length: 1062", "Bits/Sample: 8", "Samples/Pixel: 1",
                           "Orientation: row 0 lhs, col 0 top", "Compression Scheme: LZW", "min-is-black"})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;

  const hostsim::DocumentContent page = hostsim::ParseDocumentJson(ReadFile(dir_ / "out.json"), dir_);
  const auto cut = std::find_if(page.layers.begin(), page.layers.end(),
                                [](const hostsim::LayerContent& l) { return l.name == u"Cut Layer"; });
  ASSERT_NE(cut, page.layers.end());
  ASSERT_EQ(cut->shapes.size(), 1u);
  // Within the picture grown by the offset, and wider and taller than the offset alone.
  const hostsim::Box b = cut->shapes.front()->BoundingBox();
  const double mm = 25.4;
  EXPECT_GE(b.left * mm, 30 - 2 - 0.5);
  EXPECT_LE(b.right * mm, 90 + 2 + 0.5);
  EXPECT_GE(b.bottom * mm, 60 - 2 - 0.5);
  EXPECT_LE(b.top * mm, 105 + 2 + 0.5);
  EXPECT_GT((b.right - b.left) * mm, 20);
  EXPECT_GT((b.top - b.bottom) * mm, 20);
  // The artwork stays where it was; the work picture is gone.
  const auto art = std::find_if(page.layers.begin(), page.layers.end(),
                                [](const hostsim::LayerContent& l) { return l.name == u"Artwork"; });
  ASSERT_NE(art, page.layers.end());
  EXPECT_EQ(art->shapes.size(), 1u);
}

TEST_F(QuenrixRun, TheReadmesQuenrixExampleRunsTheRoadOnTheSampleSheet) {
  const ProgramRun run = Start("bash", {(SourceDir() / "examples" / "run-quenrix-sheet.sh").string(), BuildDir().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path out = BuildDir() / "quenrix-out";
  const fs::path picture = out / "sticker-sheet.png";
  EXPECT_NE(run.out.find(picture.string()), std::string::npos) << run.out;
  for (const char* click : {"click KVX_CreateOutline", "click KVX_AddMarkRt", "click KVX_AddQRCode",
                            "click KVX_SavePltFile", "click KVX_SavePdfFile"})
    EXPECT_NE(run.out.find(click), std::string::npos) << click;

  // One contour outline per selected sticker on the Cut layer, four L marks, one job layer.
  const hostsim::DocumentContent sheet = hostsim::ParseDocumentJson(ReadFile(out / "sticker-sheet.json"), out);
  std::map<std::u16string, std::size_t> shapes;
  for (const hostsim::LayerContent& layer : sheet.layers) shapes[layer.name] = layer.shapes.size();
  EXPECT_EQ(shapes[u"Cut Layer"], 8u);
  EXPECT_EQ(shapes[u"Mark Layer"], 4u);
  EXPECT_EQ(shapes.count(u"QR:50000001"), 1u);

  const ProgramRun scan = Start("zbarimg", {"--quiet", picture.string()});
  EXPECT_EQ(scan.out, "QR-Code:50000001\n") << scan.err;
  const fs::path work = out / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan";
  const pdfcheck::ToolRun check = pdfcheck::QpdfCheck(work / "sticker-sheet.pdf");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(pdfcheck::ReadPdfInfo(work / "sticker-sheet.pdf").pages, 1);
  // The plot file, which the script has hp2xx draw, and its header carries the job number.
  const std::string plot = ReadFile(work / "sticker-sheet.plt");
  EXPECT_NE(plot.substr(0, plot.find(';')).find("50000001"), std::string::npos) << plot.substr(0, 80);
  EXPECT_GT(fs::file_size(out / "sticker-sheet-plot.png"), 0u);
}

}  // namespace
