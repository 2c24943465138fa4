// `hostsim` driving the Vavez Ivavazu as a user would, and drawing it in English and Chinese.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "tests/output/plot_grammar.h"
#include "png_reader.h"

namespace {

namespace fs = std::filesystem;

// The picture: 3 pixels per dialog unit across, 3.25 down, under a 40-pixel caption bar.
constexpr int kWidth = 253 * 3, kHeight = 40 + 627;
int PxX(double units) { return static_cast<int>(units * 3); }
int PxY(double units) { return 40 + static_cast<int>(units * 3.25); }

// The dark (text) pixels inside a template box.
int DarkPixels(const PngImage& png, int x, int y, int w, int h) {
  int dark = 0;
  for (int py = PxY(y); py < PxY(y + h); ++py)
    for (int px = PxX(x); px < PxX(x + w); ++px)
      if (png.At(px, py).r < 100) ++dark;
  return dark;
}

class HostsimDialogTest : public CliTest {
 protected:
  ProgramRun RunWithLanguage(const char* language, std::vector<std::string> steps) {
    WriteSettings(std::string("[Pirelon]\nLANGUAGE=") + language + "\n");
    std::vector<std::string> arguments = SheetArguments();
    arguments.insert(arguments.end(), {"--click", "DAD_SuperToolbox"});
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return Hostsim(arguments);
  }
};

TEST_F(HostsimDialogTest, DrawsTheDialogInEnglishAndChinese) {
  const fs::path english = dir_ / "en.png", chinese = dir_ / "cn.png";
  ProgramRun run = RunWithLanguage("EN", {"--dialog-png", english.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  run = RunWithLanguage("CN", {"--dialog-png", chinese.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const PngImage en(english), cn(chinese);
  ASSERT_TRUE(en.ok());
  ASSERT_TRUE(cn.ok());
  EXPECT_EQ(en.width(), kWidth);
  EXPECT_EQ(en.height(), kHeight);
  EXPECT_EQ(cn.width(), kWidth);
  // Texts in the labels' and buttons' boxes, in both languages: "Outline Type:", "Generate",
  // "Table To Label Lines" and their Chinese.
  const struct {
    int x, y, w, h;
  } boxes[] = {{12, 20, 44, 8}, {198, 67, 43, 16}, {12, 110, 82, 16}};
  for (const auto& b : boxes) {
    EXPECT_GT(DarkPixels(en, b.x, b.y, b.w, b.h), 20) << b.x << "," << b.y;
    EXPECT_GT(DarkPixels(cn, b.x, b.y, b.w, b.h), 20) << b.x << "," << b.y;
  }
  // The two languages differ where the texts stand, and agree on the "mm" labels.
  int differing = 0;
  for (int y = PxY(20); y < PxY(28); ++y)
    for (int x = PxX(12); x < PxX(56); ++x)
      if (!(en.At(x, y) == cn.At(x, y))) ++differing;
  EXPECT_GT(differing, 20);
  for (int y = PxY(35); y < PxY(43); ++y)
    for (int x = PxX(107); x < PxX(119); ++x) ASSERT_EQ(en.At(x, y), cn.At(x, y)) << x << "," << y;
  // The Outline Offset edit is disabled for Step & Repeat: grey, not white.
  EXPECT_EQ(en.At(PxX(63 + 30), PxY(32 + 7)), (Rgb8{240, 240, 240}));
  EXPECT_EQ(en.At(PxX(54 + 30), PxY(61 + 7)), (Rgb8{255, 255, 255}));  // X count: enabled
}

TEST_F(HostsimDialogTest, StepsRunInOrderAfterTheClicksBeforeThem) {
  const fs::path picture = dir_ / "mobius.png";
  const ProgramRun run = RunWithLanguage(
      "EN", {"--dialog-choose", "1019=5", "--dialog-tick", "1006", "--dialog-tick", "1006", "--dialog-text",
             "1011=3.5", "--dialog-click", "1001", "--dialog-png", picture.string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string expected = "dialog: chose item 5 of 1019\ndialog: ticked 1006\ndialog: ticked 1006\n"
                               "dialog: typed \"3.5\" into 1011\ndialog: clicked 1001\ndialog drawn to ";
  EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
  const PngImage png(picture);
  ASSERT_TRUE(png.ok());
  // Mobius Strip disabled X Space; Auto Fill Page (ticked once) disabled the counts.
  EXPECT_EQ(png.At(PxX(124 + 30), PxY(61 + 7)), (Rgb8{240, 240, 240}));
  EXPECT_EQ(png.At(PxX(54 + 30), PxY(61 + 7)), (Rgb8{240, 240, 240}));
  EXPECT_EQ(png.At(PxX(124 + 30), PxY(76 + 7)), (Rgb8{255, 255, 255}));
}

TEST_F(HostsimDialogTest, AStepThatCannotBeMadeFailsTheRun) {
  const struct {
    std::vector<std::string> steps;
    const char* message;
  } cases[] = {
      {{"--dialog-text", "1021=2"}, "control 1021 takes no input"},  // disabled for Step & Repeat
      {{"--dialog-click", "4242"}, "no control 4242"},
      {{"--dialog-choose", "1019=6"}, "control 1019 takes no input"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunWithLanguage("EN", c.steps);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.Messages().find(c.message), std::string::npos) << run.err;
  }
  // Before the dialog is open there is no dialog to drive.
  std::vector<std::string> arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--dialog-click", "1001", "--click", "DAD_SuperToolbox"});
  const ProgramRun early = Hostsim(arguments);
  EXPECT_EQ(early.status, 1);
  EXPECT_NE(early.Messages().find("no dialog is open"), std::string::npos) << early.err;
  // Malformed steps are command-line errors.
  for (const char* bad : {"1019", "x=1", "0=1", "70000=1", "1019=-1"}) {
    std::vector<std::string> line = SheetArguments();
    line.insert(line.end(), {"--dialog-choose", bad});
    EXPECT_EQ(Hostsim(line).status, 2) << bad;
  }
}

// A page with one selected 50 x 30 mm rectangle, the toolbox open, then `steps`.
class GenerateRunTest : public HostsimDialogTest {
 protected:
  std::vector<std::string> Arguments(std::vector<std::string> steps) {
    const fs::path document = WriteDocument(
        R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Artwork", "shapes": [)"
        R"({"kind": "rectangle", "x": 20, "y": 90, "width": 50, "height": 30, "selected": 1}]}]})");
    WriteSettings("[Pirelon]\nLANGUAGE=EN\n");
    std::vector<std::string> arguments = {"--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg",
                                          "--document", document.string(), "--click", "DAD_SuperToolbox"};
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return arguments;
  }
};

// A 310-digit X Space is beyond the doubles: Generate leaves the document as it was, and the
// document hostsim writes is one it reads again.
TEST_F(GenerateRunTest, AnXSpaceBeyondTheDoublesLeavesADocumentThatReadsBack) {
  const fs::path untouched = dir_ / "untouched.json", generated = dir_ / "generated.json";
  ProgramRun run = Hostsim(Arguments({"--out-json", untouched.string()}));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  run = Hostsim(Arguments({"--dialog-text", "1010=1" + std::string(309, '0'), "--dialog-click", "1001",
                              "--out-json", generated.string()}));
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ReadFile(generated), ReadFile(untouched));
  run = Hostsim({"--root", (dir_ / "machine").string(), "--document", generated.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// Every run of a plot file that the strict reader takes, all blocks in order.
std::vector<plotcheck::PenRun> PlotRuns(const std::string& text) {
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  EXPECT_TRUE(reading.file) << reading.error;
  std::vector<plotcheck::PenRun> runs;
  if (reading.file)
    for (const plotcheck::PlotBlock& block : reading.file->blocks) runs.insert(runs.end(), block.runs.begin(), block.runs.end());
  return runs;
}

// A run's straight pieces, each from one plotter point (y, x) to the next.
using PlotPiece = std::pair<std::pair<std::int64_t, std::int64_t>, std::pair<std::int64_t, std::int64_t>>;
std::vector<PlotPiece> Pieces(const plotcheck::PenRun& run) {
  std::vector<PlotPiece> pieces;
  plotcheck::PlotPoint at = run.start;
  for (const plotcheck::PlotPoint& p : run.points) {
    pieces.push_back({{at.y, at.x}, {p.y, p.x}});
    at = p;
  }
  return pieces;
}

// The README's toolbox example: a table becomes two back-and-forth paths, and a grid of touching
// boxes is cut along each edge once. Plotter units: 40 per millimetre.
TEST_F(CliTest, TheToolboxExampleCutsTheTableAndEveryEdgeOfTheGridOnce) {
  const ProgramRun run =
      Start("bash", {(SourceDir() / "examples" / "run-toolbox-cleanup.sh").string(), BuildDir().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path out = BuildDir() / "sample-out" / "toolbox";
  auto plotOf = [&](const std::string& name) {
    return ReadFile(out / name / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan" / (name + ".plt"));
  };
  auto length = [](const PlotPiece& s) {
    return std::abs(s.second.second - s.first.second) + std::abs(s.second.first - s.first.first);
  };
  // 3 columns of 50 mm, 4 rows of 20 mm: 4 vertical lines of 80 + 4 mm with connectors of 50 mm,
  // then 5 horizontal lines of 150 + 4 mm with connectors of 20 mm.
  const std::vector<plotcheck::PenRun> table = PlotRuns(plotOf("table"));
  ASSERT_EQ(table.size(), 2u);
  const std::vector<PlotPiece> down = Pieces(table[0]), across = Pieces(table[1]);
  ASSERT_EQ(down.size(), 7u);
  ASSERT_EQ(across.size(), 9u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(length(down[k]), k % 2 == 0 ? 84 * 40 : 50 * 40) << k;
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(length(across[k]), k % 2 == 0 ? 154 * 40 : 20 * 40) << k;
  // 4 x 3 boxes of 40 x 25 mm: 4 rows of 4 horizontal edges and 3 rows of 5 vertical ones.
  std::set<PlotPiece> edges;
  for (const plotcheck::PenRun& cut : PlotRuns(plotOf("split")))
    for (const PlotPiece& s : Pieces(cut)) {
      const bool horizontal = s.first.first == s.second.first;
      EXPECT_TRUE(horizontal || s.first.second == s.second.second);
      EXPECT_EQ(length(s), horizontal ? 40 * 40 : 25 * 40);
      EXPECT_TRUE(edges.insert(std::minmax(s.first, s.second)).second) << "an edge cut twice";
    }
  EXPECT_EQ(edges.size(), 31u);
  for (const char* name : {"table-plot.png", "split-plot.png"}) EXPECT_TRUE(fs::exists(out / name)) << name;
}

// The README's Vavez Ivavazu example: Generate in two outline types, each ending in a plot file
// that cuts the generated grid.
struct PlotExtent {
  int paths = 0;
  double minFirst = 1e18, maxFirst = -1e18, minSecond = 1e18, maxSecond = -1e18;
};

// How many runs a plot file cuts and the extent of their "first,second" (y, x) pairs.
PlotExtent ReadPlot(const std::string& text) {
  PlotExtent e;
  for (const plotcheck::PenRun& run : PlotRuns(text)) {
    if (run.points.empty()) continue;
    ++e.paths;
    for (const plotcheck::PlotPoint& p : run.points) {
      e.minFirst = std::min(e.minFirst, static_cast<double>(p.y));
      e.maxFirst = std::max(e.maxFirst, static_cast<double>(p.y));
      e.minSecond = std::min(e.minSecond, static_cast<double>(p.x));
      e.maxSecond = std::max(e.maxSecond, static_cast<double>(p.x));
    }
  }
  return e;
}

TEST_F(HostsimDialogTest, TheReadmesGenerateExampleCutsTheGeneratedGrids) {
  const ProgramRun run =
      Start("bash", {(SourceDir() / "examples" / "run-sticker-generate.sh").string(), BuildDir().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path out = BuildDir() / "sample-out" / "generate";
  const auto plot = [&](const char* name) {
    return ReadFile(out / name / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan" /
                    (std::string(name) + ".plt"));
  };
  // The plot is measured from the marks' corner, 9 mm in from the page's top and left edges (the
  // default blanks), y from the top first.
  auto units = [](double mm) { return (mm - 9) * 1016 / 25.4; };
  // Twelve rectangles round the centred 154 x 126 mm block, 1 mm out: x 27 to 183 mm, y from the
  // top 84.5 to 212.5 mm.
  const PlotExtent rectangles = ReadPlot(plot("rectangles"));
  EXPECT_EQ(rectangles.paths, 12);
  EXPECT_NEAR(rectangles.minFirst, units(84.5), 2);
  EXPECT_NEAR(rectangles.maxFirst, units(212.5), 2);
  EXPECT_NEAR(rectangles.minSecond, units(27), 2);
  EXPECT_NEAR(rectangles.maxSecond, units(183), 2);
  // Auto fill: 4 touching columns from 5 mm, (297 - 5 + 3) / 33 = 8 rows, one path each.
  const PlotExtent mobius = ReadPlot(plot("mobius"));
  EXPECT_EQ(mobius.paths, 8);
  EXPECT_NEAR(mobius.minSecond, units(5), 2);
  EXPECT_NEAR(mobius.maxSecond, units(205), 2);
  for (const char* picture : {"rectangles-plot.png", "mobius-plot.png", "rectangles-dialog.png", "mobius.png"})
    EXPECT_TRUE(PngImage(out / picture).ok()) << picture;
}

}  // namespace
