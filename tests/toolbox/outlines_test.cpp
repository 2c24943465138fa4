// The outline types' shapes on the Cut layer, measured: rectangles with offset and radius,
// ellipses' semi-axes, the Mobius rows' closed paths node by node; the Cut layer's preparation;
// and host failures inside the Generate button.
#include "generate_fixture.h"
#include "hostsim/edit.h"
#include "hostsim/handles.h"

namespace {

using hostsim::Point;
using hostsim::ShapeKind;

TEST_F(GenerateTest, RectanglesGrowTheCellsByTheOffsetWithRoundedCorners) {
  const struct {
    const char16_t* offset;
    const char16_t* radius;
    double d, r;
  } cases[] = {{u"1", u"2", 1, 2}, {u"0", u"0", 0, 0}, {u"-1.5", u"0.5", -1.5, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    Choose(kRectangle);
    Type(IDC_OUTLINE_OFFSET, c.offset);
    Type(IDC_ROUNDED_RADIUS, c.radius);
    GenerateWith(kRectangle, u"3", u"4");
    ASSERT_NE(CutLayer(), nullptr);
    const auto& made = CutLayer()->shapes;
    const auto cells = Cells(28, 211.5, 50, 30, 2, 2, 3, 4);
    ASSERT_EQ(made.size(), cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {  // created row by row from the top left
      const MmBox& cell = cells[k];
      ExpectBox(BoxOf(*made[k]), {cell.left - c.d, cell.bottom - c.d, cell.right + c.d, cell.top + c.d},
                "rectangle " + std::to_string(k));
      EXPECT_EQ(made[k]->kind, ShapeKind::Rectangle);
      for (double radius : made[k]->cornerRadii()) EXPECT_NEAR(ToMm(radius), c.r, 1e-9);
    }
  }
}

TEST_F(GenerateTest, EllipsesAreCentredOnTheCellsWithTheOffsetAdded) {
  for (const auto& [offset, d] : {std::pair{u"1", 1.0}, std::pair{u"0", 0.0}}) {
    SCOPED_TRACE(d);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectArtwork(50, 30);
    Choose(kEllipse);
    Type(IDC_OUTLINE_OFFSET, offset);
    GenerateWith(kEllipse, u"3", u"4");
    const auto cells = Cells(28, 211.5, 50, 30, 2, 2, 3, 4);
    ASSERT_EQ(CutLayer()->shapes.size(), cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const auto& e = CutLayer()->shapes[k]->ellipse();
      ASSERT_EQ(CutLayer()->shapes[k]->kind, ShapeKind::Ellipse);
      EXPECT_TRUE(e.IsFull());
      EXPECT_NEAR(ToMm(e.center.x), (cells[k].left + cells[k].right) / 2, 1e-9);
      EXPECT_NEAR(ToMm(e.center.y), (cells[k].bottom + cells[k].top) / 2, 1e-9);
      EXPECT_NEAR(ToMm(e.axisU.x), 25 + d, 1e-9);
      EXPECT_NEAR(ToMm(e.axisV.y), 15 + d, 1e-9);
    }
  }
}

// The one closed sub-path of a Mobius row, its nodes in millimetres.
std::vector<Point> MobiusNodes(const hostsim::Shape& path) {
  EXPECT_EQ(path.kind, ShapeKind::Curve);
  const auto& subPaths = path.curve.subPaths();
  EXPECT_EQ(subPaths.size(), 1u);
  if (subPaths.empty()) return {};
  EXPECT_TRUE(subPaths.front().closed);
  std::vector<Point> nodes;
  for (Point p : subPaths.front().nodes) nodes.push_back({ToMm(p.x), ToMm(p.y)});
  return nodes;
}

void ExpectNodes(const std::vector<Point>& actual, const std::vector<Point>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "node " << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "node " << i;
  }
}

TEST_F(GenerateTest, MobiusRowOfOneIsAClosedEllipseAroundItsItem) {
  SelectArtwork(50, 30);
  GenerateWith(kMobiusStrip, u"1", u"1");
  // The item centred: left (210 - 50) / 2 = 80, top 148.5 + 15; centre (105, 148.5).
  ASSERT_EQ(CutLayer()->shapes.size(), 1u);
  // The bottom half from the left end to the right, the top half back.
  ExpectNodes(MobiusNodes(*CutLayer()->shapes[0]), {{80, 148.5}, {105, 133.5}, {130, 148.5}, {105, 163.5}});
}

TEST_F(GenerateTest, MobiusRowOfTwoIsAFigureEightCrossingBetweenTheItems) {
  SelectArtwork(50, 30);
  GenerateWith(kMobiusStrip, u"2", u"1");
  // Items from 55 to 105 and 105 to 155: bottom of the first, top of the second, bottom of the
  // second, top of the first.
  ASSERT_EQ(CutLayer()->shapes.size(), 1u);
  ExpectNodes(MobiusNodes(*CutLayer()->shapes[0]), {{55, 148.5},
                                                    {80, 133.5},
                                                    {105, 148.5},
                                                    {130, 163.5},
                                                    {155, 148.5},
                                                    {130, 133.5},
                                                    {105, 148.5},
                                                    {80, 163.5}});
}

TEST_F(GenerateTest, MobiusRowsTouchAndEachRowIsOneClosedPathOfItsArcs) {
  SelectArtwork(50, 30);
  Type(IDC_X_SPACE, u"5");  // disabled by the type and set to 0 before anyone reads it
  GenerateWith(kMobiusStrip, u"4", u"3");
  EXPECT_EQ(Text(IDC_X_SPACE), u"0");
  // Four touching items centred: 5 mm to 205 mm; rows 32 mm apart from 148.5 + 47 = 195.5.
  ExpectSameBoxes(Boxes(*artwork_), Cells(5, 195.5, 50, 30, 0, 2, 4, 3));
  ASSERT_EQ(CutLayer()->shapes.size(), 3u);
  for (int row = 0; row < 3; ++row) {
    const auto& path = *CutLayer()->shapes[static_cast<std::size_t>(row)];
    ASSERT_EQ(path.curve.subPaths().size(), 1u);
    EXPECT_TRUE(path.curve.subPaths()[0].closed);
    EXPECT_EQ(path.curve.subPaths()[0].segments.size(), 16u);  // eight half-ellipses of two pieces
    ExpectBox(BoxOf(path), {5, 195.5 - 30 - 32.0 * row, 205, 195.5 - 32.0 * row}, "row " + std::to_string(row));
  }
  EXPECT_TRUE(app_->selection().size() <= 1);
}

TEST_F(GenerateTest, MobiusAutoFillPutsTheColumnsSideBySide) {
  SelectArtwork(50, 30);
  TickAutoFill();
  GenerateWith(kMobiusStrip, u"", u"");
  // 205 / 50: 4 columns, 5 mm left over; the block's left edge at 2.5 + 2.5.
  EXPECT_EQ(Text(IDC_X_COUNT), u"4");
  EXPECT_EQ(Text(IDC_Y_COUNT), u"9");
  ExpectSameBoxes(Boxes(*artwork_), Cells(5, 291.5, 50, 30, 0, 2, 4, 9));
  EXPECT_EQ(CutLayer()->shapes.size(), 9u);
}

TEST_F(GenerateTest, CutLayerPreparation) {
  const struct {
    const char* what;
    bool existing;
    int type;
    const char16_t* xCount;
    std::size_t outlines;
  } cases[] = {{"missing, rectangles", false, kRectangle, u"2", 4},
               {"existing, ellipses", true, kEllipse, u"2", 4},
               {"existing, no cells", true, kRectangle, u"0", 0},
               {"missing, Mobius without columns", false, kMobiusStrip, u"0", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (auto cut = CutLayer()) hostsim::DeleteLayer(*app_, cut);
    std::size_t kept = 0;
    if (c.existing) {
      auto cut = document_->activePage->AddLayer(u"Cut Layer");
      cut->editable = false;
      cut->Add(hostsim::Shape::Line({0, 0}, {1, 1}));
      kept = 1;
    }
    document_->activePage->activeLayer = artwork_;
    artwork_->shapes.clear();
    SelectArtwork(50, 30);
    GenerateWith(c.type, c.xCount, u"2");
    ASSERT_NE(CutLayer(), nullptr);
    EXPECT_FALSE(CutLayer()->printable);
    EXPECT_TRUE(CutLayer()->editable);
    EXPECT_EQ(CutLayer()->shapes.size(), kept + c.outlines);
    EXPECT_EQ(document_->activePage->activeLayer, artwork_);  // the cut layer is not left active
    EXPECT_EQ(document_->activePage->layers.back(), CutLayer());
  }
}

TEST_F(GenerateTest, HostFailureInsideTheButtonEndsTheStepAndLeavesTheDialogUsable) {
  SelectArtwork(50, 30);
  app_->calls.FailCall("HostLayer.CreateEllipse", 3, E_FAIL);
  GenerateWith(kEllipse, u"2", u"2");
  EXPECT_EQ(CutLayer()->shapes.size(), 2u);  // the two before the failure stay
  EXPECT_EQ(artwork_->shapes.size(), 4u);
  EXPECT_FALSE(app_->batchMode());
  EXPECT_EQ(document_->activePage->activeLayer, artwork_);
  EXPECT_TRUE(g_exFunDlg->IsWindowVisible());
  // The next click runs to its end.
  app_->calls.ClearFailures();
  app_->Select(artwork_->shapes.front());
  Generate();
  EXPECT_EQ(CutLayer()->shapes.size(), 6u);
  EXPECT_FALSE(app_->batchMode());
}

// Every host call of Generate, failed in turn for each outline type, on a fresh page each time:
// batch mode ends off, the layer active before is active again, and the dialog stays usable.
TEST_F(GenerateTest, EveryFailingHostCallEndsGenerateQuietly) {
  for (int type : {kStepAndRepeat, kRectangle, kHorVerLines, kLabelLines, kEllipse, kMobiusStrip}) {
    Choose(type);
    Type(IDC_X_COUNT, u"2");
    Type(IDC_Y_COUNT, u"2");
    auto run = [&](int failing) {
      auto document = app_->OpenDocument(Mm(210), Mm(297));
      auto artwork = document->activePage->layers.front();
      app_->Select(artwork->Add(hostsim::Shape::Rectangle({Mm(20), Mm(120)}, {Mm(70), Mm(90)})));
      app_->calls.Clear();
      if (failing > 0) app_->calls.FailCall("", failing, E_FAIL);
      Generate();
      app_->calls.ClearFailures();
      EXPECT_FALSE(app_->batchMode()) << "type " << type << ", failing call " << failing;
      EXPECT_EQ(document->activePage->activeLayer, artwork) << "type " << type << ", failing call " << failing;
      const std::size_t calls = app_->calls.records().size();
      app_->CloseDocument(document);
      return calls;
    };
    const std::size_t clean = run(0);
    ASSERT_GT(clean, 20u) << type;
    for (std::size_t k = 1; k <= clean; ++k) run(static_cast<int>(k));
    EXPECT_EQ(run(0), clean);  // and the next click goes as before
  }
}

}  // namespace
