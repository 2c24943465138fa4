// Generate's page grid through the dialog on an A4 page: auto fill and typed counts, the exact
// fit, a selection wider than the page, counts of 1, 0 and below, no selection, the instance
// limit; and the fit of pitches on its own.
#include <cmath>
#include <limits>

#include "generate_fixture.h"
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
