// Hor & Ver Lines and Label Lines on an A4 page: the lines' positions and directions worked out by
// hand from the grid (a 50 x 30 mm item, 2 mm spaces unless a case says otherwise, 2 mm overshoot
// beyond the outermost gap lines), and the label paths node by node.
#include "generate_fixture.h"
#include "toolbox/toolbox_operations.h"

namespace {

using hostsim::Point;

struct MmLine {
  double x1, y1, x2, y2;
};

// Horizontal lines from x1 to x2 at each y, then vertical lines from y1 to y2 at each x.
std::vector<MmLine> GridLines(const std::vector<double>& ys, double x1, double x2, const std::vector<double>& xs,
                              double y1, double y2) {
  std::vector<MmLine> lines;
  for (double y : ys) lines.push_back({x1, y, x2, y});
  for (double x : xs) lines.push_back({x, y1, x, y2});
  return lines;
}

// Each shape of the layer as the one straight line it must be, in layer order.
std::vector<MmLine> LinesOf(const hostsim::Layer& layer) {
  std::vector<MmLine> lines;
  for (const auto& s : layer.shapes) {
    EXPECT_EQ(s->kind, hostsim::ShapeKind::Curve);
    const auto& paths = s->curve.subPaths();
    EXPECT_EQ(paths.size(), 1u);
    if (paths.size() != 1 || paths[0].nodes.size() != 2) {
      ADD_FAILURE() << "not a single straight line";
      continue;
    }
    const Point a = paths[0].nodes[0], b = paths[0].nodes[1];
    lines.push_back({ToMm(a.x), ToMm(a.y), ToMm(b.x), ToMm(b.y)});
  }
  return lines;
}

void ExpectLines(const std::vector<MmLine>& actual, const std::vector<MmLine>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x1, expected[i].x1, 1e-9) << "line " << i;
    EXPECT_NEAR(actual[i].y1, expected[i].y1, 1e-9) << "line " << i;
    EXPECT_NEAR(actual[i].x2, expected[i].x2, 1e-9) << "line " << i;
    EXPECT_NEAR(actual[i].y2, expected[i].y2, 1e-9) << "line " << i;
  }
}

class GridLinesTest : public GenerateTest {
 protected:
  void Run(int type, bool backAndForth, const std::u16string& offset, const std::u16string& xCount,
           const std::u16string& yCount, const std::u16string& xSpace = u"2", const std::u16string& ySpace = u"2") {
    Choose(type);
    if (backAndForth != (g_exFunDlg->backAndForthCheck.GetCheck() != 0)) {
      ASSERT_TRUE(machine::Click(Item(IDC_BACK_AND_FORTH)));
    }
    Type(IDC_OUTLINE_OFFSET, offset);
    GenerateWith(type, xCount, yCount, xSpace, ySpace);
    ASSERT_NE(CutLayer(), nullptr);
  }
};

// The block of 3 x 4 items of 50 x 30 mm with 2 mm spaces has its top-left corner at (28, 211.5).
TEST_F(GridLinesTest, HorVerLinesRunThroughTheGapsOrAlongEveryItemsEdges) {
  const struct {
    const char* what;
    bool backAndForth;
    const char16_t* offset;
    const char16_t* xSpace;
    std::vector<MmLine> lines;
  } cases[] = {
      {"gap lines", false, u"0", u"2",
       GridLines({212.5, 180.5, 148.5, 116.5, 84.5}, 25, 185, {27, 79, 131, 183}, 214.5, 82.5)},
      {"back and forth", true, u"0", u"2",
       GridLines({211.5, 181.5, 179.5, 149.5, 147.5, 117.5, 115.5, 85.5}, 25, 185, {28, 78, 80, 130, 132, 182},
                 214.5, 82.5)},
      // Half the gap: each row's bottom line lies on the next row's top line, and both are drawn.
      {"back and forth, half the gap", true, u"1", u"2",
       GridLines({212.5, 180.5, 180.5, 148.5, 148.5, 116.5, 116.5, 84.5}, 25, 185, {27, 79, 79, 131, 131, 183},
                 214.5, 82.5)},
      {"back and forth, inside the items", true, u"-1.5", u"2",
       GridLines({210, 183, 178, 151, 146, 119, 114, 87}, 25, 185, {29.5, 76.5, 81.5, 128.5, 133.5, 180.5}, 214.5,
                 82.5)},
      // 10 mm between columns: the block is 170 mm wide from x = 20; the last horizontal line lies
      // 1 mm (half the Y space) below the last row, the vertical lines end 2 mm beyond it.
      {"spaces 10 and 2", false, u"0", u"10",
       GridLines({212.5, 180.5, 148.5, 116.5, 84.5}, 13, 197, {15, 75, 135, 195}, 214.5, 82.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    Run(kHorVerLines, c.backAndForth, c.offset, u"3", u"4", c.xSpace);
    ExpectLines(LinesOf(*CutLayer()), c.lines);
    EXPECT_EQ(artwork_->shapes.size(), 12u);
  }
}

TEST_F(GridLinesTest, HorVerLinesOfOneItemAndOfNoRows) {
  const struct {
    const char* what;
    bool backAndForth;
    const char16_t* yCount;
    std::vector<MmLine> lines;
  } cases[] = {
      // One item centred: top-left corner (80, 163.5); a frame half a gap outside it.
      {"one item", false, u"1", GridLines({164.5, 132.5}, 77, 133, {79, 131}, 166.5, 130.5)},
      // No rows: the item stays alone with its top at 147.5; the closing horizontal line at
      // y0 + 1, and every vertical line 4 mm long around it.
      {"no rows", false, u"0", GridLines({148.5}, 77, 133, {79, 131}, 150.5, 146.5)},
      {"no rows, back and forth", true, u"0", GridLines({}, 0, 0, {80, 130}, 150.5, 146.5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    Run(kHorVerLines, c.backAndForth, u"0", u"1", c.yCount);
    ExpectLines(LinesOf(*CutLayer()), c.lines);
  }
}

TEST_F(GridLinesTest, AnyNonZeroBackAndForthValueIsOn) {
  SelectArtwork(50, 30);
  GenerateHorVerLines(*plugin_, 0, false, -0.25, 1, Mm(2), 1, Mm(2));
  ExpectLines(LinesOf(*CutLayer()), GridLines({163.5, 133.5}, 77, 133, {80, 130}, 166.5, 130.5));
}

TEST_F(GridLinesTest, LabelLinesAreTwoSerpentinePathsThroughTheGaps) {
  SelectArtwork(50, 30);
  Run(kLabelLines, false, u"0", u"3", u"4");
  ASSERT_EQ(CutLayer()->shapes.size(), 2u);
  ExpectPath(*CutLayer()->shapes[0], {{25, 212.5},
                                      {185, 212.5},
                                      {185, 180.5},
                                      {25, 180.5},
                                      {25, 148.5},
                                      {185, 148.5},
                                      {185, 116.5},
                                      {25, 116.5},
                                      {25, 84.5},
                                      {185, 84.5}});
  ExpectPath(*CutLayer()->shapes[1], {{27, 214.5},
                                      {27, 82.5},
                                      {79, 82.5},
                                      {79, 214.5},
                                      {131, 214.5},
                                      {131, 82.5},
                                      {183, 82.5},
                                      {183, 214.5}});
  EXPECT_FALSE(app_->batchMode());
  EXPECT_EQ(document_->activePage->activeLayer, artwork_);
}

TEST_F(GridLinesTest, BackAndForthLabelLinesGoForthAndBackAlongEveryItem) {
  SelectArtwork(50, 30);
  Run(kLabelLines, true, u"0", u"3", u"4");
  ASSERT_EQ(CutLayer()->shapes.size(), 2u);
  ExpectPath(*CutLayer()->shapes[0], {{25, 211.5},  {185, 211.5}, {185, 181.5}, {25, 181.5}, {25, 179.5},
                                      {185, 179.5}, {185, 149.5}, {25, 149.5},  {25, 147.5}, {185, 147.5},
                                      {185, 117.5}, {25, 117.5},  {25, 115.5},  {185, 115.5}, {185, 85.5},
                                      {25, 85.5}});
  ExpectPath(*CutLayer()->shapes[1], {{28, 214.5},  {28, 82.5},   {78, 82.5},  {78, 214.5}, {80, 214.5},
                                      {80, 82.5},   {130, 82.5},  {130, 214.5}, {132, 214.5}, {132, 82.5},
                                      {182, 82.5},  {182, 214.5}});
}

// Where each path ends: the row path at the right after an even count of rows and at the left
// after an odd one; the column path at the bottom after an even count and at the top after an
// odd one. One row and one column give a U on its side; Back & Forth three sides of a frame.
TEST_F(GridLinesTest, LabelPathEndsAndSmallGrids) {
  const struct {
    const char* what;
    bool backAndForth;
    const char16_t* xCount;
    const char16_t* yCount;
    const char16_t* xSpace;
    std::vector<std::vector<Point>> paths;
  } cases[] = {
      {"one item", false, u"1", u"1", u"2",
       {{{77, 164.5}, {133, 164.5}, {133, 132.5}, {77, 132.5}}, {{79, 166.5}, {79, 130.5}, {131, 130.5}, {131, 166.5}}}},
      {"one item, back and forth", true, u"1", u"1", u"2",
       {{{77, 163.5}, {133, 163.5}, {133, 133.5}, {77, 133.5}}, {{80, 166.5}, {80, 130.5}, {130, 130.5}, {130, 166.5}}}},
      // Two columns from x = 54, rows from y0 = 163.5 + 16 = 179.5 (two rows) pitch 32.
      {"two by two", false, u"2", u"2", u"2",
       {{{51, 180.5}, {159, 180.5}, {159, 148.5}, {51, 148.5}, {51, 116.5}, {159, 116.5}},
        {{53, 182.5}, {53, 114.5}, {105, 114.5}, {105, 182.5}, {157, 182.5}, {157, 114.5}}}},
      // Spaces 10 and 2 with one column of three rows: x0 = 80, y0 = 148.5 + 47 = 195.5; the
      // closing connector starts where the last row's line ends, the closing line 1 mm below the
      // last row.
      {"spaces 10 and 2", false, u"1", u"3", u"10",
       {{{73, 196.5}, {137, 196.5}, {137, 164.5}, {73, 164.5}, {73, 132.5}, {137, 132.5}, {137, 100.5}, {73, 100.5}},
        {{75, 198.5}, {75, 98.5}, {135, 98.5}, {135, 198.5}}}},
      // No rows: the row path is the closing pair alone, a connector from one row pitch above the
      // first gap line down to it, then the line.
      {"no rows", false, u"1", u"0", u"2",
       {{{77, 180.5}, {77, 148.5}, {133, 148.5}}, {{79, 150.5}, {79, 146.5}, {131, 146.5}, {131, 150.5}}}},
      // No rows with Back & Forth: no row path at all.
      {"no rows, back and forth", true, u"1", u"0", u"2", {{{80, 150.5}, {80, 146.5}, {130, 146.5}, {130, 150.5}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    Run(kLabelLines, c.backAndForth, u"0", c.xCount, c.yCount, c.xSpace);
    ASSERT_EQ(CutLayer()->shapes.size(), c.paths.size());
    for (std::size_t k = 0; k < c.paths.size(); ++k) ExpectPath(*CutLayer()->shapes[k], c.paths[k]);
  }
}

// A count far beyond what a grid may hold, with no cells in the other direction: the grid leaves
// the item alone and no line is drawn, instead of millions.
TEST_F(GridLinesTest, AHugeCountWithoutCellsDrawsNoLines) {
  SelectArtwork(50, 30);
  Run(kHorVerLines, false, u"0", u"2000000000", u"0");
  EXPECT_TRUE(CutLayer()->shapes.empty());
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_FALSE(app_->batchMode());
}

}  // namespace
