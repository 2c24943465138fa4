// Table To Label Lines on the simulated host: tables built piece by piece (lines in any order,
// texts, bent and curved pieces, slanted and zero-length ones) or read from a document file,
// turned into the two back-and-forth paths; expected nodes worked out by hand, 2 mm beyond the
// ends of every line.
#include <cmath>
#include <numbers>
#include <random>

#include "generate_fixture.h"
#include "hostsim/document_json.h"
#include "hostsim/edit.h"

namespace {

using hostsim::Point;
using hostsim::Shape;
using hostsim::ShapeKind;
using hostsim::SubPath;

std::shared_ptr<Shape> MmLine(double x1, double y1, double x2, double y2) {
  return Shape::Line({Mm(x1), Mm(y1)}, {Mm(x2), Mm(y2)});
}

class TableTest : public GenerateTest {
 protected:
  // The table as the sole selection on the artwork layer.
  std::shared_ptr<Shape> SelectTable(std::vector<std::shared_ptr<Shape>> pieces) {
    auto table = artwork_->Add(Shape::Table(std::move(pieces)));
    app_->Select(table);
    return table;
  }
  void Click() { ASSERT_TRUE(machine::Click(Item(IDC_TABLE_TO_LABEL_LINES))); }
};

TEST_F(TableTest, LinesInAnyOrderBecomeTheVerticalThenTheHorizontalPath) {
  const struct {
    const char* what;
    std::vector<int> order;  // of the pieces below
  } cases[] = {{"in order", {0, 1, 2, 3, 4}}, {"shuffled", {4, 2, 0, 3, 1}}, {"reversed", {4, 3, 2, 1, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    // Three vertical lines read from (x, 0) to (x, 50), two horizontal ones from x = 10 to 30.
    const std::vector<std::shared_ptr<Shape>> lines = {MmLine(10, 0, 10, 50), MmLine(20, 0, 20, 50),
                                                       MmLine(30, 0, 30, 50), MmLine(10, 0, 30, 0),
                                                       MmLine(10, 50, 30, 50)};
    std::vector<std::shared_ptr<Shape>> pieces;
    for (int k : c.order) pieces.push_back(lines[static_cast<std::size_t>(k)]);
    SelectTable(pieces);
    Click();
    ASSERT_NE(CutLayer(), nullptr);
    ASSERT_EQ(CutLayer()->shapes.size(), 2u);
    ExpectPath(*CutLayer()->shapes[0], {{10, 52}, {10, -2}, {20, -2}, {20, 52}, {30, 52}, {30, -2}});
    ExpectPath(*CutLayer()->shapes[1], {{8, 50}, {32, 50}, {32, 0}, {8, 0}});
    EXPECT_TRUE(artwork_->shapes.empty());  // the table and its pieces are gone
    EXPECT_FALSE(CutLayer()->printable);
    EXPECT_EQ(document_->activePage->activeLayer, artwork_);
    EXPECT_FALSE(app_->batchMode());
  }
}

// The pieces a table may break into, each read as the line from its first node to its last.
TEST_F(TableTest, PiecesAreReadAsTheLineFromTheirFirstToTheirLastNode) {
  const double s = 2 / std::numbers::sqrt2;  // 2 mm along a 45 degree line
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> pieces;
    std::vector<std::vector<Point>> paths;
  } cases[] = {
      {"a text, three segments and a curve",
       {Shape::Text({Mm(12), Mm(20)}, u"A1", u"Arial", 10),
        Shape::FromCurve(hostsim::Curve({SubPath::Polyline({{Mm(10), Mm(0)}, {Mm(12), Mm(20)}, {Mm(8), Mm(30)},
                                                            {Mm(10), Mm(50)}},
                                                           false)})),
        Shape::FromCurve(hostsim::Curve(
            {SubPath::Cubic({Mm(20), Mm(0)}, {Mm(40), Mm(10)}, {Mm(0), Mm(40)}, {Mm(20), Mm(50)})}))},
       {{{10, 52}, {10, -2}, {20, -2}, {20, 52}}}},
      {"one vertical line: from its lengthened end to its lengthened start",
       {MmLine(10, 0, 10, 50)},
       {{{10, 52}, {10, -2}}}},
      {"one horizontal line: from its lengthened start to its lengthened end",
       {MmLine(30, 5, 10, 5)},
       {{{32, 5}, {8, 5}}}},
      {"45 degrees goes with the horizontal lines", {MmLine(0, 0, 10, 10)}, {{{-s, -s}, {10 + s, 10 + s}}}},
      // Mixed directions: the connector crosses from the bottom side to the top side.
      {"vertical lines in mixed directions",
       {MmLine(10, 0, 10, 50), MmLine(20, 50, 20, 0)},
       {{{10, 52}, {10, -2}, {20, 52}, {20, -2}}}},
      {"a zero-length line is left out",
       {MmLine(10, 0, 10, 50), MmLine(15, 25, 15, 25), MmLine(20, 0, 20, 50)},
       {{{10, 52}, {10, -2}, {20, -2}, {20, 52}}}},
      {"only a zero-length line", {MmLine(15, 25, 15, 25)}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    artwork_->shapes.clear();
    if (CutLayer()) CutLayer()->shapes.clear();
    SelectTable(c.pieces);
    Click();
    ASSERT_NE(CutLayer(), nullptr);
    ASSERT_EQ(CutLayer()->shapes.size(), c.paths.size());
    for (std::size_t k = 0; k < c.paths.size(); ++k) ExpectPath(*CutLayer()->shapes[k], c.paths[k]);
    EXPECT_TRUE(artwork_->shapes.empty());
    EXPECT_FALSE(app_->batchMode());
  }
}

TEST_F(TableTest, WithoutExactlyOneSelectedTableNothingChanges) {
  auto table = artwork_->Add(Shape::Table({MmLine(10, 0, 10, 50)}));
  auto other = artwork_->Add(Shape::Rectangle({Mm(50), Mm(50)}, {Mm(60), Mm(40)}));
  const struct {
    const char* what;
    std::vector<std::shared_ptr<Shape>> selection;
  } cases[] = {{"nothing selected", {}}, {"a table and a rectangle", {table, other}}, {"a rectangle", {other}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app_->SetSelection(c.selection);
    const std::size_t batchCalls = app_->batchModeHistory().size();
    Click();
    EXPECT_EQ(app_->batchModeHistory().size(), batchCalls);  // batch mode never switched on
    EXPECT_EQ(CutLayer(), nullptr);
    EXPECT_EQ(artwork_->shapes.size(), 2u);
    EXPECT_EQ(table->kind, ShapeKind::Table);
  }
}

// A table read from a document file breaks into its border lines (horizontal ones left to right,
// vertical ones bottom to top) and its cell texts; written back and read again it is the same.
TEST_F(TableTest, TableFromADocumentFile) {
  const char* text = R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Artwork", "shapes": [
      {"kind": "table", "x": 10, "y": 0, "columns": [10, 10], "rows": [25, 25],
       "cells": [["A", "B"], ["", "C"]]}]}]})";
  auto roundTrip = hostsim::ReadDocumentJson(*app_, hostsim::WriteDocumentJson(*hostsim::ReadDocumentJson(*app_, text)));
  for (const auto& document : {app_->documents()[app_->documents().size() - 2], roundTrip}) {
    auto layer = document->activePage->layers.front();
    ASSERT_EQ(layer->shapes.size(), 1u);
    const auto& table = *layer->shapes[0];
    ASSERT_EQ(table.kind, ShapeKind::Table);
    ASSERT_EQ(table.members().size(), 9u);  // 3 + 3 lines, a text for each cell but the empty one
    std::size_t texts = 0;
    for (const auto& piece : table.members()) texts += piece->kind == ShapeKind::Text;
    EXPECT_EQ(texts, 3u);
  }
  app_->ActivateDocument(roundTrip);
  auto layer = roundTrip->activePage->layers.front();
  app_->Select(layer->shapes[0]);
  Click();
  auto cut = roundTrip->activePage->FindLayer(u"Cut Layer");
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->shapes.size(), 2u);
  ExpectPath(*cut->shapes[0], {{10, 52}, {10, -2}, {20, -2}, {20, 52}, {30, 52}, {30, -2}});
  ExpectPath(*cut->shapes[1], {{8, 50}, {32, 50}, {32, 25}, {8, 25}, {8, 0}, {32, 0}});
  EXPECT_TRUE(layer->shapes.empty());
}

// Lines at random slants, their ends on either side of each other: the sorts need not be strict
// weak orderings, and still every line lands in one of the two paths, once.
TEST_F(TableTest, TwoHundredRandomSlantedLines) {
  std::mt19937 random(20261216);
  std::uniform_real_distribution<double> coordinate(0, 200);
  std::vector<std::shared_ptr<Shape>> pieces;
  std::size_t vertical = 0, horizontal = 0;
  for (int k = 0; k < 200; ++k) {
    const double x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
    pieces.push_back(MmLine(x1, y1, x2, y2));
    (std::abs(y2 - y1) > std::abs(x2 - x1) ? vertical : horizontal) += 1;
  }
  SelectTable(pieces);
  Click();
  ASSERT_NE(CutLayer(), nullptr);
  ASSERT_EQ(CutLayer()->shapes.size(), 2u);
  for (const auto& [shape, lines] : {std::pair{CutLayer()->shapes[0], vertical}, std::pair{CutLayer()->shapes[1], horizontal}}) {
    ASSERT_EQ(shape->curve.subPaths().size(), 1u);
    EXPECT_EQ(shape->curve.subPaths()[0].segments.size(), 2 * lines - 1);  // the lines and the connectors
    for (Point p : shape->curve.subPaths()[0].nodes) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST_F(TableTest, EveryFailingHostCallEndsItQuietly) {
  SweepFailingHostCalls(IDC_TABLE_TO_LABEL_LINES, 50, [&](hostsim::Document& document) {
    app_->Select(document.activePage->layers.front()->Add(Shape::Table(
        {MmLine(10, 0, 10, 50), MmLine(20, 0, 20, 50), MmLine(10, 0, 20, 0), Shape::Text({0, 0}, u"x", u"Arial", 10)})));
  });
}

}  // namespace
