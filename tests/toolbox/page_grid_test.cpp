// Generate's page grid through the dialog on an A4 page: auto fill and typed counts, the exact
// fit, a selection wider than the page, counts of 1, 0 and below, no selection, the instance
// limit; and the fit of pitches on its own.
#include <cmath>
#include <limits>

#include "generate_fixture.h"
#include "hostsim/document_json.h"
#include "platform/dialog_messages.h"
#include "platform/utf8.h"
#include "toolbox/page_grid.h"

namespace {

TEST_F(GenerateTest, AutoFillOnA4GivesThreeByNineAndWritesTheCountsBack) {
  SelectArtwork(50, 30);
  TickAutoFill();
  GenerateWith(kStepAndRepeat, u"", u"");
  // Across: 210 - 2.5 - 2.5 + 2 = 207 mm, 3 pitches of 52, 51 left, split: 2.5 + 25.5 = 28.
  // Down: 297 - 5 + 2 = 294 mm, 9 pitches of 32, 6 left: 297 - 2.5 - 3 = 291.5.
  ExpectSameBoxes(Boxes(*artwork_), Cells(28, 291.5, 50, 30, 2, 2, 3, 9));
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");
  EXPECT_EQ(Text(IDC_Y_COUNT), u"9");
  EXPECT_EQ(CutLayer(), nullptr);  // Step & Repeat draws no outline
  EXPECT_EQ(app_->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(document_->activePage->activeLayer, artwork_);
}

TEST_F(GenerateTest, TypedCountsCentreTheBlock) {
  auto art = SelectArtwork(50, 30);
  GenerateWith(kStepAndRepeat, u"3", u"4");
  // The 154 x 126 mm block centred: left (210 - 154) / 2 = 28, top 148.5 + 63 = 211.5.
  ExpectSameBoxes(Boxes(*artwork_), Cells(28, 211.5, 50, 30, 2, 2, 3, 4));
  ExpectBox(BoxOf(*art), {28, 181.5, 78, 211.5}, "the selection itself in the top-left cell");
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");
  EXPECT_EQ(Text(IDC_Y_COUNT), u"4");
}

// X Space 3 mm and Y Space 5 mm, counts 3 and 4, a 50 x 30 mm item, in every outline type: the
// 156 x 135 mm block centred has its top-left corner at (27, 216); Mobius Strip's columns touch,
// its 150 mm block starts at 30. What each type draws, from its Part's formulas by hand.
TEST_F(GenerateTest, UnequalSpacesGoToTheirOwnAxisInEveryOutlineType) {
  const std::vector<MmBox> cells = Cells(27, 216, 50, 30, 3, 5, 3, 4);
  auto line = [](double x1, double y1, double x2, double y2) {
    return MmBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  };
  // Gap lines 1.5 mm left of each column and 2.5 mm above each row, 2 mm beyond the outermost.
  std::vector<MmBox> gapLines;
  for (double y : {218.5, 183.5, 148.5, 113.5, 78.5}) gapLines.push_back(line(23.5, y, 186.5, y));
  for (double x : {25.5, 78.5, 131.5, 184.5}) gapLines.push_back(line(x, 220.5, x, 76.5));
  std::vector<MmBox> mobiusRows;
  for (int j = 0; j < 4; ++j) mobiusRows.push_back({30, 186 - 35.0 * j, 180, 216 - 35.0 * j});
  const struct {
    int type;
    double x0, xSpace;
    std::vector<MmBox> cut;
  } cases[] = {
      {kStepAndRepeat, 27, 3, {}},
      {kRectangle, 27, 3, cells},
      {kHorVerLines, 27, 3, gapLines},
      {kLabelLines, 27, 3, {line(23.5, 218.5, 186.5, 78.5), line(25.5, 220.5, 184.5, 76.5)}},
      {kEllipse, 27, 3, cells},
      {kMobiusStrip, 30, 0, mobiusRows},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    GenerateWith(c.type, u"3", u"4", u"3", u"5");
    ExpectSameBoxes(Boxes(*artwork_), Cells(c.x0, 216, 50, 30, c.xSpace, 5, 3, 4));
    if (c.type != kStepAndRepeat) ExpectSameBoxes(Boxes(*CutLayer()), c.cut);
  }
}

TEST_F(GenerateTest, ExactFitGetsItsFullCountAtTheMargin) {
  SelectArtwork(41, 29.2);
  TickAutoFill();
  GenerateWith(kStepAndRepeat, u"", u"", u"0", u"0");
  // 205 mm between the margins hold five 41 mm columns exactly; 292 mm ten 29.2 mm rows.
  EXPECT_EQ(Text(IDC_X_COUNT), u"5");
  EXPECT_EQ(Text(IDC_Y_COUNT), u"10");
  ExpectSameBoxes(Boxes(*artwork_), Cells(2.5, 294.5, 41, 29.2, 0, 0, 5, 10));
}

TEST_F(GenerateTest, SelectionWiderThanThePageIsOnlyMoved) {
  auto art = SelectArtwork(250, 30);
  TickAutoFill();
  GenerateWith(kRectangle, u"", u"");
  // No column fits: the X count keeps its text, the left edge lands at 2.5 + 207 / 2.
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");
  EXPECT_EQ(Text(IDC_Y_COUNT), u"9");
  ASSERT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_NEAR(BoxOf(*art).left, 106, 1e-6);
  EXPECT_NEAR(BoxOf(*art).top, 291.5, 1e-6);
  ASSERT_NE(CutLayer(), nullptr);
  EXPECT_TRUE(CutLayer()->shapes.empty());
}

TEST_F(GenerateTest, CountsOfOneZeroAndBelow) {
  const struct {
    const char16_t* xCount;
    const char16_t* yCount;
    double left, top;  // where the selection lands, by the typed counts unchanged
    std::size_t outlines;
  } cases[] = {
      {u"1", u"1", 80, 163.5, 1},
      {u"0", u"4", (210 + 2) / 2.0, 211.5, 0},
      {u"-2", u"3", (210 + 104 + 2) / 2.0, 195.5, 0},
      {u"2", u"-1", (210 - 104 + 2) / 2.0, (-32 - 2) / 2.0 + 148.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8Lossy(c.xCount) + " x " + Utf16ToUtf8Lossy(c.yCount));
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    auto art = SelectArtwork(50, 30);
    GenerateWith(kEllipse, c.xCount, c.yCount);
    ASSERT_EQ(artwork_->shapes.size(), 1u);  // nothing repeated
    EXPECT_NEAR(BoxOf(*art).left, c.left, 1e-6);
    EXPECT_NEAR(BoxOf(*art).top, c.top, 1e-6);
    ASSERT_NE(CutLayer(), nullptr);
    EXPECT_EQ(CutLayer()->shapes.size(), c.outlines);
  }
}

TEST_F(GenerateTest, WithoutASelectionNothingHappens) {
  app_->ClearSelection();
  artwork_->Add(hostsim::Shape::Rectangle({Mm(20), Mm(120)}, {Mm(70), Mm(90)}));
  app_->ClearSelection();
  TickAutoFill();
  GenerateWith(kRectangle, u"", u"");
  EXPECT_TRUE(app_->batchModeHistory().empty());
  EXPECT_EQ(CutLayer(), nullptr);
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");
}

TEST_F(GenerateTest, NoOutlineTypeChosenDoesNothing) {
  SelectArtwork(50, 30);
  g_exFunDlg->outlineTypeCombo.SetCurSel(-1);
  Generate();
  EXPECT_TRUE(app_->batchModeHistory().empty());
  EXPECT_EQ(artwork_->shapes.size(), 1u);
}

TEST_F(GenerateTest, GridsBeyondTheInstanceLimitAreRefusedWithNothingPlaced) {
  auto art = SelectArtwork(50, 30);
  const MmBox before = BoxOf(*art);
  GenerateWith(kRectangle, u"1000", u"101");  // 101,000 instances
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  ExpectBox(BoxOf(*art), before, "not moved");
  EXPECT_FALSE(app_->batchMode());
  GenerateWith(kRectangle, u"99999999999", u"2");  // beyond the int range: read as INT_MAX
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  GenerateWith(kStepAndRepeat, u"1000", u"100");  // at the limit: placed
  EXPECT_EQ(artwork_->shapes.size(), 100000u);
}

// The bound counts the shapes made, not the instances: five selected shapes in 20,001 instances
// would make 100,005; in 20,000 they make exactly 100,000.
TEST_F(GenerateTest, TheBoundCountsEverySelectedShape) {
  std::vector<std::shared_ptr<hostsim::Shape>> selection;
  for (int k = 0; k < 5; ++k)
    selection.push_back(artwork_->Add(hostsim::Shape::Rectangle({Mm(20 + 10 * k), Mm(120)}, {Mm(25 + 10 * k), Mm(90)})));
  app_->SetSelection(selection);
  const MmBox before = BoxOf(*selection[0]);
  GenerateWith(kStepAndRepeat, u"3", u"6667");
  EXPECT_EQ(artwork_->shapes.size(), 5u);
  ExpectBox(BoxOf(*selection[0]), before, "not moved");
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");
  GenerateWith(kStepAndRepeat, u"100", u"200");
  EXPECT_EQ(artwork_->shapes.size(), 100000u);
}

// Lengths beyond the range of doubles, typed as digits or pasted ("1e999", which the edit's
// filter would not let through typing), and finite ones whose sums overflow: Generate changes
// nothing, and the document is written and read back as it was.
TEST_F(GenerateTest, APositionOrSizeBeyondTheDoublesChangesNothing) {
  const std::u16string digits310 = u"1" + std::u16string(309, u'0');  // 1e309 mm
  const std::u16string digits309 = u"1" + std::u16string(308, u'0');  // 1e308 mm: finite, 1000 of them not
  const struct {
    const char* what;
    int type;
    bool autoFill, backAndForth;
    int control;
    std::u16string text;
    bool pasted;
    const char16_t* xCount;
  } cases[] = {
      {"a 310-digit X Space", kStepAndRepeat, false, false, IDC_X_SPACE, digits310, false, u"3"},
      {"a 310-digit Y Space under auto fill", kRectangle, true, false, IDC_Y_SPACE, digits310, false, u"3"},
      {"a pasted 1e999 Y Space", kMobiusStrip, false, false, IDC_Y_SPACE, u"1e999", true, u"3"},
      {"a pasted -1e999 outline offset", kEllipse, false, false, IDC_OUTLINE_OFFSET, u"-1e999", true, u"3"},
      {"a 310-digit corner radius", kRectangle, false, false, IDC_ROUNDED_RADIUS, digits310, false, u"3"},
      {"a 310-digit offset of Back & Forth lines", kLabelLines, false, true, IDC_OUTLINE_OFFSET, digits310, false,
       u"3"},
      {"1000 columns of a 309-digit X Space", kHorVerLines, false, false, IDC_X_SPACE, digits309, false, u"1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    auto art = SelectArtwork(50, 30);
    const std::string before = hostsim::WriteDocumentJson(*document_);
    Choose(c.type);
    if (c.autoFill) TickAutoFill();
    if (c.backAndForth) {
      ASSERT_TRUE(machine::Click(Item(IDC_BACK_AND_FORTH)));
    }
    if (c.pasted)
      ASSERT_TRUE(::SetWindowTextW(Item(c.control), c.text.c_str()));
    else
      Type(c.control, c.text);
    if (!c.autoFill) Type(IDC_X_COUNT, c.xCount);
    Generate();
    EXPECT_FALSE(app_->batchMode());
    std::string after;
    ASSERT_NO_THROW(after = hostsim::WriteDocumentJson(*document_));
    EXPECT_EQ(after, before);
    EXPECT_NO_THROW(hostsim::ParseDocumentJson(after));
    EXPECT_EQ(Text(IDC_X_COUNT), c.autoFill ? u"3" : c.xCount);  // no computed count written back
    if (c.autoFill) TickAutoFill();
    if (c.backAndForth) {
      ASSERT_TRUE(machine::Click(Item(IDC_BACK_AND_FORTH)));
    }
    for (int id : {IDC_X_SPACE, IDC_Y_SPACE}) ::SetWindowTextW(Item(id), u"2");
    for (int id : {IDC_OUTLINE_OFFSET, IDC_ROUNDED_RADIUS}) ::SetWindowTextW(Item(id), u"0");
    ::SetWindowTextW(Item(IDC_X_COUNT), u"3");
  }
}

TEST_F(GenerateTest, ZeroPitchUnderAutoFillGivesNoCopies) {
  // A selection of zero width: a straight vertical line, with space 0.
  auto line = artwork_->Add(hostsim::Shape::Line({Mm(30), Mm(100)}, {Mm(30), Mm(150)}));
  app_->Select(line);
  TickAutoFill();
  GenerateWith(kStepAndRepeat, u"", u"", u"0", u"2");
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_EQ(Text(IDC_X_COUNT), u"3");  // 0 columns is not written
  EXPECT_FALSE(app_->batchMode());
}

TEST(PitchFit, WholePitchesAndWhatIsLeft) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double length, pitch;
    int count;
    double remainder;
  } cases[] = {
      {Mm(207), Mm(52), 3, Mm(51)},  {Mm(205), Mm(41), 5, 0},   {Mm(292), Mm(29.2), 10, 0},
      {Mm(205), Mm(50), 4, Mm(5)},   {Mm(207), Mm(252), 0, Mm(207)},
      {Mm(207), 0, 0, 0},            {Mm(207), inf, 0, 0},     {Mm(207), nan, 0, 0},
      {inf, Mm(52), 0, 0},           {1e300, 1e-300, std::numeric_limits<int>::max(), 0},
      {Mm(207), 1e-300, std::numeric_limits<int>::max(), std::fmod(Mm(207), 1e-300)},
      {-Mm(10), Mm(4), -2, -Mm(2)},
  };
  for (const auto& c : cases) {
    const PitchFit fit = FitPitches(c.length, c.pitch);
    EXPECT_EQ(fit.count, c.count) << c.length << " / " << c.pitch;
    EXPECT_NEAR(fit.remainder, c.remainder, 1e-12) << c.length << " / " << c.pitch;
  }
}

}  // namespace
