// Where the two editions' path chains differ, side by side through the one shared chain: the
// nesting step of the cut layer, the swivel arc between cut paths, the pen-down continuity,
// the accepted flattening steps and the step of the printable-layer walk. Then the sample sheet
// through Add Mark Rt and Quenrix's plot file: how often exact continuity lifts the pen at a
// joint that only differs in the last bits.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>

#include "editions/quenrix/add_mark_rt.h"
#include "editions/quenrix/quenrix_edition.h"
#include "editions/quenrix/quenrix_plot_text.h"
#include "hostsim/document_json.h"
#include "output/layer_path_reader.h"
#include "output/path_measures.h"
#include "editions/velmora/velmora_plot_text.h"
#include "plugin/settings_file.h"
#include "tests/output/plot_grammar.h"
#include "tests/output/plot_page.h"
#include "tests/support/collected_plot_text.h"
#include "tests/support/file_contents.h"

namespace {

// What each edition's chain does, as its description of the chain says.
struct EditionChainCase {
  const char* name;
  const EditionDescription& (*edition)();
  const PlotFileFormat* format;
  bool innerCutPathsFirst;
  bool turnsTowardsTheNextPath;
  bool lastBitJointContinues;
  FlattenStepRange accepted;
  bool printableLayersAtTheCreaseStep;
};

void PrintTo(const EditionChainCase& c, std::ostream* out) { *out << c.name; }

const EditionChainCase kEditions[] = {
    {"Velmora", VelmoraEdition, &kVelmoraPlotFile, true, true, true, {0.005, 0.05}, false},
    {"Quenrix", QuenrixEdition, &kQuenrixPlotFile, false, false, false, {0.01, 0.1}, true},
};

class EditionChain : public testing::TestWithParam<EditionChainCase> {};

TEST_P(EditionChain, OrdersTheCutLayerWithOrWithoutTheNestingStep) {
  const EditionChainCase& c = GetParam();
  PlotPage page(c.edition());
  page.AddRectangle(u"Cut Layer", {40, 100}, {80, 140});  // the outer square, read first
  page.AddRectangle(u"Cut Layer", {50, 110}, {60, 120});  // inside it
  const PlotChains& chains = c.format->chains;
  const CutPathList paths = ReadChainPaths(page.plugin->application, "Cut Layer", chains.cut, chains, true);
  ASSERT_EQ(paths.size(), 2u);
  // The inner square's corner lies at 50 mm.
  EXPECT_EQ(std::lround(PathMinCorner(paths[0]).x * 25.4) == 50, c.innerCutPathsFirst);
}

TEST_P(EditionChain, TurnsTheKnifeTowardsTheNextPathOrNot) {
  const EditionChainCase& c = GetParam();
  LineSegment first{};
  first.x2 = 1;
  LineSegment second{};  // at a right angle to the first
  second.x1 = second.x2 = 2;
  second.y1 = 0.5;
  second.y2 = 1.5;
  const CutPathList tool = ApplyToolOffsets({{first}, {second}}, Inches(0.3), 0, c.format->swivel);
  ASSERT_EQ(tool.size(), 2u);
  // Without the arc the first path is its one segment moved on by the knife.
  EXPECT_EQ(tool[0].size() > 1, c.turnsTowardsTheNextPath);
  EXPECT_DOUBLE_EQ(tool[0].front().x2, 1 + Inches(0.3));
  EXPECT_EQ(tool[1].size(), 1u);
}

TEST_P(EditionChain, ContinuesARunAtAJointThatDiffersInTheLastBitOrLiftsThePen) {
  const EditionChainCase& c = GetParam();
  const double end = 3.1496062992125986;  // 80 mm
  EXPECT_TRUE(c.format->sameCoordinate(end, end));
  EXPECT_EQ(c.format->sameCoordinate(end, std::nextafter(end, 4.0)), c.lastBitJointContinues);
  EXPECT_EQ(c.format->sameCoordinate(end, std::nextafter(end, 3.0)), c.lastBitJointContinues);
  EXPECT_FALSE(c.format->sameCoordinate(end, end * (1 + 1e-9)));
  EXPECT_FALSE(c.format->sameCoordinate(0.0, std::numeric_limits<double>::denorm_min()));
}

TEST_P(EditionChain, AcceptsItsOwnRangeOfFlatteningSteps) {
  const EditionChainCase& c = GetParam();
  PlotPage page(c.edition());
  page.Layer(u"Cut Layer")->Add(hostsim::Shape::Ellipse(page.Host({100, 100}), Inches(20), Inches(10), 0, 360));
  const struct {
    double step;
    bool flattened;
  } steps[] = {
      {c.accepted.lowest, true},           {c.accepted.highest, true},
      {c.accepted.lowest * 0.99, false},   {c.accepted.highest * 1.001, false},
      {0.0125, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    const CutPathList paths =
        ReadLayerPaths(page.plugin->application, "Cut Layer", s.step, c.format->chains.tolerance, c.format->chains.accepted);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(!paths[0].empty(), s.flattened);
  }
}

TEST_P(EditionChain, WalksThePrintableLayersWithItsOwnStep) {
  const EditionChainCase& c = GetParam();
  PlotPage page(c.edition());
  // The same ellipse on the printable first layer and on the (unprinted) crease layer.
  page.page().layers.front()->Add(hostsim::Shape::Ellipse(page.Host({100, 100}), Inches(60), Inches(20), 0, 360));
  page.Layer(u"Crease Layer")->Add(hostsim::Shape::Ellipse(page.Host({100, 100}), Inches(60), Inches(20), 0, 360));
  page.Layer(u"Crease Layer")->printable = false;
  const PlotChains& chains = c.format->chains;
  const CutPathList printable = ReadPrintableLayerPaths(page.plugin->application, chains, false);
  const CutPathList crease = ReadChainPaths(page.plugin->application, "Crease Layer", chains.crease, chains, false);
  ASSERT_EQ(printable.size(), 1u);
  ASSERT_EQ(crease.size(), 1u);
  EXPECT_EQ(printable == crease, c.printableLayersAtTheCreaseStep)
      << printable[0].size() << " chords against " << crease[0].size();
}

INSTANTIATE_TEST_SUITE_P(BothEditions, EditionChain, testing::ValuesIn(kEditions),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(QuenrixSampleSheet, ExactContinuityLiftsThePenOnlyWhereAJointDiffersInItsLastBits) {
  const std::string sheet = ReadBytes(std::filesystem::path(TAVRO_TEST_SOURCE_DIR) / "examples" / "sticker-sheet.json");
  ASSERT_FALSE(sheet.empty());
  const struct {
    const char* name;
    const char* settings;
  } runs[] = {
      {"the defaults", ""},
      {"sorted, with the knife and close offsets", "AUTO_SORT_ENABLE=1\nKNIFE_OFFSET_ENABLE=1\nCLOSE_OFFSET_ENABLE=1\n"},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    MachineRoot machine;
    std::ofstream(machine.Native(u"C:\\Users\\Public\\Documents\\Quenrix.ini"), std::ios::binary)
        << "[Quenrix]\n" << run.settings;
    auto app = hostsim::Application::Create();
    hostsim::ReadDocumentJson(*app, sheet);
    app->AddCommandBar(u"Tavro Rt");
    PluginHandle plugin(QuenrixEdition());
    plugin->application = hostsim::MakeApplicationHandle(app);
    LoadSettings(*plugin);
    OnAddMarkRt(*plugin);
    const std::string text = PlotTextOf(BuildQuenrixPlotText, *plugin);

    const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text, plotcheck::Dialect::Quenrix);
    ASSERT_TRUE(reading.file) << reading.error;
    EXPECT_EQ(reading.file->ps->at(4), "8");
    const std::filesystem::path file = machine.root() / "s.plt";
    std::ofstream(file, std::ios::binary) << text;
    const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(file.string());
    EXPECT_EQ(report.exitCode, 0) << report.log;
    EXPECT_EQ(report.unexpected, 0) << report.log;

    // The sheet's paths as the chain reads them (their shapes are curves by now): every joint
    // meets to a relative 1e-12, so each path would be one pen-down run under a relative test.
    const CreaseAndCut paths = ReadCreaseAndCut(*plugin, kQuenrixPlotFile);
    plugin->application = nullptr;
    std::size_t drawn = 0;
    std::size_t joints = 0;
    for (const CutPathList* list : {&paths.crease, &paths.cut}) {
      for (const CutPath& path : *list) {
        if (!path.empty()) ++drawn;
        for (std::size_t i = 1; i < path.size(); ++i) {
          ++joints;
          EXPECT_TRUE(NearlyEqual(path[i - 1].x2, path[i].x1) && NearlyEqual(path[i - 1].y2, path[i].y1));
        }
      }
    }
    ASSERT_GT(drawn, 8u);

    // A lift at a joint shows as a run that starts at the rounded point where the run before it
    // ended; a new path never starts where the previous one ended on this sheet.
    const plotcheck::PlotBlock& body = reading.file->blocks.at(0);
    std::size_t lifts = 0;
    std::size_t points = 0;
    for (std::size_t i = 0; i < body.runs.size(); ++i) {
      points += body.runs[i].points.size();
      if (i > 0 && body.runs[i].start == body.runs[i - 1].points.back()) ++lifts;
    }
    EXPECT_EQ(body.runs.size(), drawn + lifts);
    std::cout << "sample sheet, " << run.name << ": " << drawn << " paths, " << joints << " joints read, " << points
              << " pen-down points, " << lifts << " pen lifts at joints that differ in the last bits\n";
  }
}

}  // namespace
