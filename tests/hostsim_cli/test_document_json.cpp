// The document file: what a file becomes in the model, what the model writes back, and the
// messages that name the place of a fault.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hostsim/document_json.h"

namespace hostsim {
namespace {

// Turns a millimetre figure into the model's unit, which these tests show to be the inch: a 210 mm
// page reads back as 210 * kMm, about 8.268, while an "in" document's 8.5 stays 8.5.
constexpr double kMm = 1.0 / 25.4;

// A one-layer document around the given shapes (JSON text of the array's members).
std::string WithShapes(const std::string& shapes) {
  return R"({"units": "mm", "page": {"width": 210, "height": 297},
             "layers": [{"name": "Art", "shapes": [)" +
         shapes + "]}]}";
}

// The Application that read a document, kept alongside it for the length of a test.
struct Opened {
  // Declared before the document, so it is built first and destroyed last, after the document it
  // holds.
  std::shared_ptr<Application> app = Application::Create();
  std::shared_ptr<Document> document;
  // at() throws on a missing layer, so a test that expected more layers fails with an exception
  // instead of reading past the end.
  const Layer& layer(std::size_t i) const { return *document->activePage->layers.at(i); }
  // Only the first layer's shapes, which is all that WithShapes documents have.
  const Shape& shape(std::size_t i) const { return *layer(0).shapes.items().at(i); }
};

// Any DocumentFormatError from the read leaves this function, so a test built on Open fails if its
// text is refused.
Opened Open(const std::string& text) {
  Opened o;
  o.document = ReadDocumentJson(*o.app, text);
  return o;
}

// The bound is absolute and in inches (about 2.5e-11 mm). It is tight enough to catch a wrong
// scale or a lost offset, and loose enough for the rounding of a millimetre-to-inch division.
void ExpectPoint(Point actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, 1e-12);
  EXPECT_NEAR(actual.y, y, 1e-12);
}

TEST(DocumentJsonRead, PageLayersAndFlagsInMillimetresOrInches) {
  const Opened mm = Open(R"({"units": "mm", "page": {"width": 210, "height": 297}, "layers": [
      {"name": "Artwork"},
      {"name": "Cut Layer", "printable": false, "visible": false, "editable": false, "active": true},
      {"name": "Notes"}]})");
  const Page& page = *mm.document->activePage;
  EXPECT_NEAR(page.width, 210 * kMm, 1e-12);
  EXPECT_NEAR(page.height, 297 * kMm, 1e-12);
  ASSERT_EQ(page.layers.size(), 3u);  // the new document's own "Layer 1" is gone
  EXPECT_EQ(page.layers[0]->name, u"Artwork");
  EXPECT_TRUE(page.layers[0]->printable && page.layers[0]->visible && page.layers[0]->editable);
  EXPECT_FALSE(page.layers[1]->printable || page.layers[1]->visible || page.layers[1]->editable);
  // The layer flagged "active" wins, even though a later layer follows it.
  EXPECT_EQ(page.activeLayer, page.layers[1]);
  // Reading a document also makes it the application's active one.
  EXPECT_EQ(mm.app->activeDocument(), mm.document);
  // Interface coordinates are page coordinates.
  ExpectPoint(mm.document->OriginOffset(page), 0, 0);

  // With "in" no conversion applies, so the widths compare with EXPECT_DOUBLE_EQ rather than
  // through kMm.
  const Opened inches = Open(R"({"units": "in", "page": {"width": 8.5, "height": 11},
      "layers": [{"name": "A"}, {"name": "B"}]})");
  EXPECT_DOUBLE_EQ(inches.document->activePage->width, 8.5);
  // Without an "active" flag the last layer is active, as after creating them in order.
  EXPECT_EQ(inches.document->activePage->activeLayer->name, u"B");
}

TEST(DocumentJsonRead, PrimitivesBecomeTheModelsShapes) {
  const Opened o = Open(WithShapes(R"(
      {"kind": "rectangle", "x": 10, "y": 20, "width": 80, "height": 50},
      {"kind": "ellipse", "center": [100, 100], "radiusX": 5, "radiusY": 3, "startAngle": 30, "endAngle": 120,
       "pie": true},
      {"kind": "line", "from": [0, 0], "to": [25.4, 50.8]},
      {"kind": "text", "at": [10, 10], "text": "Größe 中", "size": 36})"));
  const Shape& rect = o.shape(0);
  // The file's y is the bottom edge and y runs up the page, so the upper-left corner is at 20 + 50
  // = 70 mm.
  ASSERT_EQ(rect.kind, ShapeKind::Rectangle);
  ExpectPoint(rect.rectangle().upperLeft, 10 * kMm, 70 * kMm);  // clockwise from the upper-left corner
  ExpectPoint(rect.rectangle().across, 80 * kMm, 0);
  // Negative because the frame runs down the page from the upper-left corner: 50 mm down.
  ExpectPoint(rect.rectangle().down, 0, -50 * kMm);

  const Shape& arc = o.shape(1);
  ASSERT_EQ(arc.kind, ShapeKind::Ellipse);
  // The radii become axis vectors along x and y, each scaled into inches like any length.
  ExpectPoint(arc.ellipse().axisU, 5 * kMm, 0);
  ExpectPoint(arc.ellipse().axisV, 0, 3 * kMm);
  // Angles are kept exactly as written, unscaled, so they compare with EXPECT_EQ.
  EXPECT_EQ(arc.ellipse().startAngle, 30);
  EXPECT_EQ(arc.ellipse().endAngle, 120);
  EXPECT_TRUE(arc.ellipse().pie);

  const Shape& line = o.shape(2);
  // A line is not a kind of its own: it becomes a one-sub-path curve.
  ASSERT_EQ(line.kind, ShapeKind::Curve);
  ASSERT_EQ(line.curve.subPaths().size(), 1u);
  // 25.4 mm and 50.8 mm are exactly 1 and 2 inches.
  ExpectPoint(line.curve.subPaths()[0].End(), 1, 2);

  const Shape& text = o.shape(3);
  ASSERT_EQ(text.kind, ShapeKind::Text);
  EXPECT_EQ(text.text().text, u"Größe 中");
  // No "font" field was given, so the reader fills in this default.
  EXPECT_EQ(text.text().font, u"Arial");
  EXPECT_EQ(text.text().size, 36.0f);
  // 36 points over 72 points per inch is 0.5 inch, laid along x for unrotated text.
  ExpectPoint(text.text().em, 0.5, 0);  // one em of 36 points
  // The host's text defaults: filled black, no outline.
  EXPECT_EQ(text.outline.kind, kOutlineNone);
  EXPECT_TRUE(text.fill.uniform);
  EXPECT_EQ(text.fill.color, Color::Cmyk(0, 0, 0, 100));
  // Shapes without outline or fill get the host's new-shape defaults.
  EXPECT_EQ(rect.outline.kind, kOutlineDrawn);
  // No "fill" field gives a non-uniform fill, unlike text, which is filled black by default.
  EXPECT_FALSE(rect.fill.uniform);
  // Every top-level shape points back at the layer that holds it.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(o.shape(i).layer, &o.layer(0));
}

TEST(DocumentJsonRead, ClosedSubPathEndsOnItsStartWithoutAnExtraNode) {
  // A rounded corner and three straight edges: four segments over four nodes.
  const Opened o = Open(WithShapes(R"({"kind": "curve", "subPaths": [
      {"start": [0, 0], "closed": true, "segments": [
        {"to": [10, 0]}, {"c1": [12, 0], "c2": [14, 2], "to": [14, 4]}, {"to": [0, 4]}, {"to": [0, 0]}]},
      {"start": [20, 0], "segments": [{"to": [30, 0]}]}]})"));
  const auto& paths = o.shape(0).curve.subPaths();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(paths[0].closed);
  // The start node plus three segment ends. The fourth segment returns to node 0 instead of adding
  // a fifth node.
  EXPECT_EQ(paths[0].nodes.size(), 4u);
  ASSERT_EQ(paths[0].segments.size(), 4u);
  EXPECT_EQ(paths[0].segments[1].type, SegmentType::Cubic);
  ExpectPoint(paths[0].segments[1].control2, 14 * kMm, 2 * kMm);
  EXPECT_EQ(paths[0].segments[3].type, SegmentType::Line);
  // The last segment's end node is the start node, (0, 0).
  ExpectPoint(paths[0].nodes[paths[0].EndNodeOf(3)], 0, 0);
  EXPECT_FALSE(paths[1].closed);
  // An open sub-path keeps both ends: start plus one end gives 2 nodes.
  EXPECT_EQ(paths[1].nodes.size(), 2u);
  // Counted over all sub-paths: 4 + 1 = 5.
  EXPECT_EQ(o.shape(0).curve.SegmentCount(), 5u);
}

TEST(DocumentJsonRead, OutlinesFillsAndColourModels) {
  const Opened o = Open(WithShapes(R"(
      {"kind": "line", "from": [0, 0], "to": [1, 1],
       "outline": {"width": 0.254, "color": {"cmyk": [0, 100, 100, 0]}, "dashes": [[4, 2], [1, 2]]},
       "fill": {"rgb": [10, 20, 30]}},
      {"kind": "line", "from": [0, 0], "to": [1, 1], "outline": "none",
       "fill": {"model": 9, "components": [1, 2, 3, 4]}})"));
  const Outline& outline = o.shape(0).outline;
  EXPECT_EQ(outline.kind, kOutlineDrawn);
  // Outline widths are lengths: 0.254 mm is 0.01 inch.
  EXPECT_NEAR(outline.width, 0.01, 1e-12);
  EXPECT_EQ(outline.color, Color::Cmyk(0, 100, 100, 0));
  // Dash pairs are copied as written and are not scaled like lengths.
  EXPECT_EQ(outline.dashes, (std::vector<DashEntry>{{4, 2}, {1, 2}}));
  EXPECT_EQ(o.shape(0).fill.color, Color::Rgb(10, 20, 30));
  EXPECT_EQ(o.shape(1).outline.kind, kOutlineNone);
  // An unnamed colour model number passes through with its components unchanged.
  EXPECT_EQ(o.shape(1).fill.color, (Color{9, {1, 2, 3, 4}}));
}

TEST(DocumentJsonRead, GroupsNestWithTheirMembersOnTheLayer) {
  const Opened o = Open(WithShapes(R"({"kind": "group", "shapes": [
      {"kind": "rectangle", "x": 0, "y": 0, "width": 1, "height": 1},
      {"kind": "group", "shapes": [{"kind": "ellipse", "center": [5, 5], "radiusX": 1, "radiusY": 1}]}]})"));
  const Shape& group = o.shape(0);
  ASSERT_EQ(group.kind, ShapeKind::Group);
  ASSERT_EQ(group.members().size(), 2u);
  const Shape& inner = *group.members()[1];
  ASSERT_EQ(inner.members().size(), 1u);
  // A nested group's group pointer names its enclosing group, and its members' pointers name it in
  // turn.
  EXPECT_EQ(inner.group, &group);
  EXPECT_EQ(inner.members()[0]->group, &inner);
  // Members at any depth still point at the layer that holds the outermost group.
  EXPECT_EQ(inner.members()[0]->layer, &o.layer(0));
}

// A table's grid form: border lines from the frame's edges, horizontal ones from the top running
// left to right, vertical ones from the left running bottom to top, a text per filled cell.
TEST(DocumentJsonRead, TablesBreakIntoTheirBorderLinesAndCellTexts) {
  // The frame runs from x 5 to 5 + 20 + 30 = 55 and from y 10 to 10 + 8 = 18 mm.
  const Opened o = Open(WithShapes(R"({"kind": "table", "x": 5, "y": 10, "columns": [20, 30], "rows": [8],
                                       "cells": [["", "Total"]]})"));
  const Shape& table = o.shape(0);
  ASSERT_EQ(table.kind, ShapeKind::Table);
  // With one row and two columns there are 2 horizontal and 3 vertical lines. The first cell is
  // the empty string and gets no text, so only "Total" adds a sixth member.
  ASSERT_EQ(table.members().size(), 6u);
  // Horizontal lines go from the top, y 18 and then 10. Vertical lines go from the left, at x 5, 5
  // + 20 = 25 and 55.
  const Point expected[][2] = {{{5, 18}, {55, 18}}, {{5, 10}, {55, 10}}, {{5, 10}, {5, 18}},
                               {{25, 10}, {25, 18}}, {{55, 10}, {55, 18}}};
  for (std::size_t i = 0; i < 5; ++i) {
    const Shape& line = *table.members()[i];
    ASSERT_EQ(line.kind, ShapeKind::Curve) << i;
    ASSERT_EQ(line.curve.subPaths().size(), 1u);
    ExpectPoint(line.curve.subPaths()[0].Start(), expected[i][0].x * kMm, expected[i][0].y * kMm);
    ExpectPoint(line.curve.subPaths()[0].End(), expected[i][1].x * kMm, expected[i][1].y * kMm);
    EXPECT_EQ(line.group, &table);
  }
  // The second cell starts at x 5 + 20 = 25 and the row's bottom at y 10, so the anchor is at 26,
  // 11.
  const Shape& text = *table.members()[5];
  ASSERT_EQ(text.kind, ShapeKind::Text);
  EXPECT_EQ(text.text().text, u"Total");
  ExpectPoint(text.text().anchor, 26 * kMm, 11 * kMm);  // 1 mm into the second cell
}

// Every kind, the frame forms and the odd colour model survive a write and a second read.
TEST(DocumentJsonWrite, ReadsBackToTheSamePage) {
  // Both rectangle forms, both ellipse forms, a rotated text, a model-7 colour inside a group and
  // a table, on a layer with a non-ASCII name.
  const Opened first = Open(R"({"units": "mm", "page": {"width": 100, "height": 50}, "layers": [
      {"name": "Art 中文", "printable": false, "shapes": [
        {"kind": "rectangle", "x": 1, "y": 2, "width": 3, "height": 4, "fill": {"cmyk": [1, 2, 3, 4]}},
        {"kind": "rectangle", "upperLeft": [0, 10], "across": [3, 3], "down": [1, -1]},
        {"kind": "ellipse", "center": [5, 5], "radiusX": 2, "radiusY": 1, "startAngle": 90, "endAngle": 10},
        {"kind": "ellipse", "center": [5, 5], "axisU": [1, 1], "axisV": [-1, 1], "pie": true,
         "startAngle": 0, "endAngle": 180},
        {"kind": "curve", "outline": {"width": 0.1, "color": {"rgb": [255, 0, 0]}, "dashes": [[3, 1]]},
         "subPaths": [{"start": [0, 0], "closed": true, "segments": [
           {"c1": [1, 0], "c2": [2, 1], "to": [2, 2]}, {"to": [0, 2]}, {"to": [0, 0]}]}]},
        {"kind": "text", "at": [3, 3], "text": "turned", "font": "DejaVu Sans", "size": 9,
         "em": [0, 3.175], "up": [-3.175, 0]},
        {"kind": "group", "shapes": [{"kind": "line", "from": [0, 0], "to": [80, 40],
                                      "fill": {"model": 7, "components": [5, 6, 7, 8]}}]},
        {"kind": "table", "x": 10, "y": 10, "columns": [5, 5], "rows": [4], "cells": [["a"]]}]},
      {"name": "Cut Layer", "active": true, "visible": false}]})");
  // The first write is the reference that every later check is held against.
  const std::string written = WriteDocumentJson(*first.document);
  const Opened second = Open(written);
  // Writing the re-read model gives byte-identical text, so a write followed by a read is stable
  // after one round.
  EXPECT_EQ(WriteDocumentJson(*second.document), written);

  const Page& a = *first.document->activePage;
  const Page& b = *second.document->activePage;
  ASSERT_EQ(b.layers.size(), 2u);
  EXPECT_EQ(b.layers[0]->name, u"Art 中文");
  EXPECT_FALSE(b.layers[0]->printable);
  EXPECT_FALSE(b.layers[1]->visible);
  EXPECT_EQ(b.activeLayer, b.layers[1]);
  ASSERT_EQ(b.layers[0]->shapes.size(), a.layers[0]->shapes.size());
  for (std::size_t i = 0; i < a.layers[0]->shapes.size(); ++i) {
    SCOPED_TRACE(i);
    const Shape& x = *a.layers[0]->shapes[i];
    const Shape& y = *b.layers[0]->shapes[i];
    EXPECT_EQ(y.kind, x.kind);
    // Shapes compare by kind, bounding box and style, so the two rectangle forms need not match
    // field by field.
    const Box bx = x.BoundingBox(), by = y.BoundingBox();
    EXPECT_NEAR(by.left, bx.left, 1e-9);
    EXPECT_NEAR(by.bottom, bx.bottom, 1e-9);
    EXPECT_NEAR(by.right, bx.right, 1e-9);
    EXPECT_NEAR(by.top, bx.top, 1e-9);
    EXPECT_EQ(y.outline.kind, x.outline.kind);
    EXPECT_NEAR(y.outline.width, x.outline.width, 1e-9);
    EXPECT_EQ(y.outline.color, x.outline.color);
    EXPECT_EQ(y.outline.dashes, x.outline.dashes);
    EXPECT_EQ(y.fill.uniform, x.fill.uniform);
    // Colours are compared only for uniform fills. Two non-uniform fills match on the flag alone.
    if (x.fill.uniform) {
      EXPECT_EQ(y.fill.color, x.fill.color);
    }
  }
  // A start angle above the end angle (90 and 10) comes back as given, not swapped.
  const Shape& arc = *b.layers[0]->shapes[2];
  EXPECT_EQ(arc.ellipse().startAngle, 90);
  EXPECT_EQ(arc.ellipse().endAngle, 10);
  EXPECT_TRUE(b.layers[0]->shapes[3]->ellipse().pie);
  // em [0, 3.175] mm is 0.125 inch along y, and up [-3.175, 0] is -0.125 along x: text turned a
  // quarter turn.
  const Shape& turned = *b.layers[0]->shapes[5];
  EXPECT_NEAR(turned.text().em.y, 0.125, 1e-9);
  EXPECT_NEAR(turned.text().up.x, -0.125, 1e-9);
  // The closed three-segment curve still has 3 nodes after the round trip, so no closing node was
  // added.
  EXPECT_EQ(b.layers[0]->shapes[4]->curve.subPaths()[0].nodes.size(), 3u);
  EXPECT_EQ(b.layers[0]->shapes[6]->members()[0]->fill.color, (Color{7, {5, 6, 7, 8}}));
}

TEST(DocumentJsonWrite, WholeMillimetresStayWhole) {
  const Opened o = Open(WithShapes(R"({"kind": "rectangle", "x": 20, "y": 33.5, "width": 80, "height": 50})"));
  const std::string written = WriteDocumentJson(*o.document);
  // The model holds inches, yet 20 mm comes back as "20.0" and not as a value such as 19.999999.
  // The writer turns lengths back into millimetres without leaving rounding noise.
  EXPECT_NE(written.find(R"("x": 20.0)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("y": 33.5)"), std::string::npos) << written;
  EXPECT_NE(written.find(R"("width": 80.0)"), std::string::npos) << written;
}

struct BadDocument {
  const char* name;
  std::string text;
  std::string message;  // the whole message, or its start for syntax errors
};
// gtest prints a parameter through this, so failing cases show their name instead of their raw
// bytes.
void PrintTo(const BadDocument& c, std::ostream* os) { *os << c.name; }


// Two instantiations below, Table and Tokens, feed this fixture. Every TEST_P on it runs over both
// lists.
class DocumentJsonErrors : public ::testing::TestWithParam<BadDocument> {};

TEST_P(DocumentJsonErrors, NameThePlaceAndLeaveTheApplicationUntouched) {
  auto app = Application::Create();
  try {
    ReadDocumentJson(*app, GetParam().text);
    // Reached only when the read throws nothing.
    FAIL() << "accepted";
  } catch (const DocumentFormatError& e) {
    // Only a prefix of the message is compared. A syntax error's message goes on past the given
    // start, for example with its byte offset.
    EXPECT_EQ(std::string(e.what()).substr(0, GetParam().message.size()), GetParam().message);
  }
  // A refused document must not be left registered in the application.
  EXPECT_TRUE(app->documents().empty());
}

// A valid page object for cases whose fault lies elsewhere.
const std::string kPage = R"("page": {"width": 210, "height": 297})";

// Each case gives the JSON pointer of the faulty place and the reason. The last argument names
// each gtest case by its name field, so these names must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentJsonErrors,
    ::testing::Values(
        BadDocument{"UnknownKind", WithShapes(R"({"kind": "rectangle", "x": 0, "y": 0, "width": 1, "height": 1},
                                                {"kind": "blob"})"),
                    "/layers/0/shapes/1/kind: unknown shape kind \"blob\""},
        BadDocument{"SyntaxError", "{\n  \"units\": \"mm\",\n  \"page\": {\"width\": 210,, }\n}",
                    "JSON syntax error: parse error at line 3, column 25"},
        BadDocument{"TruncatedFile", "{\"units\": \"mm\"", "JSON syntax error: parse error at line 1, column 15"},
        // Out of range for a double: the place of the number, as for any other syntax fault.
        BadDocument{"NumberTooBig", R"({"page": {"width": 1e400, "height": 297}, "layers": []})",
                    "JSON syntax error: parse error at line 1, column 20"},
        // Just past the largest double: read as infinite, refused by its pointer.
        BadDocument{"NegativeNumberTooBig", "{\"page\": {\"width\": 210,\n  \"height\": -2e308}, \"layers\": []}",
                    "/page/height: must be a finite number"},
        BadDocument{"TextAfterTheDocument", R"({"page": {"width": 1, "height": 1}, "layers": []} [])",
                    "JSON syntax error: parse error at line 1, column 51"},
        BadDocument{"NulAndTextAfterTheDocument",
                    std::string(R"({"page": {"width": 1, "height": 1}, "layers": []} )") + '\0' + "{}",
                    "JSON syntax error: parse error at line 1, column 51"},
        BadDocument{"BrokenUtf8", "{\"page\": {\"width\": 1, \"height\": 1}, \"layers\": [{\"name\": \"A\xff\"}]}",
                    "JSON syntax error: parse error at line 1, column "},
        BadDocument{"FieldGivenTwice", "{" + kPage + R"(, "layers": [{"name": "A", "name": "B"}]})",
                    "/layers/0/name: given twice"},
        BadDocument{"ShapeFieldGivenTwice", WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1], "to": [2, 2]})"),
                    "/layers/0/shapes/0/to: given twice"},
        // Fields in any order: each is still known, and still refused when given again.
        BadDocument{"SegmentFieldUnknown",
                    WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0], "segments": [
                                   {"to": [1, 0], "c1": [0, 0], "c3": [1, 1]}]}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments/0/c3: unknown field"},
        BadDocument{"SegmentFieldGivenTwiceOutOfOrder",
                    WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0], "segments": [
                                   {"to": [1, 0], "c2": [0, 0], "c1": [0, 0], "to": [1, 1]}]}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments/0/to: given twice"},
        BadDocument{"NotAnObject", "[1, 2]", "(top level): must be an object"},
        BadDocument{"MissingPage", R"({"layers": []})", "/page: missing"},
        BadDocument{"MissingLayers", "{" + kPage + "}", "/layers: missing"},
        BadDocument{"UnknownUnit", R"({"units": "cm", )" + kPage + R"(, "layers": []})",
                    "/units: unknown unit \"cm\" (\"mm\" or \"in\")"},
        BadDocument{"ZeroPageWidth", R"({"page": {"width": 0, "height": 297}, "layers": []})",
                    "/page/width: must be greater than 0"},
        BadDocument{"MisspeltField", "{" + kPage + R"(, "layers": [{"name": "A", "visibel": false}]})",
                    "/layers/0/visibel: unknown field"},
        BadDocument{"FlagNotBoolean", "{" + kPage + R"(, "layers": [{"name": "A", "printable": 1}]})",
                    "/layers/0/printable: must be true or false"},
        BadDocument{"LayerWithoutName", "{" + kPage + R"(, "layers": [{"shapes": []}]})", "/layers/0/name: missing"},
        BadDocument{"TwoActiveLayers",
                    "{" + kPage + R"(, "layers": [{"name": "A", "active": true}, {"name": "B", "active": true}]})",
                    "/layers/1/active: only one layer can be active"},
        BadDocument{"PointWithOneNumber", WithShapes(R"({"kind": "line", "from": [1], "to": [2, 2]})"),
                    "/layers/0/shapes/0/from: must be [x, y]"},
        BadDocument{"CoordinateNotNumber", WithShapes(R"({"kind": "line", "from": [1, "2"], "to": [2, 2]})"),
                    "/layers/0/shapes/0/from/1: must be a number"},
        // Read as infinite: refused by the coordinate's own pointer, x before y.
        BadDocument{"FirstCoordinateNotFinite", WithShapes(R"({"kind": "line", "from": [-2e308, 1], "to": [2, 2]})"),
                    "/layers/0/shapes/0/from/0: must be a finite number"},
        BadDocument{"SecondCoordinateNotFinite",
                    WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0], "segments": [{"to": [1, 2e308]}]}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments/0/to/1: must be a finite number"},
        BadDocument{"PointNotAnArray", WithShapes(R"({"kind": "line", "from": {"x": 1, "y": 2}, "to": [2, 2]})"),
                    "/layers/0/shapes/0/from: must be [x, y]"},
        BadDocument{"PointMissing", WithShapes(R"({"kind": "line", "to": [2, 2]})"), "/layers/0/shapes/0/from: missing"},
        BadDocument{"NegativeRectangle",
                    WithShapes(R"({"kind": "rectangle", "x": 0, "y": 0, "width": -5, "height": 1})"),
                    "/layers/0/shapes/0/width: must be greater than 0"},
        BadDocument{"MixedRectangleForms",
                    WithShapes(R"({"kind": "rectangle", "x": 0, "upperLeft": [0, 0], "across": [1, 0],
                                   "down": [0, -1]})"),
                    "/layers/0/shapes/0: give either x, y, width, height or upperLeft, across, down"},
        BadDocument{"TableWithoutColumns", WithShapes(R"({"kind": "table", "x": 0, "y": 0, "columns": [], "rows": [5]})"),
                    "/layers/0/shapes/0/columns: at least one is needed"},
        BadDocument{"TableRowOfZeroHeight",
                    WithShapes(R"({"kind": "table", "x": 0, "y": 0, "columns": [5], "rows": [5, 0]})"),
                    "/layers/0/shapes/0/rows/1: must be greater than 0"},
        BadDocument{"TableCellsBeyondItsColumns",
                    WithShapes(R"({"kind": "table", "x": 0, "y": 0, "columns": [5], "rows": [5],
                                   "cells": [["a", "b"]]})"),
                    "/layers/0/shapes/0/cells/0: more cells than columns"},
        BadDocument{"TableInBothForms",
                    WithShapes(R"({"kind": "table", "x": 0, "y": 0, "columns": [5], "rows": [5], "shapes": []})"),
                    "/layers/0/shapes/0: give either x, y, columns, rows and cells or shapes"},
        BadDocument{"FlatEllipse", WithShapes(R"({"kind": "ellipse", "center": [0, 0], "axisU": [1, 1],
                                                 "axisV": [2, 2]})"),
                    "/layers/0/shapes/0: the ellipse's axes are parallel"},
        BadDocument{"OpenLoop", WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0], "closed": true,
                                              "segments": [{"to": [1, 0]}, {"to": [1, 1]}]}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments/1/to: a closed sub-path must end at its start"},
        BadDocument{"CubicWithOneControl",
                    WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0],
                                   "segments": [{"to": [1, 0]}, {"c1": [1, 1], "to": [2, 2]}]}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments/1/c2: missing"},
        BadDocument{"NoSegments", WithShapes(R"({"kind": "curve", "subPaths": [{"start": [0, 0], "segments": []}]})"),
                    "/layers/0/shapes/0/subPaths/0/segments: a sub-path needs at least one segment"},
        BadDocument{"CmykOutOfRange",
                    WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1],
                                   "outline": {"color": {"cmyk": [0, 101, 0, 0]}}})"),
                    "/layers/0/shapes/0/outline/color/cmyk/1: must be from 0 to 100"},
        BadDocument{"CmykThreeComponents",
                    WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1], "fill": {"cmyk": [0, 1, 0]}})"),
                    "/layers/0/shapes/0/fill/cmyk: must be an array of 4 integers"},
        BadDocument{"FractionalRgb",
                    WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1], "fill": {"rgb": [0, 1.5, 0]}})"),
                    "/layers/0/shapes/0/fill/rgb/1: must be an integer"},
        BadDocument{"TwoColourModels",
                    WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1],
                                   "fill": {"rgb": [0, 0, 0], "cmyk": [0, 0, 0, 0]}})"),
                    "/layers/0/shapes/0/fill: give one of cmyk, rgb, or model with components"},
        BadDocument{"DashNotPair",
                    WithShapes(R"({"kind": "line", "from": [0, 0], "to": [1, 1], "outline": {"dashes": [[1, 2, 3]]}})"),
                    "/layers/0/shapes/0/outline/dashes/0: must be [dash, gap]"},
        BadDocument{"EmptyGroup", WithShapes(R"({"kind": "group", "shapes": []})"),
                    "/layers/0/shapes/0/shapes: a group needs at least one shape"},
        BadDocument{"FaultDeepInAGroup",
                    WithShapes(R"({"kind": "group", "shapes": [{"kind": "text", "at": [0, 0], "text": 5}]})"),
                    "/layers/0/shapes/0/shapes/0/text: must be a string"},
        BadDocument{"OutlineOnAGroup",
                    WithShapes(R"({"kind": "group", "outline": "none", "shapes": [{"kind": "line", "from": [0, 0],
                                   "to": [1, 1]}]})"),
                    "/layers/0/shapes/0/outline: unknown field"}),
    [](const ::testing::TestParamInfo<BadDocument>& param) { return std::string(param.param.name); });

// `levels` groups inside each other around one line.
std::string NestedGroups(int levels) {
  // Built by concatenation, not recursion, so even 100000 levels cost only string appends.
  std::string shapes = R"({"kind": "line", "from": [0, 0], "to": [1, 1]})";
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"kind": "group", "shapes": [)";
  text += shapes;
  for (int i = 0; i < levels; ++i) text += "]}";
  return WithShapes(text);
}

// Returns the message of the refusal, or "accepted", so that a read that succeeds still fails an
// EXPECT_EQ with readable text. It also checks that a refused read left the application without
// documents.
std::string ReadError(const std::string& text) {
  auto app = Application::Create();
  try {
    ReadDocumentJson(*app, text);
  } catch (const DocumentFormatError& e) {
    EXPECT_TRUE(app->documents().empty());
    return e.what();
  }
  return "accepted";
}

TEST(DocumentJsonNesting, GroupsUpToTheLimitAreRead) {
  const Opened o = Open(NestedGroups(kMaxGroupDepth));
  const Shape* s = &o.shape(0);
  int depth = 0;
  // Walks down through each group's first member, counting levels until it reaches the line.
  for (; s->kind == ShapeKind::Group; s = s->members().items().at(0).get()) ++depth;
  EXPECT_EQ(depth, kMaxGroupDepth);
  EXPECT_EQ(s->kind, ShapeKind::Curve);
}

TEST(DocumentJsonNesting, DeeperGroupsAreRefusedAtTheFirstGroupTooMany) {
  // The refused group is the one at depth kMaxGroupDepth + 1. Its pointer adds one "/shapes/0" per
  // enclosing group; with a limit of 2 it would be /layers/0/shapes/0/shapes/0/shapes/0.
  std::string pointer = "/layers/0/shapes/0";
  for (int i = 0; i < kMaxGroupDepth; ++i) pointer += "/shapes/0";
  const std::string expected = pointer + ": groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels";
  // Exactly one level too many is refused at the same place as a hundred thousand levels.
  EXPECT_EQ(ReadError(NestedGroups(kMaxGroupDepth + 1)), expected);
  // Far deeper than any stack would take by recursion.
  EXPECT_EQ(ReadError(NestedGroups(100000)), expected);
}

TEST(DocumentJsonNesting, DeepArraysAnywhereAreRefusedWithoutRecursion) {
  // 200000 nested arrays, far deeper than a recursive reader could go.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  // The deep value of an unknown field is skipped as a whole, and the field is named as unknown.
  EXPECT_EQ(ReadError(R"({"page": {"width": 1, "height": 1}, "layers": [], "extra": )" + deep + "}"),
            "/extra: unknown field");
  // As a point, a deep array fails only the point's [x, y] shape check.
  EXPECT_EQ(ReadError(WithShapes(R"({"kind": "line", "from": )" + deep + R"(, "to": [1, 1]})")),
            "/layers/0/shapes/0/from: must be [x, y]");
  // Unclosed: a syntax fault at the end of the text.
  const std::string expected = "JSON syntax error: parse error at line 1, column 200001:";
  // 200000 opening brackets put the end of the text at column 200001, one past the last byte.
  EXPECT_EQ(ReadError(std::string(200000, '[')).substr(0, expected.size()), expected);
}

// Reading from a file, in pieces.

namespace fs = std::filesystem;

// A text written to a file of its own, removed with it.
class FileWith {
 public:
  // mkdtemp creates a new folder of its own, so parallel tests never share a file. If it fails, a
  // runtime_error leaves the constructor before any member needs cleaning up.
  explicit FileWith(const std::string& text) {
    std::string pattern = (fs::temp_directory_path() / "tavro-document-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before anything reads it.
    std::ofstream(path(), std::ios::binary) << text;
  }
  // Removes the folder together with the file in it.
  ~FileWith() { fs::remove_all(dir_); }
  fs::path path() const { return dir_ / "document.json"; }

 private:
  fs::path dir_;
};

// Parses content only, without an Application, so there is no check of the documents list here.
// Pieces default to 64 KB.
std::string FileReadError(const fs::path& file, std::size_t pieceBytes = std::size_t{1} << 16) {
  try {
    DocumentFile text(file, pieceBytes);
    ParseDocumentJson(text);
  } catch (const DocumentFormatError& e) {
    return e.what();
  }
  return "accepted";
}

// Whatever the size of the pieces, every fault reads as it does from the text in memory.
TEST_P(DocumentJsonErrors, ReadTheSameFromAFileInPiecesOfAnySize) {
  // The in-memory read is the reference: the file read must give the same message, line, column
  // and byte.
  const std::string expected = ReadError(GetParam().text);
  const FileWith file(GetParam().text);
  // Pieces of 1, 2 and 7 bytes split every token, escape and multi-byte character across piece
  // boundaries at every offset.
  for (std::size_t pieceBytes : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1} << 16}) {
    SCOPED_TRACE(pieceBytes);
    EXPECT_EQ(FileReadError(file.path(), pieceBytes), expected);
  }
}

// A document of `count` lines, one shape each, over several pieces of a file (64 KB each).
std::string ManyLines(std::size_t count) {
  std::string shapes;
  // Each shape is '  {"kind": "line", "from": [0, 0], "to": [i, 1]}' on its own line, so lines
  // grow by one byte with each extra digit of i.
  for (std::size_t i = 0; i < count; ++i)
    shapes += std::string(i ? ",\n" : "\n") + R"(  {"kind": "line", "from": [0, 0], "to": [)" + std::to_string(i) +
              ", 1]}";
  return WithShapes(shapes + "\n");
}

// The message of a syntax fault at `byte` of `text`, its line and column counted here.
std::string SyntaxFault(const std::string& text, std::size_t byte, const std::string& what) {
  // byte is a 0-based offset. line counts the breaks before it, and column is 1-based from the
  // byte after the last break.
  const auto end = text.begin() + static_cast<std::ptrdiff_t>(byte);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
  // With no break before byte, rfind gives npos, and npos + 1 wraps to 0, the start of the text.
  const std::size_t lineStart = text.rfind('\n', byte - 1) + 1;
  return "JSON syntax error: parse error at line " + std::to_string(line) + ", column " +
         std::to_string(byte - lineStart + 1) + ": " + what + " (byte " + std::to_string(byte) + ")";
}

TEST(DocumentJsonFile, SyntaxFaultsPastTheFirstPieceNameTheirLineColumnAndByte) {
  const std::string good = ManyLines(8000);
  // The text spans more than four 64 KB pieces, so the faults below lie past the first piece.
  ASSERT_GT(good.size(), 4u << 16);
  {
    // A stray letter in the middle of line 5002, shape 4999's.
    std::string text = good;
    // Nine is the length of "[4999, 1]". byte points just after its closing bracket: the array
    // ends at column 50, the inserted space is at 51 and the x at 52.
    const std::size_t byte = text.find("[4999, 1]") + 9;
    text.insert(byte, " x");
    const FileWith file(text);
    // The fault is at the x, one byte after the inserted space.
    const std::string expected = SyntaxFault(text, byte + 1, "Missing a comma or '}' after an object member.");
    EXPECT_NE(expected.find("line 5002, column 52: "), std::string::npos) << expected;
    EXPECT_EQ(FileReadError(file.path()), expected);
    // The same text read from memory gives the same message.
    EXPECT_EQ(ReadError(text), expected);
  }
  {
    // Cut short.
    const std::string text = good.substr(0, good.size() - 4);
    const FileWith file(text);
    EXPECT_EQ(FileReadError(file.path()),
              SyntaxFault(text, text.size(), "Missing a comma or ']' after an array element."));
  }
  {
    // More after the document, lines below its end.
    const std::string text = good + "\n\n   []";
    const FileWith file(text);
    EXPECT_EQ(FileReadError(file.path()),
              SyntaxFault(text, text.size() - 2, "The document root must not be followed by other values."));
  }
}

TEST(DocumentJsonFile, ReadsTheSamePageAsTheTextInMemory) {
  const std::string text = ManyLines(8000);
  const FileWith file(text);
  DocumentFile pieces(file.path());
  const DocumentContent fromFile = ParseDocumentJson(pieces);
  const DocumentContent fromMemory = ParseDocumentJson(text);
  ASSERT_EQ(fromFile.layers.size(), 1u);
  ASSERT_EQ(fromFile.layers[0].shapes.size(), 8000u);
  // Every 997th shape, from 0 up to 7976, is compared. Its right edge is i mm in inches, so a
  // shape read in the wrong order would differ.
  for (std::size_t i = 0; i < 8000; i += 997)
    EXPECT_EQ(fromFile.layers[0].shapes[i]->BoundingBox().right, fromMemory.layers[0].shapes[i]->BoundingBox().right);
}

TEST(DocumentJsonFile, AFileThatCannotBeReadIsASystemError) {
  // A missing file fails when it is opened. A folder opens, and only reading it fails.
  EXPECT_THROW(DocumentFile(fs::temp_directory_path() / "tavro-no-such-document.json"), std::system_error);
  DocumentFile folder(fs::temp_directory_path());
  EXPECT_THROW(ParseDocumentJson(folder), std::system_error);
}

// A pipe cannot be read again from its start: what it gave is kept for a second look.
TEST(DocumentJsonFile, APipeIsReadAgainFromWhatItGave) {
  // The units come after the layers, so the layers must be read again once the unit is known.
  const std::string lateUnit = R"({"page": {"width": 8, "height": 10}, "layers": [{"name": "A"}], "units": "in"})";
  // A trailing comma inside the layers array is the syntax fault.
  const std::string syntaxFault = "{\n  \"page\": {\"width\": 8, \"height\": 10},\n  \"layers\": [{\"name\": \"A\"},]}";
  for (const std::string& text : {lateUnit, syntaxFault}) {
    SCOPED_TRACE(text);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Everything is written before any read, so the text must fit in the pipe's buffer or this
    // write would block.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));  // within its buffer
    close(ends[1]);
    // Opening the /proc/self/fd path makes a descriptor of its own, so the test's read end can be
    // closed right after.
    DocumentFile piped("/proc/self/fd/" + std::to_string(ends[0]), 7);
    close(ends[0]);
    std::string result;
    try {
      // In inches the width 8 stays 8.
      result = "page " + std::to_string(ParseDocumentJson(piped).pageWidth);
    } catch (const DocumentFormatError& e) {
      result = e.what();
    }
    // A syntax fault read through the pipe must match the in-memory message exactly.
    EXPECT_EQ(result, text == lateUnit ? "page " + std::to_string(8.0) : ReadError(text));
  }
}

// The unit may follow the layers: they are read again in it.
TEST(DocumentJsonRead, UnitsAfterTheLayersStillMeasureThem) {
  // The rectangle lies inside a group, so the second reading in the unit reaches nested shapes
  // too.
  const std::string text = R"({"page": {"width": 8, "height": 10}, "layers": [{"name": "A", "shapes": [
      {"kind": "group", "shapes": [{"kind": "rectangle", "x": 1, "y": 2, "width": 3, "height": 4}]}]}],
      "units": "in"})";
  const FileWith file(text);
  for (bool fromFile : {false, true}) {
    SCOPED_TRACE(fromFile);
    auto app = Application::Create();
    // Built on every pass but read only when fromFile is true.
    DocumentFile pieces(file.path(), 5);
    const auto document =
        fromFile ? OpenDocumentContent(*app, ParseDocumentJson(pieces)) : ReadDocumentJson(*app, text);
    EXPECT_DOUBLE_EQ(document->activePage->width, 8);
    const Shape& rect = *document->activePage->layers.at(0)->shapes.items().at(0)->members().items().at(0);
    // Read as inches: the upper edge is 2 + 4 = 6 and the width stays 3, with no millimetre
    // scaling.
    ExpectPoint(rect.rectangle().upperLeft, 1, 6);
    ExpectPoint(rect.rectangle().across, 3, 0);
  }
}

// A fault among layers read before their unit is known is found as with the unit before them:
// the top level's own faults first.
TEST(DocumentJsonRead, FaultsBeforeTheUnitAreTheSameAsAfterIt) {
  // The misspelt layer field is present in every text below. Only the top level's faults vary.
  const std::string layers = R"("layers": [{"name": "A", "visibel": true}])";
  // A bad unit is reported before the layer's fault, though the layer comes first in the text.
  EXPECT_EQ(ReadError("{" + layers + R"(, "page": {"width": 1, "height": 1}, "units": "cm"})"),
            "/units: unknown unit \"cm\" (\"mm\" or \"in\")");
  // A bad page likewise wins over the layer's fault.
  EXPECT_EQ(ReadError("{" + layers + R"(, "page": {"width": 1, "height": 0}, "units": "in"})"),
            "/page/height: must be greater than 0");
  // With a sound top level, the layer's own fault is reported.
  EXPECT_EQ(ReadError("{" + layers + R"(, "page": {"width": 1, "height": 1}, "units": "in"})"),
            "/layers/0/visibel: unknown field");
  // With no units field at all, the layer is still checked and refused.
  EXPECT_EQ(ReadError("{" + layers + R"(, "page": {"width": 1, "height": 1}})"), "/layers/0/visibel: unknown field");
}

// A group's shapes may come before its kind; the limit on nesting holds all the same.
TEST(DocumentJsonNesting, GroupsWithTheirShapesBeforeTheirKind) {
  // Each level gives its shapes first and its kind only after them.
  const auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"shapes": [)";
    text += R"({"kind": "line", "from": [0, 0], "to": [1, 1]})";
    // The kind closes each level, after its shapes array.
    for (int i = 0; i < levels; ++i) text += R"(], "kind": "group"})";
    return WithShapes(text);
  };
  const Opened o = Open(nested(kMaxGroupDepth));
  const Shape* s = &o.shape(0);
  int depth = 0;
  for (; s->kind == ShapeKind::Group; s = s->members().items().at(0).get()) ++depth;
  EXPECT_EQ(depth, kMaxGroupDepth);
  std::string pointer = "/layers/0/shapes/0";
  for (int i = 0; i < kMaxGroupDepth; ++i) pointer += "/shapes/0";
  EXPECT_EQ(ReadError(nested(kMaxGroupDepth + 1)),
            pointer + ": groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
  // Once the kind is known not to be a group, shapes is an unknown field of a rectangle.
  EXPECT_EQ(ReadError(WithShapes(R"({"shapes": [{"kind": "line", "from": [0, 0], "to": [1, 1]}], "kind": "rectangle",
                                     "x": 0, "y": 0, "width": 1, "height": 1})")),
            "/layers/0/shapes/0/shapes: unknown field");
}

// The tokens as the parser reads them. Numbers and strings of every form come out as the C
// library and the JSON grammar read them, and every fault of syntax in a string, a number or a
// literal has the words rapidjson gives it (these are the messages of the reader before its own
// parser), from memory and from a file in pieces of any size.

// A one-layer document in inches whose layer is named `name` (JSON text) and holds a line from
// [x, 0], `x` as written.
std::string LayerAndLine(const std::string& name, const std::string& x) {
  // In inches no scaling applies, so the line's start x holds the number exactly as the reader
  // parsed it.
  return R"({"units": "in", "page": {"width": 1, "height": 1}, "layers": [{"name": )" + name +
         R"(, "shapes": [{"kind": "line", "from": [)" + x + R"(, 0], "to": [1, 1]}]}]})";
}

// The content read from memory and from a file in pieces of 1, 2, 7 bytes and 64 KB.
std::vector<DocumentContent> ReadEveryWay(const std::string& text) {
  // Five contents: one from memory, then one for each piece size.
  std::vector<DocumentContent> read;
  read.push_back(ParseDocumentJson(text));
  const FileWith file(text);
  for (std::size_t pieceBytes : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1} << 16}) {
    DocumentFile pieces(file.path(), pieceBytes);
    read.push_back(ParseDocumentJson(pieces));
  }
  return read;
}

TEST(DocumentJsonTokens, NumbersAreReadAsTheCLibraryReadsThem) {
  // Short ones as a sheet has them, the longest short one and the shortest long one, exponents,
  // integers past 2^53 and 2^64, a halfway case, the extremes of doubles.
  const char* const numbers[] = {"0",
                                 "-0.0",
                                 "0.3",
                                 "8.5",
                                 "-12.25",
                                 "1132.7",
                                 "0.0762",
                                 "61.356854",
                                 "-1096.343146",
                                 "0.000001",
                                 "123456789012345",
                                 "12345678901234.5",
                                 "1234567890123456",
                                 "0.1234567890123456789",
                                 "9007199254740993",
                                 "18446744073709551615",
                                 "18446744073709551616",
                                 "-9223372036854775809",
                                 "100000000000000000000000",
                                 "1.00000000000000011102230246251565404236316680908203125",
                                 "123.456e-2",
                                 "1E3",
                                 "-2.5e+2",
                                 "1e-400",
                                 "1.7976931348623157e308",
                                 "2.2250738585072014e-308",
                                 "4.9e-324"};
  for (const char* number : numbers) {
    SCOPED_TRACE(number);
    // strtod is the reference, and every way of reading must give the same bits.
    const double expected = std::strtod(number, nullptr);
    for (const DocumentContent& content : ReadEveryWay(LayerAndLine(R"("A")", number))) {
      const double x = content.layers.at(0).shapes.at(0)->curve.subPaths().at(0).Start().x;
      // Bits are compared, not values, so a sign of zero or a last-bit rounding difference shows.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(expected)) << x;
    }
  }
  // An integer has no negative zero.
  for (const DocumentContent& content : ReadEveryWay(LayerAndLine(R"("A")", "-0")))
    EXPECT_FALSE(std::signbit(content.layers.at(0).shapes.at(0)->curve.subPaths().at(0).Start().x));
}

TEST(DocumentJsonTokens, StringsAreReadWithTheirEscapesAndCharacters) {
  // 300 bytes, more than many pieces of any small piece size hold.
  const std::string longName(300, 'n');
  const struct {
    std::string json;
    std::u16string name;
  } strings[] = {
      {R"("Cut Layer")", u"Cut Layer"},
      {R"("A\u00e9\n\"\\\/\t\b\f\r")", u"A\u00e9\n\"\\/\t\b\f\r"},
      {R"("\ud83d\ude00 \u4e2D")", u"\U0001F600 \u4e2d"},
      {"\"Gr\xc3\xb6\xc3\x9f" "e \xe4\xb8\xad\"", u"Gr\u00f6\u00dfe \u4e2d"},
      {R"("a\u0000b")", std::u16string(u"a\0b", 3)},
      {"\"" + longName + "\"", std::u16string(longName.begin(), longName.end())},
      {R"("")", u""},
  };
  for (const auto& [json, name] : strings) {
    SCOPED_TRACE(json);
    for (const DocumentContent& content : ReadEveryWay(LayerAndLine(json, "1")))
      EXPECT_EQ(content.layers.at(0).name, name);
  }
  // A field's name with an escape is the same name.
  EXPECT_EQ(ReadError(R"({"page": {"width": 1, "height": 1}, "lay\u0065rs": [], "\u00e9": 1})"),
            "/\xc3\xa9: unknown field");
}

// A document whose first layer is named `name` (the raw bytes between the quotes), or whose page
// is `width` wide.
std::string Named(const std::string& name) {
  // The opening text before the name is 57 bytes, so the name starts at column 58. In every Named
  // case the fault is the byte after "A", column 59.
  return R"({"page": {"width": 1, "height": 1}, "layers": [{"name": ")" + name + "\"}]}";
}
// The opening text before the width is 34 bytes, so the number starts at column 35. "1." and "1e"
// fail at 37, just past their last byte.
std::string Wide(const std::string& width) {
  return R"({"units": "in", "page": {"width": )" + width + R"(, "height": 1}, "layers": []})";
}
// Builds only single-line faults: the byte offset is always column - 1.
std::string Syntax(int column, const std::string& what) {
  return "JSON syntax error: parse error at line 1, column " + std::to_string(column) + ": " + what + " (byte " +
         std::to_string(column - 1) + ")";
}

// These cases join the same fixture as the Table list, so both TEST_Ps run each one from memory
// and from a file in pieces.
INSTANTIATE_TEST_SUITE_P(
    Tokens, DocumentJsonErrors,
    ::testing::Values(
        BadDocument{"UnknownEscape", Named(R"(A\q)"), Syntax(59, "Invalid escape character in string.")},
        BadDocument{"BadHexInAUnicodeEscape", Named(R"(A\u12G4)"),
                    Syntax(59, "Incorrect hex digit after \\u escape in string.")},
        BadDocument{"HighSurrogateAlone", Named(R"(A\ud800x)"), Syntax(59, "The surrogate pair in string is invalid.")},
        BadDocument{"HighSurrogateWithoutALowOne", Named(R"(A\ud800\u0041)"),
                    Syntax(59, "The surrogate pair in string is invalid.")},
        BadDocument{"TabInAString", Named("A\tB"), Syntax(59, "Invalid escape character in string.")},
        BadDocument{"NulInAString", Named(std::string("A\0B", 3)), Syntax(59, "Missing a closing quotation mark in string.")},
        BadDocument{"ByteThatStartsNoCharacter", Named("A\xff" "B"), Syntax(59, "Invalid encoding in string.")},
        BadDocument{"CharacterCutShortByTheQuote", Named("A\xc3"), Syntax(59, "Invalid encoding in string.")},
        BadDocument{"OverlongCharacter", Named("A\xc0\xaf" "B"), Syntax(59, "Invalid encoding in string.")},
        BadDocument{"BrokenCharacterInAFieldName", R"({"page": {"width": 1, "height": 1}, "lay)" "\xe2\x82" R"(ers": []})",
                    Syntax(41, "Invalid encoding in string.")},
        BadDocument{"StringNotClosed", R"({"page": {"width": 1, "height": 1}, "layers": [{"name": "A)",
                    Syntax(59, "Missing a closing quotation mark in string.")},
        BadDocument{"PointWithoutAFraction", Wide("1."), Syntax(37, "Miss fraction part in number.")},
        BadDocument{"ExponentWithoutDigits", Wide("1e"), Syntax(37, "Miss exponent in number.")},
        BadDocument{"ExponentWithOnlyASign", Wide("1e+"), Syntax(38, "Miss exponent in number.")},
        BadDocument{"MinusAlone", Wide("-"), Syntax(36, "Invalid value.")},
        BadDocument{"LeadingZero", Wide("01"), Syntax(36, "Missing a comma or '}' after an object member.")},
        BadDocument{"PlusSign", Wide("+1"), Syntax(35, "Invalid value.")},
        BadDocument{"ExponentTooBig", Wide("1e309"), Syntax(35, "Number too big to be stored in double.")},
        BadDocument{"ExponentTooBigForItsFraction", Wide("0.1e310"), Syntax(35, "Number too big to be stored in double.")},
        BadDocument{"IntegerOf400Digits", Wide("1" + std::string(399, '0')),
                    Syntax(35, "Number too big to be stored in double.")},
        BadDocument{"NotANumber", Wide("NaN"), Syntax(35, "Invalid value.")},
        BadDocument{"Infinity", Wide("Infinity"), Syntax(35, "Invalid value.")},
        BadDocument{"TinyExponentReadAsZero", Wide("1e-99999999999"), "/page/width: must be greater than 0"},
        BadDocument{"NegativeZero", Wide("-0"), "/page/width: must be greater than 0"},
        BadDocument{"MisspeltTrue", R"({"page": {"width": 1, "height": 1}, "layers": [{"name": "A", "visible": tru}]})",
                    Syntax(76, "Invalid value.")},
        BadDocument{"CapitalTrue", R"({"page": {"width": 1, "height": 1}, "layers": [{"name": "A", "visible": True}]})",
                    Syntax(73, "Invalid value.")},
        BadDocument{"NullCutShort", R"({"page": {"width": 1, "height": 1}, "layers": [{"name": nul)",
                    Syntax(60, "Invalid value.")},
        BadDocument{"CommaBeforeAnObjectsEnd", R"({"page": {"width": 1, "height": 1,}, "layers": []})",
                    Syntax(35, "Missing a name for object member.")},
        BadDocument{"MissingColon", R"({"page" {"width": 1, "height": 1}, "layers": []})",
                    Syntax(9, "Missing a colon after a name of object member.")},
        BadDocument{"MissingComma", R"({"page": {"width": 1 "height": 1}, "layers": []})",
                    Syntax(22, "Missing a comma or '}' after an object member.")},
        BadDocument{"NumberAsAFieldName", R"({"page": {"width": 1, "height": 1}, 5: []})",
                    Syntax(37, "Missing a name for object member.")},
        BadDocument{"SingleQuotes", "{'page': {}}", Syntax(2, "Missing a name for object member.")},
        BadDocument{"Comment", R"({"page": {"width": 1, "height": 1}, /* */ "layers": []})",
                    Syntax(37, "Missing a name for object member.")},
        BadDocument{"EmptyText", "", Syntax(1, "The document is empty.")},
        BadDocument{"OnlyWhiteSpace", " \n\t\r ",
                    "JSON syntax error: parse error at line 2, column 4: The document is empty. (byte 5)"}),
    [](const ::testing::TestParamInfo<BadDocument>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hostsim
