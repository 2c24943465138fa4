// `hostsim` driving the Vavez Ivavazu as a user would, and drawing it in English and Chinese.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_run.h"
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

// A plot file's straight runs as segments between plotter points (y before x, as written).
struct PlotPoint {
  long y, x;
  friend auto operator<=>(const PlotPoint&, const PlotPoint&) = default;
};
struct PlotPaths {
  std::vector<std::vector<std::pair<PlotPoint, PlotPoint>>> paths;  // one per pen-up move
};
PlotPaths ReadPlotPaths(const std::string& plot) {
  PlotPaths read;
  PlotPoint at{};
  std::size_t start = 0;
  while (start < plot.size()) {
    const std::size_t end = plot.find(';', start);
    const std::string command = plot.substr(start, end - start);
    start = end == std::string::npos ? plot.size() : end + 1;
    const bool up = command.starts_with("PU"), down = command.starts_with("PD");
    if ((!up && !down) || command.size() == 2) continue;
    std::vector<long> numbers;
    std::size_t k = 2;
    while (k < command.size()) {
      std::size_t used = 0;
      numbers.push_back(std::stol(command.substr(k), &used));
      k += used + 1;
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
      const PlotPoint p{numbers[i], numbers[i + 1]};
      if (up) {
        read.paths.emplace_back();
      } else {
        EXPECT_FALSE(read.paths.empty()) << "a cut before any move";
        if (!read.paths.empty()) read.paths.back().push_back({at, p});
      }
      at = p;
    }
  }
  return read;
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
  auto length = [](const std::pair<PlotPoint, PlotPoint>& s) {
    return std::abs(s.second.x - s.first.x) + std::abs(s.second.y - s.first.y);
  };
  // 3 columns of 50 mm, 4 rows of 20 mm: 4 vertical lines of 80 + 4 mm with connectors of 50 mm,
  // then 5 horizontal lines of 150 + 4 mm with connectors of 20 mm.
  const PlotPaths table = ReadPlotPaths(plotOf("table"));
  ASSERT_EQ(table.paths.size(), 2u);
  ASSERT_EQ(table.paths[0].size(), 7u);
  ASSERT_EQ(table.paths[1].size(), 9u);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(length(table.paths[0][k]), k % 2 == 0 ? 84 * 40 : 50 * 40) << k;
  for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(length(table.paths[1][k]), k % 2 == 0 ? 154 * 40 : 20 * 40) << k;
  // 4 x 3 boxes of 40 x 25 mm: 4 rows of 4 horizontal edges and 3 rows of 5 vertical ones.
  const PlotPaths grid = ReadPlotPaths(plotOf("split"));
  std::set<std::pair<PlotPoint, PlotPoint>> edges;
  for (const auto& path : grid.paths)
    for (const auto& s : path) {
      EXPECT_TRUE(s.first.x == s.second.x || s.first.y == s.second.y);
      EXPECT_EQ(length(s), s.first.y == s.second.y ? 40 * 40 : 25 * 40);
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

// The pen-down runs of a plot file and the extent of their "first,second" pairs.
PlotExtent ReadPlot(const std::string& text) {
  PlotExtent e;
  for (std::size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 2)) {
    ++e.paths;
    const std::size_t end = text.find(';', at);
    std::stringstream run(text.substr(at + 2, end - at - 2));
    double first = 0, second = 0;
    char comma = 0;
    while (run >> first >> comma >> second) {
      e.minFirst = std::min(e.minFirst, first);
      e.maxFirst = std::max(e.maxFirst, first);
      e.minSecond = std::min(e.minSecond, second);
      e.maxSecond = std::max(e.maxSecond, second);
      run >> comma;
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
