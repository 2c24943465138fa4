// The plot file end to end on simulated pages: golden texts for every form that the number of
// marks selects, each also read back by the strict grammar reader and by hp2xx.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>

#include "editions/velmora/velmora_plot_text.h"
#include "plot_grammar.h"
#include "plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "tests/support/collected_plot_text.h"

namespace {

// Mark centres in mm from the left and top edges. With the first mark at (10, 10) the MD frame is
// the distance to the last mark times 40, so four marks give 277 × 40 = 11080 down and 190 × 40 =
// 7600 across. Two marks have no lower row, and the frame's height is the page's 11880.
const std::vector<Mm> kTwoMarks{{10, 10}, {200, 10}};
const std::vector<Mm> kFourMarks{{10, 10}, {200, 10}, {10, 287}, {200, 287}};
// Rows at 10, 150 and 287 mm make two strips, 140 and 137 mm deep: the 5600 and 5480 in the
// six-mark text.
const std::vector<Mm> kSixMarks{{10, 10}, {200, 10}, {10, 150}, {200, 150}, {10, 287}, {200, 287}};
// Rows at 10, 100, 200 and 287 mm make strips 90, 100 and 87 mm deep: 3600, 4000 and 3480 units.
const std::vector<Mm> kEightMarks{{10, 10},  {200, 10},  {10, 100}, {200, 100},
                                  {10, 200}, {200, 200}, {10, 287}, {200, 287}};

// The worked square: corners 50 and 70 mm from the left and top edges, clockwise from its
// top-left corner; 40 and 60 mm from the first mark.
constexpr const char* kSquareRun = "PU1600,1600;PD1600,2400,2400,2400,2400,1600,1600,1600;";

// Measured from a first mark at (10, 10), this square gives kSquareRun.
void CutSquare(PlotPage& p) { p.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}); }
// Adds a crease layer with no shapes. The worked text still selects pen 1 before pen 2.
void EmptyCrease(PlotPage& p) { p.Layer(u"Crease Layer"); }
// The layer's name carries the job number 50000001. It turns codes 6 and 4 into 7 and 5 and adds
// the QR fields to PS.
void JobLayer(PlotPage& p) { p.Layer(u"QR:50000001"); }

struct GoldenCase {
  const char* name;
  std::function<void(PlotPage&)> build;
  std::string expected;
  std::size_t pages;     // as hp2xx counts them
  std::set<int> pens;    // selected, as hp2xx lists them
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::vector<GoldenCase> GoldenCases() {
  const std::string square = kSquareRun;
  return {
      {"worked example",
       [](PlotPage& p) {
         // The PS fields after the page size are the first mark's top and left, 400 and 400, then
         // the code and the diameter.
         p.AddMarks(kFourMarks);
         EmptyCrease(p);
         CutSquare(p);
       },
       "PS11880,8400,400,400,4,200;MD0,0,11080,7600,4;IN;PA;SP1;SP2;" + square + "PU;!PG;", 1, {1, 2}},
      {"PS header off",
       [](PlotPage& p) {
         // Only the PS line goes; the MD frame and the runs stay the same.
         p.plugin->PS_HEADER = false;
         p.AddMarks(kFourMarks);
         CutSquare(p);
       },
       "MD0,0,11080,7600,4;IN;PA;SP1;SP2;" + square + "PU;!PG;", 1, {1, 2}},
      {"two marks: the page height and code 6",
       [](PlotPage& p) {
         p.AddMarks(kTwoMarks);
         CutSquare(p);
       },
       "PS11880,8400,400,400,6,200;MD0,0,11880,7600,6;IN;PA;SP1;SP2;" + square + "PU;!PG;", 1, {1, 2}},
      {"two marks with a job number: code 7 and the QR fields",
       [](PlotPage& p) {
         // Default QR fields: size 400 (10 mm), centre y 400 at the mark, centre x 10 + 2.5 + 0.5
         // + 5 = 18 mm, which is 720.
         JobLayer(p);
         p.AddMarks(kTwoMarks);
         CutSquare(p);
       },
       "PS11880,8400,400,400,7,200,50000001,400,400,720;MD0,0,11880,7600,7;IN;PA;SP1;SP2;" + square + "PU;!PG;",
       1, {1, 2}},
      {"four marks with a job number; crease before cut whatever the colours",
       [](PlotPage& p) {
         p.AddMarks(kFourMarks);
         CutSquare(p);
         // Coordinates are written y first: this line runs 20 mm below the mark, from 10 to 30 mm
         // across, so it is PU800,400;PD800,1200.
         p.AddLine(u"Crease Layer", {20, 30}, {40, 30}, kGreen);
         JobLayer(p);
         // Size 12 mm gives 480. The centre is 10 + 2 = 12 mm down (480) and 10 + 2.5 + 1 + 6 =
         // 19.5 mm across (780).
         p.plugin->QR_SIZE = Inches(12);
         p.plugin->QR_DIST_X = Inches(1);
         p.plugin->QR_DIST_Y = Inches(2);
       },
       // QR centre: 2 mm below the first mark's centre, 2.5 + 1 + 6 mm right of it.
       "PS11880,8400,400,400,5,200,50000001,480,480,780;MD0,0,11080,7600,5;IN;PA;SP1;PU800,400;PD800,1200;SP2;" +
           square + "PU;!PG;",
       1, {1, 2}},
      {"six marks: two strips with overcut",
       [](PlotPage& p) {
         // The line at x = 100 crosses the row at 150 mm. Strip 0 cuts it from 130 to 141 mm (5200
         // to 5640), 1 mm past its row. Strip 1 cuts it from −1 to 10 mm.
         p.plugin->PAGE_SEG_OVERCUT = Inches(1);
         p.AddMarks(kSixMarks);
         CutSquare(p);
         p.AddLine(u"Cut Layer", {100, 140}, {100, 160});
       },
       "PS11880,8400,400,400,4,200;MD0,0,11080,7600,4,2;"
       "MD0,0,5600,7600,0;IN;PA;SP1;SP2;" + square + "PU5200,3600;PD5640,3600;PU5600,0;PG;"
       // 1 mm above the origin: -40 units, and + 0.5 cut towards zero gives -39.
       "MD0,0,5480,7600,1;IN;PA;SP1;SP2;PU-39,3600;PD400,3600;PU5480,0;PG;"
       "PU;!PG;",
       3, {1, 2}},
      {"eight marks with a job number: three strips, a crease line through all of them",
       [](PlotPage& p) {
         // The crease line from 50 to 250 mm falls in all three strips: 40 to 90, 0 to 100 and 0
         // to 50 mm from each strip's row. The empty cut layer still gives SP2 in every strip.
         JobLayer(p);
         p.AddMarks(kEightMarks);
         p.AddLine(u"Crease Layer", {100, 50}, {100, 250});
         p.Layer(u"Cut Layer");
       },
       "PS11880,8400,400,400,5,200,50000001,400,400,720;MD0,0,11080,7600,5,3;"
       "MD0,0,3600,7600,0;IN;PA;SP1;PU1600,3600;PD3600,3600;SP2;PU3600,0;PG;"
       "MD0,0,4000,7600,1;IN;PA;SP1;PU0,3600;PD4000,3600;SP2;PU4000,0;PG;"
       "MD0,0,3480,7600,2;IN;PA;SP1;PU0,3600;PD2000,3600;SP2;PU3480,0;PG;"
       "PU;!PG;",
       4, {1, 2}},
      {"no marks: the printable layers with their outline pens",
       [](PlotPage& p) {
         // Without marks, the origin is the top-left of the printable paths, (20, 20) mm, so PS
         // holds 800, 800. The green outline draws on pen 2, the red one on pen 3 and the default
         // one on pen 1.
         auto first = p.page().layers.front();
         p.AddRectangle(first->name, {20, 20}, {40, 30}, kGreen);
         p.AddLine(first->name, {30, 50}, {60, 50}, kRed);
         p.AddLine(first->name, {100, 100}, {110, 100});
         // The hidden layer's shape is left out and does not pull the origin to (5, 5).
         p.AddLine(u"Hidden", {5, 5}, {6, 6});
         p.Layer(u"Hidden")->printable = false;
         p.AddLine(u"Cut Layer", {1, 1}, {2, 2});
         p.Layer(u"Cut Layer")->printable = false;
       },
       "PS11880,8400,800,800,3;MD0,0,11880,8400,3;IN;PA;"
       "SP2;PU0,0;PD0,800,400,800,400,0,0,0;SP3;PU1200,400;PD1200,1600;SP1;PU3200,3200;PD3200,3600;PU;!PG;",
       1, {1, 2, 3}},
      {"no marks and nothing printable: the empty corner",
       [](PlotPage& p) {
         // With no printable path the origin fields hold the lowest 32-bit value, and no pen is
         // selected.
         p.page().layers.front()->printable = false;
         p.AddLine(u"Cut Layer", {1, 1}, {2, 2});
         p.Layer(u"Cut Layer")->printable = false;
       },
       "PS11880,8400,-2147483648,-2147483648,3;MD0,0,11880,8400,3;IN;PA;PU;!PG;", 1, {}},
      {"a dashed cut line: gaps inside one path",
       [](PlotPage& p) {
         p.AddMarks(kFourMarks);
         auto line = p.AddLine(u"Cut Layer", {50, 50}, {70, 50});
         // With a 1 mm width the pattern gives 5 mm dashes (200 units) and 3 mm gaps (120). The
         // third dash stops at the line's end after 4 mm.
         line->outline.width = Inches(1);
         line->outline.dashes = {{5, 3}};
       },
       "PS11880,8400,400,400,4,200;MD0,0,11080,7600,4;IN;PA;SP1;SP2;"
       "PU1600,1600;PD1600,1800;PU1600,1920;PD1600,2120;PU1600,2240;PD1600,2400;PU;!PG;",
       1, {1, 2}},
      {"negative coordinates next to the origin",
       [](PlotPage& p) {
         p.AddMarks(kFourMarks);
         // The start lies 3.7 units left of and 0.3 above the mark. Adding 0.5 and cutting towards
         // zero gives x −3 and y 0.
         const double unit = 25.4 / 1016;  // mm
         p.AddLine(u"Cut Layer", {10 - 3.7 * unit, 10 - 0.3 * unit}, {30, 10 - 0.3 * unit});
       },
       "PS11880,8400,400,400,4,200;MD0,0,11080,7600,4;IN;PA;SP1;SP2;PU0,-3;PD0,800;PU;!PG;", 1, {1, 2}},
  };
}

class GoldenPlotText : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPlotText, IsWrittenByteForByteAndReadBackByTheGrammarAndHp2xx) {
  const GoldenCase& c = GetParam();
  PlotPage page;
  c.build(page);
  // The text is written to a file under the simulated machine's root because hp2xx reads files.
  const std::string text = PlotTextOf(BuildPlotText, *page.plugin);
  EXPECT_EQ(text, c.expected);

  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  ASSERT_TRUE(reading.file) << reading.error;
  EXPECT_EQ(reading.file->Pages(), c.pages);
  EXPECT_EQ(reading.file->SelectedPens(), c.pens);

  const std::filesystem::path file = page.machine.root() / "golden.plt";
  std::ofstream(file, std::ios::binary) << text;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(file.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  // MD is the one command of the dialect that hp2xx does not know.
  const long mdLines = reading.file->strips ? static_cast<long>(reading.file->blocks.size()) + 1 : 1;
  EXPECT_EQ(report.ignored, mdLines) << report.log;
  EXPECT_EQ(report.pages, c.pages) << report.log;
  EXPECT_EQ(report.pens, c.pens) << report.log;
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPlotText, testing::ValuesIn(GoldenCases()));

TEST(PlotText, AnOddNumberOfMarksGivesTheEmptyTextButStillPreparesCreaseAndCut) {
  // Even counts pick a form; each odd count here gives the empty text.
  for (std::size_t marks : {1u, 3u, 5u, 7u}) {
    SCOPED_TRACE(marks);
    PlotPage page;
    std::vector<Mm> centres;
    for (std::size_t i = 0; i < marks; ++i) centres.push_back({10.0 + 20.0 * static_cast<double>(i), 10});
    page.AddMarks(centres);
    auto square = page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
    auto crease = page.AddRectangle(u"Crease Layer", {80, 80}, {90, 90});
    // A value of 1 cannot come from a page read. If it survives, the size was not refreshed.
    page.plugin->pageWidth = 1;
    EXPECT_EQ(PlotTextOf(BuildPlotText, *page.plugin), "");
    // Both shapes have become curves even though no text came out.
    EXPECT_EQ(square->kind, hostsim::ShapeKind::Curve);
    EXPECT_EQ(crease->kind, hostsim::ShapeKind::Curve);
    EXPECT_EQ(page.plugin->pageWidth, 1);  // the page size is not read for an empty text
  }
}

TEST(PlotText, LayerWalkLeavesTheLastLayerActiveAndRefreshesThePageSize) {
  PlotPage page;
  page.AddLine(u"Layer 1", {10, 10}, {20, 10});
  page.Layer(u"Second");
  page.Layer(u"Third");
  // The first layer is made active so that the check below shows the walk moved it to the last
  // one.
  page.page().activeLayer = page.page().layers.front();
  // Zero sizes must come back as A4's 210 by 297 mm, read from the page during the walk.
  page.plugin->pageWidth = page.plugin->pageHeight = 0;
  PlotTextOf(BuildPlotText, *page.plugin);
  EXPECT_EQ(page.page().activeLayer->name, u"Third");
  EXPECT_DOUBLE_EQ(page.plugin->pageWidth, Inches(210));
  EXPECT_DOUBLE_EQ(page.plugin->pageHeight, Inches(297));
}

TEST(PlotText, ToolOffsetsWorkOnCutPathsOnly) {
  PlotPage page;
  page.AddMarks(kFourMarks);
  page.AddRectangle(u"Crease Layer", {50, 50}, {70, 70});
  page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
  page.plugin->KNIFE_OFFSET_ENABLE = true;
  page.plugin->CLOSE_OFFSET_ENABLE = true;
  const std::string text = PlotTextOf(BuildPlotText, *page.plugin);
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  ASSERT_TRUE(reading.file) << reading.error;
  const auto& runs = reading.file->blocks.at(0).runs;
  ASSERT_EQ(runs.size(), 2u);
  // The crease square as drawn; the cut square moved by the knife, with corner arcs and an
  // overcut past its start.
  EXPECT_EQ(runs[0].pen, 1);
  EXPECT_EQ(runs[0].points.size(), 4u);
  EXPECT_EQ(runs[1].pen, 2);
  // Arcs at the four corners plus the overcut give the cut run many more points than the crease
  // run's four.
  EXPECT_GT(runs[1].points.size(), 4u + 3 * 5);
  EXPECT_NE(runs[1].start, runs[0].start);
}

TEST(PlotText, HostFailureRaisesAndGivesNoText) {
  PlotPage page;
  page.AddMarks(kFourMarks);
  CutSquare(page);
  for (const char* operation : {"HostLayer.GetName", "HostPage.GetSize", "HostShapes.GetCount"}) {
    SCOPED_TRACE(operation);
    // Failures are cleared first so that each pass fails only the one operation named.
    page.app->calls.ClearFailures();
    page.app->calls.FailCall(operation, 1, E_FAIL);
    EXPECT_THROW(PlotTextOf(BuildPlotText, *page.plugin), _com_error);
  }
}

}  // namespace
