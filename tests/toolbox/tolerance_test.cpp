// The clean-up operations at the edges of their rules, in inches at the page's origin: the two
// 0.25 mm tolerances at exactly their value, Reconnect's choice between a candidate's two ends at
// equal distances, and its sorting of 45-degree crease lines.
//
// Both tolerances are 0.25 / 25.4 in, and two points are near only when their distance is below
// it. At the origin that distance can be exactly the tolerance's double t: t - 0 is t, and the
// square root of t * t is t again in binary floating point, so (0, 0) and (t, 0) lie exactly t
// apart, while the next double below t lies just within.
#include <cmath>

#include "generate_fixture.h"

namespace {

using hostsim::Point;
using hostsim::Shape;

const double kTolerance = 0.25 / 25.4;
const double kJustWithin = std::nextafter(kTolerance, 0.0);
constexpr double kStep = 1.0 / 1024;  // far within the tolerance, and exact in binary

std::shared_ptr<Shape> Line(Point a, Point b) { return Shape::Line(a, b); }
std::shared_ptr<Shape> Cubic(Point s, Point c1, Point c2, Point e) {
  return Shape::FromCurve(hostsim::Curve({hostsim::SubPath::Cubic(s, c1, c2, e)}));
}

// Every shape of a layer as the nodes of its one sub-path, in inches.
std::vector<std::vector<Point>> Paths(const hostsim::Layer& layer) {
  std::vector<std::vector<Point>> paths;
  for (const auto& s : layer.shapes) {
    EXPECT_EQ(s->curve.subPaths().size(), 1u);
    if (s->curve.subPaths().empty()) {
      paths.emplace_back();
    } else {
      const auto& nodes = s->curve.subPaths()[0].nodes;
      paths.emplace_back(nodes.begin(), nodes.end());
    }
  }
  return paths;
}

void ExpectPaths(const hostsim::Layer& layer, const std::vector<std::vector<Point>>& expected) {
  const auto actual = Paths(layer);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t s = 0; s < actual.size(); ++s) {
    ASSERT_EQ(actual[s].size(), expected[s].size()) << "shape " << s;
    for (std::size_t n = 0; n < actual[s].size(); ++n) {
      EXPECT_EQ(actual[s][n].x, expected[s][n].x) << "shape " << s << " node " << n;
      EXPECT_EQ(actual[s][n].y, expected[s][n].y) << "shape " << s << " node " << n;
    }
  }
}

class ToleranceTest : public GenerateTest {
 protected:
  std::shared_ptr<hostsim::Layer> FreshLayer(const std::u16string& name, const std::vector<std::shared_ptr<Shape>>& shapes) {
    if (auto old = document_->activePage->FindLayer(name)) old->shapes.clear();
    auto layer = document_->activePage->FindLayer(name);
    if (!layer) layer = document_->activePage->AddLayer(name);
    for (const auto& s : shapes) layer->Add(s);
    document_->activePage->activeLayer = artwork_;
    return layer;
  }
  void Click(int button) { ASSERT_TRUE(machine::Click(Item(button))); }
};

TEST_F(ToleranceTest, SplitKeepsPiecesExactlyTheToleranceApart) {
  const Point s{0, 0}, c1{0.25, 0}, c2{0.75, 0.5}, e{1, 0};
  for (const double d : {kTolerance, kJustWithin}) {
    const struct {
      const char* what;
      std::shared_ptr<Shape> a, b;
    } cases[] = {
        {"both ends across", Line({0, 0}, {1, 0}), Line({0, d}, {1, d})},
        {"both ends across, drawn the other way", Line({0, 0}, {1, 0}), Line({1, d}, {0, d})},
        {"a control point across", Cubic(s, c1, c2, e), Cubic(s, {c1.x, d}, c2, e)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (d == kTolerance ? ", at the tolerance" : ", just within"));
      artwork_->shapes.clear();
      auto cut = FreshLayer(u"Cut Layer", {});
      artwork_->Add(c.a);
      artwork_->Add(c.b);
      app_->SetSelection({c.a, c.b});
      Click(IDC_SPLIT_REMOVE_DUPLICATES);
      EXPECT_EQ(cut->shapes.size(), d == kTolerance ? 2u : 1u);
    }
  }
}

TEST_F(ToleranceTest, ReconnectJoinsOnlyEndsLessThanTheToleranceApart) {
  for (const double d : {kTolerance, kJustWithin}) {
    const struct {
      const char* what;
      std::vector<std::shared_ptr<Shape>> pieces;
    } cases[] = {
        {"a start at the chain's back", {Line({-1, 0}, {0, 0}), Line({d, 0}, {1, 0})}},
        {"an end at the chain's front", {Line({0, 0}, {1, 0}), Line({-1, 0}, {-d, 0})}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (d == kTolerance ? ", at the tolerance" : ", just within"));
      auto cut = FreshLayer(u"Cut Layer", c.pieces);
      Click(IDC_RECONNECT_CREASE_CUT);
      EXPECT_EQ(cut->shapes.size(), d == kTolerance ? 2u : 1u);
    }
  }
}

// A short candidate both of whose ends lie equally near the chain's end it meets is placed as
// drawn, at the front as at the back; the chain's other piece then runs on from it.
TEST_F(ToleranceTest, ReconnectTurnsNoCandidateWhoseEndsLieEquallyNear) {
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> pieces;
    std::vector<Point> path;
  } cases[] = {
      {"at the front", {Line({0, 0}, {1, 0}), Line({-kStep, 0}, {kStep, 0})}, {{-kStep, 0}, {kStep, 0}, {1, 0}}},
      {"at the back", {Line({0, 0}, {1, 0}), Line({1 - kStep, 0}, {1 + kStep, 0})}, {{0, 0}, {1, 0}, {1 + kStep, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto cut = FreshLayer(u"Cut Layer", c.pieces);
    Click(IDC_RECONNECT_CREASE_CUT);
    ExpectPaths(*cut, {c.path});
  }
}

// A horizontal line H, a 45-degree line D from H's end and a vertical line V from the same point.
// D is as wide as it is high, which the first pass counts as vertical: there D and V meet and are
// joined, V turned to end where D starts, and H is left on its own; the second pass finds nothing
// more to join. Were D counted horizontal, it would join H instead and V would stay alone.
TEST_F(ToleranceTest, ReconnectCountsA45DegreeCreaseLineAsVertical) {
  const struct {
    const char* what;
    double dx, dy;
  } directions[] = {{"up and right", 1, 1}, {"down and right", 1, -1}, {"up and left", -1, 1}};
  for (const auto& d : directions) {
    SCOPED_TRACE(d.what);
    const Point start{1, 0}, diagonalEnd{1 + d.dx, d.dy}, verticalEnd{1, d.dy};
    auto crease = FreshLayer(u"Crease Layer", {Line({0, 0}, start), Line(start, diagonalEnd), Line(start, verticalEnd)});
    Click(IDC_RECONNECT_CREASE_CUT);
    ExpectPaths(*crease, {{{0, 0}, start}, {verticalEnd, start, diagonalEnd}});
  }
}

}  // namespace
