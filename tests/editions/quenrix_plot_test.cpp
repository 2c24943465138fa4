// Quenrix's plot file on simulated pages: the mark-frame header from the marks Add Mark Rt draws,
// with and without a job number, any number of marks, the header of a page without marks,
// rounding, the chains' ordering steps, the flattening tolerance and the body's exact
// continuity. Every expected text is worked out by hand in millimetres (40 plotter units to the
// mm), the curve's chords by tests/output/golden_curve_reference.py; each is read back by the
// strict grammar reader in Quenrix's dialect and by hp2xx.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

#include "editions/quenrix/add_mark_rt.h"
#include "editions/quenrix/quenrix_plot_text.h"
#include "tests/output/plot_grammar.h"
#include "tests/editions/quenrix_plot_page.h"
#include "plugin/vgapp_plugin.h"
#include "tests/support/collected_plot_text.h"

namespace {

// Add Mark Rt with the defaults on A4: the frame's corner 5 mm in from the left and top edges,
// the frame 200 mm wide and 287 mm high between the arms' centre lines.
void RightAngleMarks(PlotPage& p) { DrawRightAngleMarks(*p.plugin); }
void JobLayer(PlotPage& p) { p.Layer(u"QR:50000001"); }
// The square from (50, 50) to (70, 70) mm, clockwise from its top-left corner.
void CutSquare(PlotPage& p) { p.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}); }

// The square 45 and 65 mm from the frame's corner.
constexpr const char* kSquareFromFrame = "PU1800,1800;PD1800,2600,2600,2600,2600,1800,1800,1800;";
constexpr const char* kFrameHeader = "PS11880,8400,200,200,8;MD0,0,11480,8000,8;IN;PA;SP1;SP2;";

// Marks measured 9.25 mm square, as the host measures a right-angle mark with the default arms.
constexpr double kMarkSide = 9.25;

struct GoldenCase {
  const char* name;
  std::function<void(QuenrixPage&)> build;
  std::string expected;
  std::set<int> pens;  // selected, as hp2xx lists them
  double heightMm = PlotPage::kHeightMm;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::vector<GoldenCase> GoldenCases() {
  const std::string square = kSquareFromFrame;
  const std::string frame = kFrameHeader;
  return {
      {"the four marks of Add Mark Rt, no job",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         CutSquare(p);
       },
       frame + square + "PU;!PG;", {1, 2}},
      {"the four marks with the job 50000001: code 9, QR size 10 mm, its centre 1 + 5 mm into the frame",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         JobLayer(p);
         CutSquare(p);
       },
       "PS11880,8400,200,200,9,50000001,400,440,440;MD0,0,11480,8000,9;IN;PA;SP1;SP2;" + square + "PU;!PG;",
       {1, 2}},
      {"QR size and distances of their own: 12 mm, 2 mm across and 3 mm down",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         JobLayer(p);
         p.plugin->QR_SIZE = Inches(12);
         p.plugin->QR_DIST_X = Inches(2);
         p.plugin->QR_DIST_Y = Inches(3);
       },
       // Centre: 5 + 3 + 6 = 14 mm down, 5 + 2 + 6 = 13 mm across.
       "PS11880,8400,200,200,9,50000001,480,560,520;MD0,0,11480,8000,9;IN;PA;SP1;SP2;PU;!PG;", {1, 2}},
      {"crease under pen 1 and cut under pen 2 whatever their colours",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.AddLine(u"Crease Layer", {20, 30}, {40, 30}, kGreen);
         p.AddRectangle(u"Cut Layer", {50, 50}, {70, 70}, kRed);
       },
       "PS11880,8400,200,200,8;MD0,0,11480,8000,8;IN;PA;SP1;PU1000,600;PD1000,1400;SP2;" + square + "PU;!PG;",
       {1, 2}},
      {"one mark: the frame is the mark itself",
       [](QuenrixPage& p) {
         p.AddMarkSquares({{10, 10}}, kMarkSide);
         CutSquare(p);
       },
       // Corner 10 - 4.625 + 0.25 = 5.625 mm; the frame 9.25 - 0.5 = 8.75 mm each way.
       "PS11880,8400,225,225,8;MD0,0,350,350,8;IN;PA;SP1;SP2;"
       "PU1775,1775;PD1775,2575,2575,2575,2575,1775,1775,1775;PU;!PG;",
       {1, 2}},
      {"two marks along the top",
       [](QuenrixPage& p) { p.AddMarkSquares({{10, 10}, {200, 10}}, kMarkSide); },
       "PS11880,8400,225,225,8;MD0,0,350,7950,8;IN;PA;SP1;SP2;PU;!PG;", {1, 2}},
      {"three marks: the last one is the lowest",
       [](QuenrixPage& p) { p.AddMarkSquares({{200, 10}, {10, 287}, {10, 10}}, kMarkSide); },
       // From (10, 10) to (10, 287): 277 + 8.75 high, 8.75 wide.
       "PS11880,8400,225,225,8;MD0,0,11430,350,8;IN;PA;SP1;SP2;PU;!PG;", {1, 2}},
      {"five marks with a job: one frame from the first to the last, no strips",
       [](QuenrixPage& p) {
         JobLayer(p);
         p.AddMarkSquares({{10, 10}, {105, 10}, {200, 10}, {10, 287}, {200, 287}}, kMarkSide);
       },
       // QR centre 5.625 + 1 + 5 = 11.625 mm each way.
       "PS11880,8400,225,225,9,50000001,400,465,465;MD0,0,11430,7950,9;IN;PA;SP1;SP2;PU;!PG;", {1, 2}},
      {"six marks in three rows, y before x",
       [](QuenrixPage& p) {
         p.AddMarkSquares({{20, 15}, {190, 15}, {20, 150}, {190, 150}, {20, 280}, {190, 280}}, kMarkSide);
         p.AddLine(u"Cut Layer", {100, 100}, {100, 200});
       },
       // Corner (15.625, 10.625) mm; 265 + 8.75 high, 170 + 8.75 wide.
       "PS11880,8400,425,625,8;MD0,0,10950,7150,8;IN;PA;SP1;SP2;PU3575,3375;PD7575,3375;PU;!PG;", {1, 2}},
      {"marks wider than high, with a job and a QR size of 10.02 mm: the frame's height from the marks' height",
       [](QuenrixPage& p) {
         JobLayer(p);
         p.AddMarkRectangles({{10, 10}, {200, 10}, {10, 287}, {200, 287}}, 9.25, 6.25);
         p.plugin->QR_SIZE = Inches(10.02);
         p.AddLine(u"Cut Layer", {20, 30}, {40, 30});
       },
       // Corner x 10 - 4.625 + 0.25 = 5.625 mm, y 10 - 3.125 + 0.25 = 7.125 mm; QR size 400.8
       // units cut to 400; its centre 7.125 + 1 + 5.01 = 13.135 mm down (525.4) and 11.635 mm
       // across (465.4); the frame 277 + 6.25 - 0.5 = 282.75 mm high and 190 + 9.25 - 0.5 wide.
       "PS11880,8400,285,225,9,50000001,400,525,465;MD0,0,11310,7950,9;IN;PA;SP1;SP2;"
       "PU915,575;PD915,1375;PU;!PG;",
       {1, 2}},
      {"sorting on: the crease lines in rows, each open one turned towards the end before it",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.plugin->AUTO_SORT_ENABLE = true;
         p.AddLine(u"Crease Layer", {20, 50}, {40, 50});
         p.AddLine(u"Crease Layer", {20, 30}, {40, 30});
       },
       // The upper line first; the lower one starts nearer to its end at x 35 mm.
       "PS11880,8400,200,200,8;MD0,0,11480,8000,8;IN;PA;SP1;PU1000,600;PD1000,1400;PU1800,1400;PD1800,600;SP2;"
       "PU;!PG;",
       {1, 2}},
      {"a line, a cubic and a line: chords within 1/2032 inch, as the reference script gives them",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.AddReferenceCurve();
       },
       // tests/output/golden_curve_reference.py 5 5: 23 segments, the nearest chord decision 2 %
       // from the tolerance, the nearest coordinate 0.03 units from a rounding boundary.
       frame + "PU1800,600;PD1800,1000,1774,1019,1751,1040,1731,1063,1713,1087,1697,1113,1684,1140,1673,1168,"
               "1664,1198,1655,1239,1650,1282,1649,1325,1650,1370,1654,1415,1662,1461,1675,1518,1691,1574,"
               "1711,1629,1734,1683,1760,1734,1788,1782,1800,1800,1800,2200;PU;!PG;",
       {1, 2}},
      {"joints nearer than a plotter unit lift the pen: one 0.01 mm apart, one apart in the last bit",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         const hostsim::Point end = p.Host({30, 30});
         const hostsim::Point lastBit{std::nextafter(end.x, 1.0), end.y};
         p.Layer(u"Cut Layer")->Add(hostsim::Shape::FromCurve(hostsim::Curve(
             {hostsim::SubPath::Line(p.Host({20, 30}), end), hostsim::SubPath::Line(lastBit, p.Host({40, 30}))})));
         p.Layer(u"Cut Layer")->Add(hostsim::Shape::FromCurve(hostsim::Curve(
             {hostsim::SubPath::Line(p.Host({20, 50}), p.Host({30, 50})),
              hostsim::SubPath::Line(p.Host({30.01, 50}), p.Host({40, 50}))})));
       },
       // 25.01 mm from the frame's corner is 1000.4 units: the lift goes to the point it left.
       frame + "PU1000,600;PD1000,1000;PU1000,1000;PD1000,1400;PU1800,600;PD1800,1000;PU1800,1000;PD1800,1400;PU;!PG;",
       {1, 2}},
      {"the size is that of the layer's last shape in the host's order",
       [](QuenrixPage& p) {
         p.AddMarkSquares({{200, 287}}, kMarkSide);
         p.AddMarkSquares({{10, 10}}, 5.25);
       },
       // 5.25 mm: corner 10 - 2.625 + 0.25 = 7.625 mm; frame 277 + 4.75 by 190 + 4.75.
       "PS11880,8400,305,305,8;MD0,0,11270,7790,8;IN;PA;SP1;SP2;PU;!PG;", {1, 2}},
      {"rounding next to the frame's corner: -0.3 and -0.7 units give 0, -1.6 gives -1",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         const double unit = 25.4 / 1016;  // mm
         p.AddLine(u"Cut Layer", {5 - 0.3 * unit, 5 - 0.7 * unit}, {5 - 1.6 * unit, 30});
       },
       frame + "PU0,0;PD1000,-1;PU;!PG;", {1, 2}},
      {"a knife offset: each path ends with its own last segment moved on, no turn towards the next",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.plugin->KNIFE_OFFSET_ENABLE = true;  // 0.3 mm: 12 units forward along each line
         p.AddLine(u"Cut Layer", {20, 30}, {40, 30});
         p.AddLine(u"Cut Layer", {20, 50}, {40, 50});
       },
       frame + "PU1000,612;PD1000,1412;PU1800,612;PD1800,1412;PU;!PG;", {1, 2}},
      {"sorting off: reading order and the closed paths' own starts",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.AddRectangle(u"Cut Layer", {100, 100}, {120, 120});
         CutSquare(p);
       },
       frame + "PU3800,3800;PD3800,4600,4600,4600,4600,3800,3800,3800;" + square + "PU;!PG;", {1, 2}},
      {"sorting on: row order, each closed path starting in the middle of its lower edge",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         p.plugin->AUTO_SORT_ENABLE = true;
         p.AddRectangle(u"Cut Layer", {100, 100}, {120, 120});
         CutSquare(p);
       },
       frame + "PU2600,2200;PD2600,1800,1800,1800,1800,2600,2600,2600,2600,2200;"
               "PU4600,4200;PD4600,3800,3800,3800,3800,4600,4600,4600,4600,4200;PU;!PG;",
       {1, 2}},
      {"a cut path inside one plotter unit writes nothing",
       [](QuenrixPage& p) {
         RightAngleMarks(p);
         // 50.31 and 50.32 mm are 2012.4 and 2012.8 units: the same unit both ways.
         p.AddLine(u"Cut Layer", {50.31, 60.31}, {50.32, 60.32});
         p.AddLine(u"Cut Layer", {20, 30}, {40, 30});
       },
       frame + "PU1000,600;PD1000,1400;PU;!PG;", {1, 2}},
      {"no marks: the printable layers with their outline pens, 1, 1, 2",
       [](QuenrixPage& p) {
         const std::u16string first = p.page().layers.front()->name;
         p.AddLine(first, {20, 20}, {40, 20});
         p.AddLine(first, {20, 40}, {40, 40});
         p.AddLine(first, {20, 60}, {40, 60}, kGreen);
         p.AddLine(u"Cut Layer", {1, 1}, {2, 2});
         p.Layer(u"Cut Layer")->printable = false;
       },
       "PS11880,8400,800,800,3;MD0,0,11880,8400,3;IN;PA;SP1;PU0,0;PD0,800;PU800,0;PD800,800;SP2;PU1600,0;PD1600,800;"
       "PU;!PG;",
       {1, 2}},
      {"no marks, sorting on: a closed path on a printable layer starts in the middle of its lower edge",
       [](QuenrixPage& p) {
         p.plugin->AUTO_SORT_ENABLE = true;
         p.AddRectangle(p.page().layers.front()->name, {50, 50}, {70, 70});
       },
       "PS11880,8400,2000,2000,3;MD0,0,11880,8400,3;IN;PA;SP1;PU800,400;PD800,0,0,0,0,800,800,800,800,400;PU;!PG;",
       {1}},
      {"no marks on a page 300.02 mm high: truncated in the PS line, rounded in the MD line",
       [](QuenrixPage& p) { p.AddLine(p.page().layers.front()->name, {20, 20}, {40, 20}); },
       "PS12000,8400,800,800,3;MD0,0,12001,8400,3;IN;PA;SP1;PU0,0;PD0,800;PU;!PG;", {1}, 300.02},
      {"no marks and nothing to cut: the empty corner",
       [](QuenrixPage&) {},
       "PS11880,8400,-2147483648,-2147483648,3;MD0,0,11880,8400,3;IN;PA;PU;!PG;", {}},
      {"an empty mark layer is no mark",
       [](QuenrixPage& p) {
         p.Layer(u"Mark Layer");
         p.AddLine(p.page().layers.front()->name, {20, 20}, {40, 20});
       },
       "PS11880,8400,800,800,3;MD0,0,11880,8400,3;IN;PA;SP1;PU0,0;PD0,800;PU;!PG;", {1}},
  };
}

class QuenrixGoldenPlotText : public testing::TestWithParam<GoldenCase> {};

TEST_P(QuenrixGoldenPlotText, IsWrittenByteForByteAndReadBackByTheGrammarAndHp2xx) {
  const GoldenCase& c = GetParam();
  QuenrixPage page(PlotPage::kWidthMm, c.heightMm);
  c.build(page);
  const std::string text = PlotTextOf(BuildQuenrixPlotText, *page.plugin);
  EXPECT_EQ(text, c.expected);

  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text, plotcheck::Dialect::Quenrix);
  ASSERT_TRUE(reading.file) << reading.error;
  EXPECT_EQ(reading.file->Pages(), 1u);
  EXPECT_EQ(reading.file->SelectedPens(), c.pens);
  // Velmora's reader knows none of the mark-frame codes.
  if (reading.file->md[2] != 3) {
    EXPECT_FALSE(plotcheck::ReadPlotFile(text).file);
  }

  const std::filesystem::path file = page.machine.root() / "q.plt";
  std::ofstream(file, std::ios::binary) << text;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(file.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.ignored, 1) << report.log;  // the MD line, which hp2xx does not know
  EXPECT_EQ(report.pages, 1u) << report.log;
  EXPECT_EQ(report.pens, c.pens) << report.log;
}

INSTANTIATE_TEST_SUITE_P(Pages, QuenrixGoldenPlotText, testing::ValuesIn(GoldenCases()));

TEST(QuenrixPlotText, MeasuresTheMarksAndKeepsTheSizeWithoutThem) {
  QuenrixPage page;
  RightAngleMarks(page);
  page.plugin->markWidth = page.plugin->markHeight = 0;
  PlotTextOf(BuildQuenrixPlotText, *page.plugin);
  EXPECT_NEAR(page.plugin->markWidth * 25.4, 9.25, 1e-9);
  EXPECT_NEAR(page.plugin->markHeight * 25.4, 9.25, 1e-9);

  QuenrixPage empty;
  empty.Layer(u"Mark Layer");
  empty.plugin->markWidth = 1;
  empty.plugin->markHeight = 2;
  PlotTextOf(BuildQuenrixPlotText, *empty.plugin);
  EXPECT_EQ(empty.plugin->markWidth, 1);
  EXPECT_EQ(empty.plugin->markHeight, 2);
}

TEST(QuenrixPlotText, ThePsLineStaysWhateverTheHeaderSwitch) {
  QuenrixPage page;
  RightAngleMarks(page);
  page.plugin->PS_HEADER = false;
  EXPECT_EQ(PlotTextOf(BuildQuenrixPlotText, *page.plugin).rfind("PS11880,8400,200,200,8;", 0), 0u);
}

TEST(QuenrixPlotText, PrintableLayersInPageOrderWhateverTheSortAndTheLastLayerStaysActive) {
  for (bool sort : {false, true}) {
    SCOPED_TRACE(sort ? "sorting on" : "sorting off");
    QuenrixPage page;
    page.page().layers.front()->printable = false;
    page.AddLine(u"A", {20, 200}, {40, 200});  // lower on the page, but on the first layer
    page.AddLine(u"B", {20, 20}, {40, 20});
    page.Layer(u"Last");
    page.page().activeLayer = page.page().layers.front();
    page.plugin->AUTO_SORT_ENABLE = sort;
    EXPECT_EQ(PlotTextOf(BuildQuenrixPlotText, *page.plugin),
              "PS11880,8400,800,800,3;MD0,0,11880,8400,3;IN;PA;SP1;PU7200,0;PD7200,800;PU0,0;PD0,800;PU;!PG;");
    EXPECT_EQ(page.page().activeLayer->name, u"Last");
  }
}

TEST(QuenrixPlotText, CreaseAndCutAreReadAlsoWhenThePrintableLayersArePlotted) {
  QuenrixPage page;
  auto crease = page.AddRectangle(u"Crease Layer", {80, 80}, {90, 90});
  auto cut = page.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
  page.Layer(u"Crease Layer")->printable = false;
  page.Layer(u"Cut Layer")->printable = false;
  PlotTextOf(BuildQuenrixPlotText, *page.plugin);
  EXPECT_EQ(crease->kind, hostsim::ShapeKind::Curve);
  EXPECT_EQ(cut->kind, hostsim::ShapeKind::Curve);
}

TEST(QuenrixPlotText, AHostFailureRaisesAndGivesNoText) {
  for (const char* operation : {"HostLayer.GetName", "HostShape.GetSizeWidth", "HostShape.GetSizeHeight",
                                "HostPage.GetSize", "HostShapes.GetCount"}) {
    SCOPED_TRACE(operation);
    QuenrixPage page;
    RightAngleMarks(page);
    JobLayer(page);
    CutSquare(page);
    page.app->calls.FailCall(operation, 1, E_FAIL);
    EXPECT_THROW(PlotTextOf(BuildQuenrixPlotText, *page.plugin), _com_error);
  }
}

}  // namespace
