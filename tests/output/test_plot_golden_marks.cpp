// Golden plot texts on pages whose marks Add Mark Circle placed: the row sort, the nesting
// order and the start points of closed paths, the close offset's overcut and corner arcs, the
// knife offset, strips between the rows of the segmented layout with a knife, a curve cut into
// chords, and the header's QR centre and mark diameter. Every expected text is worked out by hand
// below, in millimetres from the first mark (40 units to the mm); the curve's chords come from
// golden_curve_reference.py beside this file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "editions/velmora/velmora_plot_text.h"
#include "plot_grammar.h"
#include "plot_page.h"
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"
#include "tests/support/collected_plot_text.h"

namespace {

// Four-point marks on A4 with the default 9 mm blanks: the first at (9, 9) mm from the left and
// top edges, the last at (201, 288); 5 mm diameter.
constexpr const char* kFourMarkHeader = "PS11880,8400,360,360,4,200;MD0,0,11160,7680,4;IN;PA;SP1;SP2;";

void AddMarkCircle(PlotPage& p) {
  p.app->AddCommandBar(u"Tavro Standard");
  OnAddMarkCircle(*p.plugin);
}

struct GoldenCase {
  const char* name;
  std::function<void(PlotPage&)> build;
  std::string expected;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

std::vector<GoldenCase> Cases() {
  const std::string header = kFourMarkHeader;
  return {
      {"row sort: one row left to right, each square starting in the middle of its lower edge",
       [](PlotPage& p) {
         AddMarkCircle(p);
         p.plugin->AUTO_SORT_ENABLE = true;
         p.AddRectangle(u"Cut Layer", {100, 50}, {120, 70});  // A, listed first
         p.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});    // B, left of A in the same row
       },
       // B: from (60, 70) round by its lower-left, upper-left, upper-right and lower-right
       // corners back to (60, 70); then A the same way from (110, 70).
       header + "PU2440,2040;PD2440,1640,1640,1640,1640,2440,2440,2440,2440,2040;" +
           "PU2440,4040;PD2440,3640,1640,3640,1640,4440,2440,4440,2440,4040;PU;!PG;"},
      {"nesting: the inner square before the outer one",
       [](PlotPage& p) {
         AddMarkCircle(p);
         p.plugin->AUTO_SORT_ENABLE = true;
         p.AddRectangle(u"Cut Layer", {40, 100}, {80, 140});  // D, the outer one, listed first
         p.AddRectangle(u"Cut Layer", {50, 110}, {60, 120});  // E inside it
       },
       header + "PU4440,1840;PD4440,1640,4040,1640,4040,2040,4440,2040,4440,1840;" +
           "PU5240,2040;PD5240,1240,3640,1240,3640,2840,5240,2840,5240,2040;PU;!PG;"},
      {"close offset: 5 mm along the first edge again, zero-radius arcs at every corner",
       [](PlotPage& p) {
         AddMarkCircle(p);
         p.plugin->CLOSE_OFFSET_ENABLE = true;
         p.plugin->CLOSE_OFFSET = Inches(5);
         p.AddRectangle(u"Cut Layer", {50, 50}, {70, 70});
       },
       // Clockwise on the page every corner turns by 270 degrees: four arc segments, all at the
       // corner point since the knife offset is 0. The overcut ends at (55, 50).
       header + "PU1640,1640;PD1640,2440,1640,2440,1640,2440,1640,2440,1640,2440," +
           "2440,2440,2440,2440,2440,2440,2440,2440,2440,2440," +
           "2440,1640,2440,1640,2440,1640,2440,1640,2440,1640," +
           "1640,1640,1640,1640,1640,1640,1640,1640,1640,1640,1640,1840;PU;!PG;"},
      {"knife offset: a straight cut moved forwards by 0.3 mm",
       [](PlotPage& p) {
         AddMarkCircle(p);
         p.plugin->KNIFE_OFFSET_ENABLE = true;
         p.plugin->KNIFE_OFFSET = Inches(0.3);
         p.AddLine(u"Cut Layer", {30, 50}, {130, 50});
       },
       // From (21, 41) to (121, 41) mm from the mark, 12 units further along x.
       header + "PU1640,852;PD1640,4852;PU;!PG;"},
      {"segmented marks: strips between the rows, each piece moved by the knife",
       [](PlotPage& p) {
         p.plugin->PAGE_SEG_ENABLE = true;
         p.plugin->PAGE_SEG_LEN = Inches(100);
         AddMarkCircle(p);  // rows at 9, 109 and 209 mm from the top, the bottom row at 288
         p.plugin->KNIFE_OFFSET_ENABLE = true;
         p.plugin->KNIFE_OFFSET = Inches(0.3);
         p.AddLine(u"Cut Layer", {100, 50}, {100, 150});
       },
       // Strip 0 (from the top of the paths to the row at 109) holds 50 to 109 mm, strip 1 the
       // rest down to 150, strip 2 nothing; each piece measured from its strip's left mark at
       // the top and moved 0.3 mm downwards. The strips' MD lines: to the right mark of the row
       // below, 100, 100 and 79 mm down and 192 mm across.
       "PS11880,8400,360,360,4,200;MD0,0,11160,7680,4,3;"
       "MD0,0,4000,7680,0;IN;PA;SP1;SP2;PU1652,3640;PD4012,3640;PU4000,0;PG;"
       "MD0,0,4000,7680,1;IN;PA;SP1;SP2;PU12,3640;PD1652,3640;PU4000,0;PG;"
       "MD0,0,3160,7680,2;IN;PA;SP1;SP2;PU3160,0;PG;"
       "PU;!PG;"},
      {"a job number on a page whose left blank differs from its top one: the QR centre's y is the mark's",
       [](PlotPage& p) {
         p.plugin->LEFT_BLANK = Inches(15);
         AddMarkCircle(p);  // the first mark 15 mm from the left and 9 from the top, the last at (201, 288)
         p.Layer(u"QR:50000001");
       },
       // The QR centre: 9 + 0 mm down, 2.5 + 15 + 0.5 + 5 = 23 mm across; the frame 279 mm high
       // and 186 mm wide.
       "PS11880,8400,360,600,5,200,50000001,400,360,920;MD0,0,11160,7440,5;IN;PA;SP1;SP2;PU;!PG;"},
      {"a mark 5.02 mm across: its 200.8 units are cut to 200, not rounded",
       [](PlotPage& p) {
         p.plugin->DIAMETER = Inches(5.02);  // past the load's snap to 3.5 or 5 mm
         AddMarkCircle(p);
       },
       header + "PU;!PG;"},
      {"curve: a line, a cubic cut into chords within 0.0125 mm, a line, as one run",
       [](PlotPage& p) {
         AddMarkCircle(p);
         p.AddReferenceCurve();
       },
       // 81 parameter steps of 0.0125 over the cubic; a chord ends where the curve's midpoint
       // over it would stray 0.0125 mm or more: 21 chords, the last one ending at (50, 50). The
       // nearest decision lies 2 % from the tolerance, the nearest coordinate 0.03 units from a
       // rounding boundary, so the text does not hang on a double's last bit.
       header + "PU1640,440;PD1640,840,1614,859,1591,880,1571,903,1553,927,1537,953,1524,980,1513,1008," +
           "1504,1038,1495,1079,1490,1122,1489,1165,1490,1210,1494,1255,1502,1301,1515,1358,1531,1414," +
           "1551,1469,1574,1523,1600,1574,1628,1622,1640,1640,1640,2040;PU;!PG;"},
  };
}

class GoldenPlotTextOnMarkedPages : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPlotTextOnMarkedPages, IsWrittenByteForByteAndHp2xxReadsIt) {
  const GoldenCase& c = GetParam();
  PlotPage page;
  c.build(page);
  const std::string text = PlotTextOf(BuildPlotText, *page.plugin);
  EXPECT_EQ(text, c.expected);
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  ASSERT_TRUE(reading.file) << reading.error;
  const std::filesystem::path file = page.machine.root() / "golden.plt";
  std::ofstream(file, std::ios::binary) << text;
  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(file.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.pages, reading.file->Pages()) << report.log;
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPlotTextOnMarkedPages, testing::ValuesIn(Cases()));

}  // namespace
