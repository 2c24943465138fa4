// Split & Remove Duplicates on the simulated host: the selection cut into one-segment pieces on the
// cut layer, later pieces lying on earlier ones (within 0.25 mm, either way round) deleted.
#include "cleanup_reference.h"
#include "generate_fixture.h"
#include "hostsim/edit.h"
#include "hostsim/raster.h"

namespace {

using hostsim::Point;
using hostsim::Shape;
using hostsim::ShapeKind;
using hostsim::SubPath;

Point At(double x, double y) { return {Mm(x), Mm(y)}; }

std::shared_ptr<Shape> Line(double x1, double y1, double x2, double y2) { return Shape::Line(At(x1, y1), At(x2, y2)); }
std::shared_ptr<Shape> Cubic(Point s, Point c1, Point c2, Point e) {
  return Shape::FromCurve(hostsim::Curve({SubPath::Cubic(At(s.x, s.y), At(c1.x, c1.y), At(c2.x, c2.y), At(e.x, e.y))}));
}
std::shared_ptr<Shape> Polygon(const std::vector<Point>& corners) {
  std::vector<Point> points;
  for (Point p : corners) points.push_back(At(p.x, p.y));
  return Shape::FromCurve(hostsim::Curve({SubPath::Polyline(points, true)}));
}

// A piece as read back: straight or cubic, its ends and controls in millimetres.
struct Piece {
  bool cubic;
  Point start, control1, control2, end;
};

Piece PieceOf(const Shape& shape) {
  EXPECT_EQ(shape.kind, ShapeKind::Curve);
  const auto& paths = shape.curve.subPaths();
  EXPECT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths.at(0).segments.size(), 1u);
  const auto& p = paths.at(0);
  auto mm = [](Point q) { return Point{ToMm(q.x), ToMm(q.y)}; };
  const bool cubic = p.segments[0].type == hostsim::SegmentType::Cubic;
  return {cubic, mm(p.nodes[0]), cubic ? mm(p.segments[0].control1) : Point{}, cubic ? mm(p.segments[0].control2) : Point{},
          mm(p.nodes[1])};
}

void ExpectNear(Point actual, Point expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// Straight pieces from each point to the next, in order.
void ExpectStraightPieces(const hostsim::Layer& layer, const std::vector<std::pair<Point, Point>>& expected) {
  ASSERT_EQ(layer.shapes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Piece p = PieceOf(*layer.shapes[i]);
    EXPECT_FALSE(p.cubic) << i;
    ExpectNear(p.start, expected[i].first, "start of piece " + std::to_string(i));
    ExpectNear(p.end, expected[i].second, "end of piece " + std::to_string(i));
  }
}

class SplitTest : public GenerateTest {
 protected:
  void Select(const std::vector<std::shared_ptr<Shape>>& shapes) {
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    for (const auto& s : shapes) artwork_->Add(s);
    app_->SetSelection(shapes);
  }
  void Click() { ASSERT_TRUE(machine::Click(Item(IDC_SPLIT_REMOVE_DUPLICATES))); }
  std::size_t Remaining() const { return CutLayer() ? CutLayer()->shapes.size() : 0; }
};

TEST_F(SplitTest, ARectangleBecomesItsFourEdges) {
  Select({Shape::Rectangle(At(0, 10), At(20, 0))});
  Click();
  // Converted, a rectangle runs clockwise from its upper-left corner.
  ExpectStraightPieces(*CutLayer(), {{{0, 10}, {20, 10}}, {{20, 10}, {20, 0}}, {{20, 0}, {0, 0}}, {{0, 0}, {0, 10}}});
  EXPECT_TRUE(artwork_->shapes.empty());
  auto crease = document_->activePage->FindLayer(u"Crease Layer");
  ASSERT_NE(crease, nullptr);
  EXPECT_TRUE(crease->shapes.empty());
  EXPECT_FALSE(crease->printable);
  EXPECT_FALSE(CutLayer()->printable);
  EXPECT_EQ(document_->activePage->activeLayer, artwork_);
  EXPECT_FALSE(app_->batchMode());
}

// Two boxes side by side share the edge x = 10: eight pieces, the second box's copy of the edge
// deleted whichever way it runs, seven left in the order they were made.
TEST_F(SplitTest, TwoBoxesSharingAnEdgeKeepItOnce) {
  const std::pair<Point, Point> first[] = {{{0, 10}, {10, 10}}, {{10, 10}, {10, 0}}, {{10, 0}, {0, 0}}, {{0, 0}, {0, 10}}};
  const struct {
    const char* what;
    std::shared_ptr<Shape> second;
    std::vector<std::pair<Point, Point>> kept;  // of the second box
  } cases[] = {
      {"the other way round", Shape::Rectangle(At(10, 10), At(20, 0)),
       {{{10, 10}, {20, 10}}, {{20, 10}, {20, 0}}, {{20, 0}, {10, 0}}}},
      {"the same way", Polygon({{10, 10}, {10, 0}, {20, 0}, {20, 10}}),
       {{{10, 0}, {20, 0}}, {{20, 0}, {20, 10}}, {{20, 10}, {10, 10}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select({Shape::Rectangle(At(0, 10), At(10, 0)), c.second});
    Click();
    std::vector<std::pair<Point, Point>> expected(std::begin(first), std::end(first));
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    ExpectStraightPieces(*CutLayer(), expected);
  }
}

// Pairs of pieces: whether the second is deleted. Shifts are across the pieces, so the distance
// of each end is the shift itself; 0.24 and 0.26 mm stay clear of the 0.25 mm tolerance.
TEST_F(SplitTest, WhichPairsAreDuplicates) {
  const Point s{0, 0}, c1{10, 20}, c2{40, 20}, e{50, 0};
  const struct {
    const char* what;
    std::shared_ptr<Shape> a, b;
    std::size_t remaining;
  } cases[] = {
      {"0.24 mm apart", Line(0, 0, 50, 0), Line(0, 0.24, 50, 0.24), 1},
      {"0.26 mm apart", Line(0, 0, 50, 0), Line(0, 0.26, 50, 0.26), 2},
      {"0.24 mm apart, the other way", Line(0, 0, 50, 0), Line(50, 0.24, 0, 0.24), 1},
      {"0.26 mm apart, the other way", Line(0, 0, 50, 0), Line(50, 0.26, 0, 0.26), 2},
      {"one end near, one far", Line(0, 0, 50, 0), Line(0, 0.1, 50, 1), 2},
      {"a line and a cubic with the same ends", Line(0, 0, 50, 0), Cubic(s, c1, c2, e), 2},
      {"a cubic and a line with the same ends", Cubic(s, c1, c2, e), Line(0, 0, 50, 0), 2},
      {"the same cubic", Cubic(s, c1, c2, e), Cubic(s, c1, c2, e), 1},
      {"a reversed cubic", Cubic(s, c1, c2, e), Cubic(e, c2, c1, s), 1},
      {"a cubic reversed but for its controls", Cubic(s, c1, c2, e), Cubic(e, c1, c2, s), 2},
      {"a cubic's controls 0.26 mm off", Cubic(s, c1, c2, e), Cubic(s, {10, 20.26}, c2, e), 2},
      {"a cubic's controls 0.24 mm off", Cubic(s, c1, c2, e), Cubic(s, {10, 20.24}, {40, 19.76}, e), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Select({c.a, c.b});
    Click();
    EXPECT_EQ(Remaining(), c.remaining);
  }
}

TEST_F(SplitTest, OfAGroupOfDuplicatesTheFirstStays) {
  // Three identical pieces: the first stays.
  Select({Line(0, 0, 50, 0), Line(0, 0, 50, 0), Line(50, 0, 0, 0)});
  Click();
  ExpectStraightPieces(*CutLayer(), {{{0, 0}, {50, 0}}});
  // A ~ B and B ~ C but not A ~ C: B goes while A is compared, so C is never held against B.
  Select({Line(0, 0, 50, 0), Line(0, 0.2, 50, 0.2), Line(0, 0.4, 50, 0.4)});
  Click();
  ExpectStraightPieces(*CutLayer(), {{{0, 0}, {50, 0}}, {{0, 0.4}, {50, 0.4}}});
}

TEST_F(SplitTest, ShapesOnTheCutLayerBeforeAreNeitherComparedNorChanged) {
  auto cut = document_->activePage->AddLayer(u"Cut Layer");
  cut->editable = false;
  auto before = cut->Add(Line(0, 0, 50, 0));
  document_->activePage->activeLayer = artwork_;
  auto selected = artwork_->Add(Line(0, 0, 50, 0));
  app_->Select(selected);
  Click();
  ASSERT_EQ(cut->shapes.size(), 2u);
  EXPECT_EQ(cut->shapes[0], before);
  EXPECT_FALSE(before->deleted);
  EXPECT_TRUE(cut->editable);
}

TEST_F(SplitTest, GroupsAndCompoundCurvesAreTakenApart) {
  auto compound = Shape::FromCurve(hostsim::Curve({SubPath::Line(At(0, 0), At(10, 0)), SubPath::Line(At(0, 5), At(10, 5))}));
  Select({Shape::Group({Line(0, 20, 10, 20), compound}), Line(0, 30, 10, 30)});
  Click();
  ExpectStraightPieces(*CutLayer(), {{{0, 20}, {10, 20}}, {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 30}, {10, 30}}});
  EXPECT_TRUE(artwork_->shapes.empty());
}

// A picture stays a picture when converted, gives no piece and goes with the rest.
TEST_F(SplitTest, APictureGivesNoPieceAndIsDeleted) {
  auto raster = std::make_shared<hostsim::Raster>();
  raster->width = raster->height = 2;
  raster->rgba.assign(16, 255);
  auto picture = Shape::Picture(raster, At(30, 30), Mm(10), Mm(10), "dot.png");
  Select({picture, Shape::Rectangle(At(0, 10), At(20, 0))});
  Click();
  EXPECT_EQ(Remaining(), 4u);
  EXPECT_TRUE(picture->deleted);
  EXPECT_TRUE(artwork_->shapes.empty());
}

TEST_F(SplitTest, WithoutASelectionNothingHappens) {
  app_->ClearSelection();
  const std::size_t layers = document_->activePage->layers.size();
  Click();
  EXPECT_EQ(document_->activePage->layers.size(), layers);
  EXPECT_TRUE(app_->batchModeHistory().empty());
}

// A random grid of touching, overlapping, reversed and nearly touching edges, ends moved by up to
// 0.5 mm (0.25 mm among them), selected as lines and cubics: the pieces left, and the order in
// which the others go, are what the rule of every pair gives for the pieces as the host made
// them. Every run starts from the same selection; a planted failure of the k-th piece delete
// ends a run after k - 1 deletes, which shows the order.
TEST_F(SplitTest, ARandomGridLeavesWhatEveryPairLeaves) {
  const auto grid = cleanup_reference::RandomGrid(11, 9).pieces;
  auto run = [&](int failingDelete) {
    std::vector<std::shared_ptr<Shape>> selection;
    for (const PieceGeometry& p : grid) {
      const Point s{p.start.x, p.start.y}, e{p.end.x, p.end.y};
      const Point c1{p.control1.x, p.control1.y}, c2{p.control2.x, p.control2.y};
      selection.push_back(p.type == 1 ? Shape::FromCurve(hostsim::Curve({SubPath::Cubic(s, c1, c2, e)}))
                                      : Shape::Line(s, e));
    }
    Select(selection);
    if (failingDelete > 0) app_->calls.FailCall("HostShape.Delete", failingDelete, E_FAIL);
    Click();
    app_->calls.ClearFailures();
    std::vector<PieceGeometry> left;
    for (const auto& shape : CutLayer()->shapes) {
      const auto& path = shape->curve.subPaths().at(0);
      PieceGeometry piece;
      piece.type = path.segments.at(0).type == hostsim::SegmentType::Cubic ? 1 : 0;
      piece.start = {path.nodes.at(0).x, path.nodes.at(0).y};
      piece.end = {path.nodes.at(1).x, path.nodes.at(1).y};
      if (piece.type == 1) {
        piece.control1 = {path.segments[0].control1.x, path.segments[0].control1.y};
        piece.control2 = {path.segments[0].control2.x, path.segments[0].control2.y};
      }
      left.push_back(piece);
    }
    return left;
  };
  auto same = [](const std::vector<PieceGeometry>& a, const std::vector<PieceGeometry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].type != b[i].type || !(a[i].start == b[i].start) || !(a[i].end == b[i].end) ||
          !(a[i].control1 == b[i].control1) || !(a[i].control2 == b[i].control2))
        return false;
    return true;
  };
  const std::vector<PieceGeometry> made = run(1);
  ASSERT_EQ(made.size(), grid.size());
  const std::vector<std::size_t> deleted = cleanup_reference::AllPairsDuplicates(made);
  ASSERT_GT(deleted.size(), made.size() / 20);
  auto without = [&](std::size_t firstDeletes) {
    std::vector<bool> gone(made.size(), false);
    for (std::size_t k = 0; k < firstDeletes; ++k) gone[deleted[k]] = true;
    std::vector<PieceGeometry> kept;
    for (std::size_t i = 0; i < made.size(); ++i)
      if (!gone[i]) kept.push_back(made[i]);
    return kept;
  };
  EXPECT_TRUE(same(run(0), without(deleted.size())));
  for (std::size_t k : {std::size_t{1}, deleted.size() / 3, deleted.size() / 2, deleted.size() - 1})
    EXPECT_TRUE(same(run(static_cast<int>(k) + 1), without(k))) << "the first " << k << " deletes";
}

TEST_F(SplitTest, EveryFailingHostCallEndsItQuietly) {
  SweepFailingHostCalls(IDC_SPLIT_REMOVE_DUPLICATES, 100, [&](hostsim::Document& document) {
    auto artwork = document.activePage->layers.front();
    auto a = artwork->Add(Shape::Rectangle(At(0, 10), At(10, 0)));
    auto b = artwork->Add(Cubic({20, 0}, {25, 5}, {30, 5}, {35, 0}));
    app_->SetSelection({a, b});
  });
}

}  // namespace
