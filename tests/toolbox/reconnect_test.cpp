// Reconnect Crease & Cut on the simulated host: loose pieces of the crease and cut layers joined
// into chains within 0.25 mm, each chain one shape of one path; positions in millimetres.
#include <map>

#include "cleanup_reference.h"
#include "editions/velmora/velmora_plot_text.h"
#include "generate_fixture.h"
#include "hostsim/edit.h"
#include "tests/output/plot_grammar.h"
#include "tests/support/collected_plot_text.h"

namespace {

using hostsim::Point;
using hostsim::Shape;
using hostsim::ShapeKind;
using hostsim::SubPath;

std::shared_ptr<Shape> Line(double x1, double y1, double x2, double y2) {
  return Shape::Line({Mm(x1), Mm(y1)}, {Mm(x2), Mm(y2)});
}
SubPath Polyline(const std::vector<Point>& mm, bool closed) {
  std::vector<Point> points;
  for (Point p : mm) points.push_back({Mm(p.x), Mm(p.y)});
  return SubPath::Polyline(points, closed);
}
SubPath Open(const std::vector<Point>& mm) { return Polyline(mm, false); }

// A 20 x 10 mm rectangle with its upper-left corner at (0, 10); converted, it runs clockwise
// from that corner.
std::shared_ptr<Shape> Rectangle() { return Shape::Rectangle({Mm(0), Mm(10)}, {Mm(20), Mm(0)}); }
const std::vector<Point> kRectangleNodes{{0, 10}, {20, 10}, {20, 0}, {0, 0}};

// Every shape's sub-paths, each as its nodes in millimetres.
using Paths = std::vector<std::vector<Point>>;
std::vector<Paths> Contents(const hostsim::Layer& layer) {
  std::vector<Paths> shapes;
  for (const auto& s : layer.shapes) {
    EXPECT_EQ(s->kind, ShapeKind::Curve);
    Paths paths;
    for (const auto& p : s->curve.subPaths()) {
      paths.emplace_back();
      for (Point q : p.nodes) paths.back().push_back({ToMm(q.x), ToMm(q.y)});
    }
    shapes.push_back(paths);
  }
  return shapes;
}

void ExpectContents(const hostsim::Layer& layer, const std::vector<Paths>& expected) {
  const auto actual = Contents(layer);
  ASSERT_EQ(actual.size(), expected.size()) << "shapes";
  for (std::size_t s = 0; s < actual.size(); ++s) {
    ASSERT_EQ(actual[s].size(), expected[s].size()) << "sub-paths of shape " << s;
    for (std::size_t p = 0; p < actual[s].size(); ++p) {
      ASSERT_EQ(actual[s][p].size(), expected[s][p].size()) << "nodes of shape " << s << " sub-path " << p;
      for (std::size_t n = 0; n < actual[s][p].size(); ++n) {
        EXPECT_NEAR(actual[s][p][n].x, expected[s][p][n].x, 1e-9) << s << "/" << p << "/" << n;
        EXPECT_NEAR(actual[s][p][n].y, expected[s][p][n].y, 1e-9) << s << "/" << p << "/" << n;
      }
    }
  }
}

// The segments that the plot file cuts, crease and cut layers together, as the strict reader
// reads the file.
std::size_t PlottedSegments(CVGAppPlugin& plugin) {
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(PlotTextOf(BuildPlotText, plugin));
  EXPECT_TRUE(reading.file) << reading.error;
  if (!reading.file) return 0;
  std::size_t segments = 0;
  for (const auto& block : reading.file->blocks)
    for (const auto& run : block.runs) segments += run.points.size();
  return segments;
}

class ReconnectTest : public GenerateTest {
 protected:
  std::shared_ptr<hostsim::Layer> Layer(const std::u16string& name, const std::vector<std::shared_ptr<Shape>>& shapes) {
    auto layer = document_->activePage->AddLayer(name);
    for (const auto& s : shapes) layer->Add(s);
    document_->activePage->activeLayer = artwork_;
    return layer;
  }
  void Click() { ASSERT_TRUE(machine::Click(Item(IDC_RECONNECT_CREASE_CUT))); }
};

TEST_F(ReconnectTest, PiecesWhoseEndsMeetBecomeOnePath) {
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> pieces;
    std::vector<Paths> result;
    const char16_t* layer = u"Crease Layer";
  } cases[] = {
      // The second line's start moves onto the first line's end.
      {"0.1 mm apart", {Line(0, 0, 50, 0), Line(50.1, 0, 100, 0)}, {{{{0, 0}, {50, 0}, {100, 0}}}}},
      {"0.1 mm apart, the second drawn the other way", {Line(0, 0, 50, 0), Line(100, 0, 50.1, 0)},
       {{{{0, 0}, {50, 0}, {100, 0}}}}},
      {"0.24 mm apart", {Line(0, 0, 50, 0), Line(50.24, 0, 100, 0)}, {{{{0, 0}, {50, 0}, {100, 0}}}}},
      {"0.26 mm apart", {Line(0, 0, 50, 0), Line(50.26, 0, 100, 0)},
       {{{{0, 0}, {50, 0}}}, {{{50.26, 0}, {100, 0}}}}},
      // Apart in the first pass (one horizontal, one vertical), joined in the second.
      {"a corner", {Line(0, 0, 50, 0), Line(50, 0, 50, 30)}, {{{{0, 0}, {50, 0}, {50, 30}}}}},
      // A candidate that fits the front and the back goes to the front, turned so that its
      // nearer end meets the chain's start.
      {"front before back", {Line(0, 0, 50, 0), Line(0, 0.1, 50, 0.1)}, {{{{50, 0.1}, {0, 0.1}, {50, 0}}}}},
      // P, R, Q: the first scan passes R and places Q, the second places R.
      {"P, R, Q", {Line(0, 0, 10, 0), Line(20, 0, 30, 0), Line(10, 0, 20, 0)},
       {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}}}},
      // Both ends of the short candidate lie within reach of the chain's start: it is turned so
      // that its nearer end (its start, 0.1 mm away, against its end, 0.2 mm away) meets the
      // chain, whose start then moves onto it.
      {"a short candidate at the front", {Line(0, 0, 50, 0), Line(-0.1, 0, -0.2, 0)},
       {{{{-0.2, 0}, {-0.1, 0}, {50, 0}}}}},
      // At equal distances it is not turned: its end meets the chain.
      {"a short candidate at equal distances", {Line(0, 0, 50, 0), Line(-0.1, 0, 0.1, 0)},
       {{{{-0.1, 0}, {0.1, 0}, {50, 0}}}}},
      // Where three or more piece ends meet at one point, a chain still becomes one path: each
      // piece's start joins the end of the piece before it along the chain, so that two pieces
      // that close a loop at the chain's back stay joined to the pieces before them.
      // The second and the third line are turned to follow the first.
      {"a line, then a line there and back", {Line(20, 20, 30, 20), Line(30, 32, 30, 20), Line(30, 20, 30, 32)},
       {{{{20, 20}, {30, 20}, {30, 32}, {30, 20}}}},
       u"Cut Layer"},
      {"a loop with a tail",
       {Line(22, 44, 20, 44), Line(22, 32, 22, 44), Line(20, 44, 20, 32), Line(22, 20, 22, 32), Line(20, 32, 22, 32)},
       {{{{22, 20}, {22, 32}, {22, 44}, {20, 44}, {20, 32}, {22, 32}}}},
       u"Cut Layer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = Layer(c.layer, c.pieces);
    Click();
    ExpectContents(*layer, c.result);
    for (const auto& piece : c.pieces) EXPECT_TRUE(piece->deleted);
    EXPECT_EQ(document_->activePage->activeLayer, artwork_);
    EXPECT_FALSE(app_->batchMode());
    hostsim::DeleteLayer(*app_, layer);
    document_->activePage->activeLayer = artwork_;
  }
}

TEST_F(ReconnectTest, CreaseAndCutAreJoinedEachOnItsOwn) {
  auto crease = Layer(u"Crease Layer", {Line(0, 0, 50, 0)});
  auto cut = Layer(u"Cut Layer", {Line(50, 0, 100, 0), Line(100, 0, 100, 20)});
  auto art = artwork_->Add(Line(100, 20, 120, 20));
  Click();
  ExpectContents(*crease, {{{{0, 0}, {50, 0}}}});
  ExpectContents(*cut, {{{{50, 0}, {100, 0}, {100, 20}}}});
  ASSERT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_EQ(artwork_->shapes[0], art);  // other layers are untouched
}

// Random pages of open pieces on both layers at once, where three and more ends meet at points
// (grids with their diagonals, stars, runs there and back), against the rules as written: each
// layer holds the merged paths of whole scans, every chain joined along itself, in the order
// they were made, the crease layer's of its second pass.
TEST_F(ReconnectTest, PagesOfMeetingPiecesBecomeThePathsOfTheRules) {
  using cleanup_reference::Path;
  auto shapes = [](const std::vector<Path>& pieces) {
    std::vector<std::shared_ptr<Shape>> made;
    for (const Path& piece : pieces) {
      std::vector<Point> nodes;
      for (Point2D p : piece) nodes.push_back({p.x, p.y});
      made.push_back(Shape::FromCurve(hostsim::Curve({SubPath::Polyline(nodes, false)})));
    }
    return made;
  };
  auto expectPaths = [](const hostsim::Layer& layer, const std::vector<Path>& expected) {
    ASSERT_EQ(layer.shapes.size(), expected.size()) << "shapes";
    for (std::size_t s = 0; s < expected.size(); ++s) {
      const auto& subPaths = layer.shapes[s]->curve.subPaths();
      ASSERT_EQ(subPaths.size(), 1u) << "shape " << s;
      EXPECT_FALSE(subPaths[0].closed) << "shape " << s;
      Path actual;
      for (Point p : subPaths[0].nodes) actual.push_back({p.x, p.y});
      if (actual == expected[s]) continue;
      auto text = [](const Path& path) {
        std::string mm;
        for (Point2D p : path) mm += " (" + std::to_string(ToMm(p.x)) + ", " + std::to_string(ToMm(p.y)) + ")";
        return mm;
      };
      ADD_FAILURE() << "shape " << s << "\n made    " << text(actual) << "\n expected" << text(expected[s]);
      return;
    }
  };
  // Points where three or more ends lie, as drawn.
  auto meetingPoints = [](const std::vector<Path>& pieces) {
    std::map<std::pair<double, double>, int> ends;
    for (const Path& piece : pieces)
      for (Point2D p : {piece.front(), piece.back()}) ++ends[{p.x, p.y}];
    return std::count_if(ends.begin(), ends.end(), [](const auto& e) { return e.second >= 3; });
  };
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Path> creasePieces = cleanup_reference::RandomOpenPieces(2 * seed);
    const std::vector<Path> cutPieces = cleanup_reference::RandomOpenPieces(2 * seed + 1);
    const std::vector<Path> creasePaths = cleanup_reference::Reconnected(creasePieces, true);
    const std::vector<Path> cutPaths = cleanup_reference::Reconnected(cutPieces, false);
    ASSERT_GT(meetingPoints(creasePieces), 5);
    ASSERT_GT(meetingPoints(cutPieces), 5);
    ASSERT_LT(creasePaths.size(), creasePieces.size() / 2);
    ASSERT_LT(cutPaths.size(), cutPieces.size() / 2);
    auto crease = Layer(u"Crease Layer", shapes(creasePieces));
    auto cut = Layer(u"Cut Layer", shapes(cutPieces));
    Click();
    expectPaths(*crease, creasePaths);
    expectPaths(*cut, cutPaths);
    hostsim::DeleteLayer(*app_, crease);
    hostsim::DeleteLayer(*app_, cut);
    document_->activePage->activeLayer = artwork_;
  }
}

// A lone shape is replaced by a merged copy of itself; its sub-paths join only where they meet,
// so a cut outline keeps its hole and pieces 50 mm apart stay where they are.
TEST_F(ReconnectTest, ALoneShapeKeepsSubPathsThatDoNotMeet) {
  auto outline = Shape::FromCurve(hostsim::Curve(
      {SubPath::Polyline({{0, 1}, {1, 1}, {1, 0}, {0, 0}}, true), SubPath::Polyline({{0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}, true)}));
  auto apart = Shape::FromCurve(hostsim::Curve({Open({{0, 0}, {10, 0}}), Open({{60, 0}, {70, 0}})}));
  auto cut = Layer(u"Cut Layer", {apart});
  Click();
  ExpectContents(*cut, {{{{0, 0}, {10, 0}}, {{60, 0}, {70, 0}}}});
  EXPECT_TRUE(apart->deleted);
  hostsim::DeleteLayer(*app_, cut);
  cut = Layer(u"Cut Layer", {outline});
  Click();
  ASSERT_EQ(cut->shapes.size(), 1u);
  EXPECT_EQ(cut->shapes[0]->curve.subPaths().size(), 2u);
  EXPECT_EQ(cut->shapes[0]->BoundingBox().Width(), 1.0);
  EXPECT_FALSE(app_->batchMode());
}

// A chain's shape of several sub-paths meets the chain where its first sub-path starts and its
// last one ends; those are joined to the shapes before and after it, whatever its other sub-paths
// meet, and its own sub-paths join each other only at the ends that are left.
TEST_F(ReconnectTest, AChainJoinsTheSubPathThatMeetsNotTheNextOne) {
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> pieces;
    std::vector<Paths> result;
  } cases[] = {
      // X1 above, X2 below, X's end point being X2's end; Y starts there. The combined curve lists
      // Y first, then X1, X2: Y joins X2, and X1 stays apart instead of being dragged onto Y's
      // start.
      {"a line after a shape of two sub-paths",
       {Shape::FromCurve(hostsim::Curve({Open({{0, 20}, {10, 20}}), Open({{0, 0}, {10, 0}})})), Line(10, 0, 20, 0)},
       {{{{0, 0}, {10, 0}, {20, 0}}, {{0, 20}, {10, 20}}}}},
      // The shape starts where its second sub-path ends and where the line before it ends: the
      // line takes its start, and the second sub-path stays apart.
      {"its start taken by the shape before it",
       {Line(10, 10, 10, 0), Shape::FromCurve(hostsim::Curve({Open({{10, 0}, {20, 0}}), Open({{0, 0}, {10, 0}})}))},
       {{{{10, 10}, {10, 0}, {20, 0}}, {{0, 0}, {10, 0}}}}},
      // The shape ends where its second sub-path starts and where the line after it starts: the
      // line takes its end, and the second sub-path stays apart.
      {"its end taken by the shape after it",
       {Shape::FromCurve(hostsim::Curve({Open({{40, 0}, {50, 0}}), Open({{10, 0}, {20, 0}}), Open({{0, 0}, {10, 0}})})),
        Line(10, 0, 10, 10)},
       {{{{0, 0}, {10, 0}, {10, 10}}, {{40, 0}, {50, 0}}, {{10, 0}, {20, 0}}}}},
      // The shape's first two sub-paths join each other, and the line goes on from its last one.
      {"a line after a shape whose first two sub-paths join",
       {Shape::FromCurve(hostsim::Curve({Open({{0, 0}, {10, 0}}), Open({{10, 0}, {20, 0}}), Open({{30, 0}, {40, 0}})})),
        Line(40, 0, 50, 0)},
       {{{{30, 0}, {40, 0}, {50, 0}}, {{0, 0}, {10, 0}, {20, 0}}}}},
      // The shape's last sub-path joins its first, and the line goes on from the two joined.
      {"a line after a shape whose first and last sub-paths join",
       {Shape::FromCurve(hostsim::Curve({Open({{0, 0}, {10, 0}}), Open({{50, 0}, {60, 0}}), Open({{10, 0}, {20, 0}})})),
        Line(20, 0, 30, 0)},
       {{{{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {{50, 0}, {60, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cut = Layer(u"Cut Layer", c.pieces);
    Click();
    ExpectContents(*cut, c.result);
    hostsim::DeleteLayer(*app_, cut);
    document_->activePage->activeLayer = artwork_;
  }
}

// The host turns a shape of several sub-paths each in its place, so X, turned to follow L, starts
// 20 mm from L's end: no piece is dragged there, every segment afterwards is one that was drawn,
// each once, and the shapes along the chain before and after X are still joined where they meet.
TEST_F(ReconnectTest, ATurnedShapeIsNotDraggedOntoTheChain) {
  using Segment = std::pair<Point, Point>;
  const struct {
    const char* what;
    std::vector<std::vector<Segment>> drawn;  // each shape's sub-paths
    std::size_t paths;                        // afterwards, in one shape
  } cases[] = {
      {"L, X", {{{{40, 0}, {30, 0}}}, {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}}, 3},
      // Along the chain the last line comes before L and joins it, and the upright after X joins
      // X's end.
      {"L, X, an upright from X's end, a line that ends where L starts",
       {{{{40, 0}, {30, 0}}}, {{{0, 0}, {10, 0}}, {{20, 0}, {30, 0}}}, {{{20, 0}, {20, 10}}}, {{{50, 0}, {40, 0}}}},
       3},
  };
  auto near = [](Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y) < 0.25; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::shared_ptr<Shape>> shapes;
    std::vector<Segment> unmatched;
    for (const auto& shape : c.drawn) {
      std::vector<SubPath> subPaths;
      for (const Segment& d : shape) subPaths.push_back(Open({d.first, d.second}));
      shapes.push_back(Shape::FromCurve(hostsim::Curve(subPaths)));
      unmatched.insert(unmatched.end(), shape.begin(), shape.end());
    }
    auto cut = Layer(u"Cut Layer", shapes);
    Click();
    const std::vector<Paths> contents = Contents(*cut);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].size(), c.paths);
    for (const auto& path : contents[0])
      for (std::size_t n = 0; n + 1 < path.size(); ++n) {
        const auto drawn = std::find_if(unmatched.begin(), unmatched.end(), [&](const Segment& d) {
          return (near(path[n], d.first) && near(path[n + 1], d.second)) ||
                 (near(path[n], d.second) && near(path[n + 1], d.first));
        });
        if (drawn == unmatched.end())
          ADD_FAILURE() << "not drawn: (" << path[n].x << ", " << path[n].y << ") to (" << path[n + 1].x << ", "
                        << path[n + 1].y << ")";
        else
          unmatched.erase(drawn);
      }
    EXPECT_TRUE(unmatched.empty()) << unmatched.size() << " drawn segments not cut";
    hostsim::DeleteLayer(*app_, cut);
    document_->activePage->activeLayer = artwork_;
  }
}

// A closed outline meets another piece where its start lies (two copies of one outline, a line
// that ends on a rectangle's corner), but nothing can be joined to it: it is a path of its own,
// cut once, and the cut layer after the crease layer is joined all the same.
TEST_F(ReconnectTest, AClosedOutlineIsJoinedToNothing) {
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> crease;
    std::vector<Paths> result;
    std::size_t segments;  // plotted, the cut layer's two included
  } cases[] = {
      {"two identical rectangles", {Rectangle(), Rectangle()}, {{kRectangleNodes}, {kRectangleNodes}}, 8 + 2},
      {"a line into a rectangle's corner", {Line(-30, 10, 0, 10), Rectangle()},
       {{{{-30, 10}, {0, 10}}}, {kRectangleNodes}}, 1 + 4 + 2},
      // A shape whose first or last sub-path is closed is a chain of its own, even where its
      // other end lies on an open sub-path that another line goes on from.
      {"a ring, then a line that a line goes on from",
       {Shape::FromCurve(hostsim::Curve({Polyline(kRectangleNodes, true), Open({{30, 5}, {50, 5}})})),
        Line(50, 5, 70, 5)},
       {{kRectangleNodes, {{30, 5}, {50, 5}}}, {{{50, 5}, {70, 5}}}}, 4 + 1 + 1 + 2},
      {"a line that a line leads into, then a ring",
       {Shape::FromCurve(hostsim::Curve({Open({{-30, 5}, {-10, 5}}), Polyline(kRectangleNodes, true)})),
        Line(-50, 5, -30, 5)},
       {{{{-30, 5}, {-10, 5}}, kRectangleNodes}, {{{-50, 5}, {-30, 5}}}}, 1 + 4 + 1 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto crease = Layer(u"Crease Layer", c.crease);
    auto cut = Layer(u"Cut Layer", {Line(0, 50, 50, 50), Line(50.1, 50, 100, 50)});
    Click();
    ExpectContents(*crease, c.result);
    for (const auto& piece : c.crease) EXPECT_TRUE(piece->deleted);
    ExpectContents(*cut, {{{{0, 50}, {50, 50}, {100, 50}}}});
    EXPECT_EQ(PlottedSegments(*plugin_), c.segments);
    hostsim::DeleteLayer(*app_, crease);
    hostsim::DeleteLayer(*app_, cut);
    document_->activePage->activeLayer = artwork_;
  }
}

// The sub-paths of one shape that meet are joined whichever of the two comes first in the
// curve; a closed one is joined to none.
TEST_F(ReconnectTest, SubPathsThatMeetAreJoinedInEitherOrder) {
  const struct {
    const char* what;
    std::vector<SubPath> subPaths;
    std::vector<Paths> result;
  } cases[] = {
      // The later one's start moves onto the earlier one's end.
      {"the earlier one's end at the later one's start", {Open({{0, 0}, {10, 0}}), Open({{10.1, 0}, {20, 0}})},
       {{{{0, 0}, {10, 0}, {20, 0}}}}},
      {"the earlier one's start at the later one's end", {Open({{10.1, 0}, {20, 0}}), Open({{0, 0}, {10, 0}})},
       {{{{0, 0}, {10, 0}, {20, 0}}}}},
      {"a line that ends on a closed one's corner", {Polyline(kRectangleNodes, true), Open({{-30, 10}, {0, 10}})},
       {{kRectangleNodes, {{-30, 10}, {0, 10}}}}},
      // Either join would do; the earlier one's start goes onto the later one's end.
      {"two that meet at both ends", {Open({{0, 0}, {10, 0}}), Open({{10, 0}, {0, 0}})},
       {{{{10, 0}, {0, 0}, {10, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = Shape::FromCurve(hostsim::Curve(c.subPaths));
    auto cut = Layer(u"Cut Layer", {shape});
    Click();
    ExpectContents(*cut, c.result);
    EXPECT_TRUE(shape->deleted);
    hostsim::DeleteLayer(*app_, cut);
    document_->activePage->activeLayer = artwork_;
  }
}

// A failure while a pass merges its chains takes away what the pass has made, so the layer
// holds what the pass began with, never that and its merged copies too: on the cut layer the
// two pieces, on the crease layer the merged shapes of its first pass.
TEST_F(ReconnectTest, AFailureInAPassLeavesWhatThePassBeganWith) {
  const struct {
    const char* what;
    std::u16string layer;
    std::vector<std::shared_ptr<Shape>> pieces;
    std::vector<Paths> result;
    bool piecesStay;
  } cases[] = {
      {"cut layer", u"Cut Layer", {Line(0, 0, 50, 0), Line(50.1, 0, 100, 0)},
       {{{{0, 0}, {50, 0}}}, {{{50.1, 0}, {100, 0}}}}, true},
      // Horizontal and vertical, so the first pass joins nothing.
      {"the crease layer's second pass", u"Crease Layer", {Line(0, 0, 50, 0), Line(50.1, 0, 50.1, 30)},
       {{{{0, 0}, {50, 0}}}, {{{50.1, 0}, {50.1, 30}}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto layer = Layer(c.layer, c.pieces);
    app_->calls.FailCall("HostNode.JoinWith", 1, E_FAIL);
    Click();
    app_->calls.ClearFailures();
    ExpectContents(*layer, c.result);
    for (const auto& piece : c.pieces) EXPECT_NE(piece->deleted, c.piecesStay);
    EXPECT_FALSE(app_->batchMode());
    hostsim::DeleteLayer(*app_, layer);
    document_->activePage->activeLayer = artwork_;
  }
}

TEST_F(ReconnectTest, ARectangleIsConvertedAndAnEmptyLayerMadeEditable) {
  auto crease = Layer(u"Crease Layer", {});
  crease->editable = false;
  auto cut = Layer(u"Cut Layer", {Shape::Rectangle({Mm(0), Mm(10)}, {Mm(20), Mm(0)})});
  Click();
  EXPECT_TRUE(crease->editable);
  EXPECT_TRUE(crease->shapes.empty());
  ASSERT_EQ(cut->shapes.size(), 1u);
  ASSERT_EQ(cut->shapes[0]->kind, ShapeKind::Curve);
  ASSERT_EQ(cut->shapes[0]->curve.subPaths().size(), 1u);
  EXPECT_TRUE(cut->shapes[0]->curve.subPaths()[0].closed);
  EXPECT_EQ(cut->shapes[0]->curve.subPaths()[0].segments.size(), 4u);
}

TEST_F(ReconnectTest, WithNeitherLayerNothingChangesButTheBracket) {
  artwork_->Add(Line(0, 0, 50, 0));
  const std::size_t layers = document_->activePage->layers.size();
  Click();
  EXPECT_EQ(document_->activePage->layers.size(), layers);
  EXPECT_EQ(artwork_->shapes.size(), 1u);
  EXPECT_EQ(app_->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(document_->activePage->activeLayer, artwork_);
}

TEST_F(ReconnectTest, EveryFailingHostCallEndsItQuietly) {
  SweepFailingHostCalls(IDC_RECONNECT_CREASE_CUT, 100, [](hostsim::Document& document) {
    auto crease = document.activePage->AddLayer(u"Crease Layer");
    crease->Add(Line(0, 0, 50, 0));
    crease->Add(Line(50, 0, 50, 30));
    auto cut = document.activePage->AddLayer(u"Cut Layer");
    cut->Add(Line(100, 0, 50.1, 0));
    cut->Add(Shape::Rectangle({Mm(0), Mm(10)}, {Mm(20), Mm(0)}));
  });
}

}  // namespace
