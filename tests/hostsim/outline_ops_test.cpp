// Contours, welds, boundaries, tracing, bitmap export and import of the simulated host, through
// the host interfaces, checked by the geometry and the files they make.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <vector>

#include "host_fixture.h"
#include "hostsim/raster.h"
#include "tests/plugin/machine_root.h"
#include "tests/support/tiff_info.h"
#include "tests/support/tiff_writer.h"

namespace {

using hostsim::Box;
using hostsim::Shape;

// Used for bounding-box sizes and positions of contours, welds and boundaries. The trace and ring
// checks use looser bounds of their own because they depend on pixel or node placement.
constexpr double kTolerance = 1e-5;  // inches; the areas work in millionths

// Width and height of a shape's bounding box, so a contour can be checked by its outer size alone.
struct Extent {
  double width, height;
};

// Measures the bounding box, so rounded corners and curved edges count only by their outermost
// reach.
Extent SizeOf(const Shape& s) {
  const Box b = s.BoundingBox();
  return {b.Width(), b.Height()};
}

// A ring: two circles combined, even-odd.
std::shared_ptr<Shape> Ring(hostsim::Layer& layer, hostsim::Point center, double outer, double inner) {
  auto a = Shape::Ellipse(center, outer, outer, 0, 360);
  auto b = Shape::Ellipse(center, inner, inner, 0, 360);
  // The outer circle's subpaths come first and the inner circle's are appended after them, so the
  // combined curve lists the outer edge first. Under even-odd filling, the inner circle becomes a
  // hole.
  auto paths = a->AsSubPaths();
  auto more = b->AsSubPaths();
  paths.insert(paths.end(), more.begin(), more.end());
  return layer.Add(Shape::FromCurve(hostsim::Curve(std::move(paths))));
}

// The largest distance of a curve's nodes from the centre, and the smallest.
std::pair<double, double> RadiusRange(const hostsim::SubPath& path, hostsim::Point center) {
  // Starting low at 1e9 lets the first node replace it. An empty path returns {1e9, 0}. Only nodes
  // are measured, not the points between them on curved segments.
  double low = 1e9, high = 0;
  for (const auto& p : path.nodes) {
    const double r = std::hypot(p.x - center.x, p.y - center.y);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  return {low, high};
}

// Tests build shapes directly in the model, wrap them as host interfaces, call host operations,
// then read the model back to check geometry.
class OutlineOps : public hostsim_test::HostFixture {
 protected:
  // Passing false makes the smart pointer adopt the reference NewShape returns without adding
  // another.
  HostShapePtr Handle(const std::shared_ptr<Shape>& s) { return HostShapePtr(hostsim::NewShape(app.get(), s), false); }
  HostColorPtr Black() { return host->CreateCmykColor(0, 0, 0, 100); }
  HostShapeRangePtr Contour(const std::shared_ptr<Shape>& s, LONG direction, double distance) {
    // Only direction and distance vary between tests. The outline colour is black, the two colour
    // slots after it are null, and the trailing numbers stay fixed. Separate turns the contour
    // result into a range of pieces, indexed from 1.
    return Handle(s)->CreateContour(direction, distance, 1, 0, Black(), nullptr, nullptr, 0, 0, 2, 4, 15.0)->Separate();
  }
  // Goes from a host handle back to the model shape, so tests can inspect curves, layers and flags
  // directly.
  std::shared_ptr<Shape> Model(const HostShapePtr& s) { return hostsim::ShapeOf(s); }
};

TEST_F(OutlineOps, RectangleContoursAreMitredRectanglesBothWays) {
  struct Case {
    LONG direction;
    double distance;
    double width, height;
  };
  // The rectangle is 2 wide and 1 high, centred at x = 2. Direction 1 grows it by the distance on
  // every side: 2 + 2 × 0.25 = 2.5 and 1 + 0.5 = 1.5. Direction 0 shrinks it: 2 − 0.5 = 1.5 and
  // 0.5. The 0.001 case checks that a tiny distance still gives exactly one piece.
  const Case cases[] = {{1, 0.25, 2.5, 1.5}, {0, 0.25, 1.5, 0.5}, {1, 0.001, 2.002, 1.002}};
  for (const Case& c : cases) {
    // A fresh rectangle per case keeps each case independent of the pieces left by earlier ones.
    auto rect = ModelLayer().Add(Shape::Rectangle({1, 5}, {3, 4}));
    HostShapeRangePtr pieces = Contour(rect, c.direction, c.distance);
    ASSERT_EQ(pieces->GetCount(), 1) << c.direction << " " << c.distance;
    const auto piece = Model(pieces->Item(1));
    EXPECT_NEAR(SizeOf(*piece).width, c.width, kTolerance);
    EXPECT_NEAR(SizeOf(*piece).height, c.height, kTolerance);
    EXPECT_NEAR(piece->BoundingBox().Center().x, 2.0, kTolerance);
    // Four mitred corners, no rounding.
    EXPECT_EQ(piece->curve.subPaths().front().nodes.size(), 4u);
    EXPECT_EQ(piece->outline.color, hostsim::Color::Cmyk(0, 0, 0, 100));
    // The piece carries the contour's black outline but no uniform fill.
    EXPECT_FALSE(piece->fill.uniform);
    EXPECT_FALSE(rect->deleted);  // the contoured shape stays, not among the pieces
    EXPECT_EQ(piece->layer, rect->layer);
  }
  // Contouring selects nothing. After all three cases the selection is still empty.
  EXPECT_TRUE(app->selection().empty());
}

TEST_F(OutlineOps, AnOpenLineContoursOutwardsAsASquareEndedBand) {
  auto line = ModelLayer().Add(Shape::Line({1, 1}, {3, 1}));
  HostShapeRangePtr pieces = Contour(line, 1, 0.1);
  ASSERT_EQ(pieces->GetCount(), 1);
  // The line is 2 long. An outward distance of 0.1 adds 0.1 beyond each end and on each side: 2 +
  // 0.2 = 2.2 wide and 0.2 high.
  EXPECT_NEAR(SizeOf(*Model(pieces->Item(1))).width, 2.2, kTolerance);
  EXPECT_NEAR(SizeOf(*Model(pieces->Item(1))).height, 0.2, kTolerance);
  EXPECT_EQ(Contour(line, 0, 0.1)->GetCount(), 0);  // inwards there is nothing to shrink
}

TEST_F(OutlineOps, ARingContoursIntoTwoPiecesWeldedToOneOrCombinedToBoth) {
  const hostsim::Point c{4, 4};
  for (bool weld : {true, false}) {
    // The radii are 10 mm and 5 mm, given in inches. The outward contour of 1 mm moves the outer
    // edge to 11 mm and the hole's edge in to 4 mm.
    auto ring = Ring(ModelLayer(), c, 10 / 25.4, 5 / 25.4);
    HostShapeRangePtr pieces = Contour(ring, 1, 1 / 25.4);
    ASSERT_EQ(pieces->GetCount(), 2);
    // Outer first: radius 11 mm, then the hole's edge at 4 mm.
    const auto outer = RadiusRange(Model(pieces->Item(1))->curve.subPaths()[0], c);
    const auto hole = RadiusRange(Model(pieces->Item(2))->curve.subPaths()[0], c);
    EXPECT_NEAR(outer.second * 25.4, 11, 0.01);
    EXPECT_NEAR(hole.first * 25.4, 4, 0.01);
    std::shared_ptr<Shape> result;
    if (weld) {
      HostShapePtr acc = pieces->Item(1);
      // The accumulator starts as piece 1, so the first pass welds piece 1 with itself. The second
      // pass welds piece 2 onto that result. The outer disc covers the hole piece, leaving one
      // subpath.
      for (LONG j = 1; j <= pieces->GetCount(); ++j) acc = pieces->Item(j)->Weld(acc, 0, 0);
      result = Model(acc);
      ASSERT_EQ(result->curve.subPaths().size(), 1u);
      EXPECT_NEAR(RadiusRange(result->curve.subPaths()[0], c).second * 25.4, 11, 0.01);
      // Welding consumes its inputs, so the hole piece is marked deleted.
      EXPECT_TRUE(Model(pieces->Item(2))->deleted);
    } else {
      // Combining keeps both pieces' subpaths in one shape instead of merging their areas.
      result = Model(pieces->Combine());
      EXPECT_EQ(result->curve.subPaths().size(), 2u);
    }
    EXPECT_FALSE(ring->deleted);
  }
}

TEST_F(OutlineOps, WeldWithItselfKeepsTheOutlineAndConsumesTheInput) {
  auto rect = ModelLayer().Add(Shape::Rectangle({1, 3}, {2, 1}));
  rect->outline.color = hostsim::Color::Cmyk(0, 100, 100, 0);
  HostShapePtr h = Handle(rect);
  // The rectangle spans x 1..2 and y 1..3, so the weld keeps its 1 × 2 size. The input is consumed
  // and the result takes its place as the layer's only shape.
  const auto welded = Model(h->Weld(h, 0, 0));
  EXPECT_TRUE(rect->deleted);
  EXPECT_NEAR(SizeOf(*welded).width, 1, kTolerance);
  EXPECT_NEAR(SizeOf(*welded).height, 2, kTolerance);
  EXPECT_EQ(welded->outline.color, hostsim::Color::Cmyk(0, 100, 100, 0));
  EXPECT_EQ(ModelLayer().shapes.size(), 1u);
}

TEST_F(OutlineOps, BoundaryDropsHolesAndGoesOnTheActiveLayer) {
  // The ring spans x 2..4. The rectangle reaches from x 3.5 to 5 and overlaps it. The union
  // therefore spans 2..5, and its single subpath shows the ring's hole was dropped.
  auto ring = Ring(ModelLayer(), {3, 3}, 1, 0.5);
  auto other = ModelLayer().Add(Shape::Rectangle({3.5, 3.2}, {5, 2.8}));  // overlaps the ring
  // The boundary is expected on this newly added layer, not on the layer its sources are on.
  auto cut = ModelPage().AddLayer(u"Cut");
  // False again adopts the returned reference. The range holds both shapes, and creating a
  // boundary deletes neither.
  HostShapeRangePtr range(hostsim::NewRange(app.get(), {ring, other}), false);
  const auto boundary = Model(range->CreateBoundary(0.0, 0.0, 1, 0));
  EXPECT_EQ(boundary->layer, cut.get());
  ASSERT_EQ(boundary->curve.subPaths().size(), 1u);
  EXPECT_NEAR(boundary->BoundingBox().left, 2, kTolerance);
  EXPECT_NEAR(boundary->BoundingBox().right, 5, kTolerance);
  EXPECT_FALSE(ring->deleted);
  EXPECT_FALSE(other->deleted);
}

TEST_F(OutlineOps, CopyAndMoveToLayer) {
  auto group = ModelLayer().Add(Shape::Group({Shape::Rectangle({0, 1}, {1, 0}), Shape::Line({0, 0}, {2, 2})}));
  auto cut = ModelPage().AddLayer(u"Cut");
  HostLayerPtr cutHandle = Page()->GetLayers()->FindLayer(u"Cut");
  // The copy is a new group with new members on the target layer. Moving a copied member
  // afterwards must leave the original where it was.
  const auto copy = Model(Handle(group)->CopyToLayer(cutHandle));
  ASSERT_EQ(cut->shapes.size(), 1u);
  EXPECT_NE(copy, group);
  ASSERT_EQ(copy->members().size(), 2u);
  EXPECT_NE(copy->members()[0], group->members()[0]);
  EXPECT_EQ(copy->members()[0]->layer, cut.get());
  copy->members()[0]->Transform(hostsim::Affine::Translation(5, 0));
  EXPECT_NEAR(group->BoundingBox().left, 0, kTolerance);  // independent

  // Moving a group member takes it out of its group. It is appended to the target layer as a
  // top-level curve with no group.
  Handle(group->members()[1])->MoveToLayer(cutHandle);
  EXPECT_EQ(group->members().size(), 1u);
  EXPECT_EQ(cut->shapes.back()->kind, hostsim::ShapeKind::Curve);
  EXPECT_EQ(cut->shapes.back()->group, nullptr);
}

TEST_F(OutlineOps, ACopiedRoundedRectangleContoursWithRoundCorners) {
  auto rounded = ModelLayer().Add(Shape::Rectangle({0, 1}, {2, 0}));
  rounded->cornerRadii() = {0.25, 0.25, 0.25, 0.25};
  ModelPage().AddLayer(u"Cut");
  // The contour is made from the copy, so the check also shows that copying keeps the corner
  // radii.
  HostShapePtr copy = Handle(rounded)->CopyToLayer(Page()->GetLayers()->FindLayer(u"Cut"));
  HostShapeRangePtr pieces = copy->CreateContour(1, 0.1, 1, 0, Black(), nullptr, nullptr, 0, 0, 2, 4, 15.0)->Separate();
  ASSERT_EQ(pieces->GetCount(), 1);
  const auto piece = Model(pieces->Item(1));
  EXPECT_NEAR(SizeOf(*piece).width, 2.2, kTolerance);
  // The upper-left corner is an arc of radius 0.35 round (0.25, 0.75): the piece comes no nearer
  // than 0.35 (sqrt 2 - 1) to the box's sharp corner (-0.1, 1.1). A square corner would touch it.
  double nearest = 1e9;
  for (const auto& p : piece->curve.subPaths().front().nodes) nearest = std::min(nearest, std::hypot(p.x + 0.1, p.y - 1.1));
  // The arc centre (0.25, 0.75) lies 0.35 × √2 ≈ 0.495 from the corner (−0.1, 1.1). Subtracting
  // the radius 0.35 gives about 0.145. The 0.01 tolerance allows for nodes that fall near, but not
  // exactly on, the arc's point nearest that corner.
  EXPECT_NEAR(nearest, 0.35 * std::numbers::sqrt2 - 0.35, 0.01);
}

// A picture whose raster is white but for the dark pixels.
std::shared_ptr<hostsim::Raster> Raster(int w, int h, auto dark) {
  auto r = std::make_shared<hostsim::Raster>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel. The first three get the same value, giving black or white grey. The
      // fourth is set to 255 to make the pixel opaque.
      std::uint8_t* p = r->Pixel(x, y);
      const std::uint8_t v = dark(x, y) ? 0 : 255;
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return r;
}

TEST_F(OutlineOps, TraceFindsADarkSquareWhereThePictureLies) {
  // 600 dpi, 1 x 1 inch, black 300 x 300 pixels from pixel (150, 100).
  auto raster = Raster(600, 600, [](int x, int y) { return x >= 150 && x < 450 && y >= 100 && y < 400; });
  auto picture = ModelLayer().Add(Shape::Picture(raster, {2, 8}, 1, 1, "square"));
  HostShapePtr h = Handle(picture);
  EXPECT_EQ(h->GetType(), 5);
  HostTracePtr trace = h->GetBitmap()->Trace(1, 25, 50, 99, 0, 0, 0, 1, 1);
  HostShapeRangePtr curves = trace->Finish();
  ASSERT_EQ(curves->GetCount(), 1);
  const Box b = Model(curves->Item(1))->BoundingBox();
  EXPECT_NEAR(b.left, 2.25, 1e-3);
  EXPECT_NEAR(b.right, 2.75, 1e-3);
  EXPECT_NEAR(b.top, 8 - 100.0 / 600, 1e-3);
  EXPECT_NEAR(b.bottom, 8 - 400.0 / 600, 1e-3);
  EXPECT_EQ(Model(curves->Item(1))->layer, picture->layer);

  // An all-white picture traces to no curves. A rectangle has no bitmap, so GetBitmap returns
  // null.
  auto blank = ModelLayer().Add(Shape::Picture(Raster(20, 20, [](int, int) { return false; }), {0, 1}, 1, 1, ""));
  EXPECT_EQ(Handle(blank)->GetBitmap()->Trace(1, 25, 50, 99, 0, 0, 0, 1, 1)->Finish()->GetCount(), 0);
  EXPECT_EQ(Handle(ModelLayer().Add(Shape::Rectangle({0, 1}, {1, 0})))->GetBitmap(), nullptr);  // not a picture
}

TEST_F(OutlineOps, TraceKeepsHolesWithTheirRegion) {
  auto raster = Raster(100, 100, [](int x, int y) {
    // The frame occupies 10..89 except for its hole at 30..69. The island at 45..54 sits inside
    // the hole, so tracing must keep it as a separate region and not merge it into the frame.
    const bool frame = x >= 10 && x < 90 && y >= 10 && y < 90 && !(x >= 30 && x < 70 && y >= 30 && y < 70);
    const bool island = x >= 45 && x < 55 && y >= 45 && y < 55;
    return frame || island;
  });
  auto picture = ModelLayer().Add(Shape::Picture(raster, {0, 1}, 1, 1, ""));
  HostShapeRangePtr curves = Handle(picture)->GetBitmap()->Trace(1, 25, 50, 99, 0, 0, 0, 1, 1)->Finish();
  ASSERT_EQ(curves->GetCount(), 2);
  EXPECT_EQ(Model(curves->Item(1))->curve.subPaths().size(), 2u);  // the frame and its hole
  EXPECT_EQ(Model(curves->Item(2))->curve.subPaths().size(), 1u);  // the island
}

class MachineOps : public OutlineOps {
 protected:
  // Native maps a Windows-style path to a file on the test machine, so exported and imported files
  // can be read and written directly.
  MachineRoot machine;
};

TEST_F(MachineOps, ExportRendersTheSelectionAtThePixelSize) {
  // The ellipse is 1 × 0.5 inch. At 600 dpi it fills the 600 × 300 export exactly, with its centre
  // at pixel (300, 150).
  auto disc = ModelLayer().Add(Shape::Ellipse({3, 3}, 0.5, 0.25, 0, 360));
  disc->fill = {true, hostsim::Color::Cmyk(0, 0, 0, 100)};
  ModelLayer().Add(Shape::Rectangle({0, 10}, {8, 9}))->fill = {true, hostsim::Color::Cmyk(0, 0, 0, 100)};
  app->Select(disc);
  const _bstr_t path(u"C:\\Users\\Public\\Documents\\disc.tif");
  HostExportFilterPtr filter =
      host->GetActiveDocument()->ExportBitmap(path, 0x304, 2, 2, 600, 300, 600, 600, 2, 1, 1, 0, 0, 1, nullptr, nullptr);
  filter->FinishExport();
  const auto file = machine.Native(u"C:\\Users\\Public\\Documents\\disc.tif");
  const std::string info = TiffInfo(file);
  EXPECT_NE(info.find("Image Width: 600 Image Length: 300"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 3"), std::string::npos) << info;
  EXPECT_NE(info.find("Resolution: 600, 600 pixels/inch"), std::string::npos) << info;
  const hostsim::Raster r = hostsim::ReadRasterFile(file);
  EXPECT_EQ(r.Pixel(300, 150)[0], 0);    // the disc's middle
  // The corners fall outside the ellipse and stay white. The filled rectangle at the top is not
  // selected, so it is not drawn.
  EXPECT_EQ(r.Pixel(2, 2)[0], 255);      // white round it: the other shape is not selected
  EXPECT_EQ(r.Pixel(597, 297)[0], 255);

  app->ClearSelection();
  // With nothing selected there is nothing to render, and the export fails with a COM error.
  EXPECT_THROW(host->GetActiveDocument()->ExportBitmap(path, 0x304, 2, 2, 600, 300, 600, 600, 2, 1, 1, 0, 0, 1,
                                                      nullptr, nullptr),
               _com_error);
}

// The trace filter's grey: (19595 R + 38469 G + 7472 B) >> 16, in unsigned 32-bit arithmetic.
std::uint32_t TraceGrey(std::uint32_t rgba) {
  // The weights sum to 65536, so white gives 255. The largest sum, 255 × 65536, still fits in 32
  // bits.
  return (19595u * TIFFGetR(rgba) + 38469u * TIFFGetG(rgba) + 7472u * TIFFGetB(rgba)) >> 16;
}

// The selection, pure red in the left half of a 1 x 0.5 inch area and pure blue in the right half,
// exported as the trace mode exports a shape (600 dpi, the size in pixels) and read back as its
// filter reads the file: libtiff's RGBA reader, then the grey formula. Red gives
// 255 x 19595 >> 16 = 76, blue 255 x 7472 >> 16 = 29; swapped or lost channels give other values.
class TraceExport : public MachineOps {
 protected:
  void ExpectRedBesideBlueInGrey() {
    const std::u16string windowsPath = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.tif";
    const auto file = machine.Native(windowsPath);
    // The nested folder is created first so the export has a directory to write into.
    std::filesystem::create_directories(file.parent_path());
    host->GetActiveDocument()
        ->ExportBitmap(_bstr_t(windowsPath.c_str()), 0x304, 2, 2, 600, 300, 600, 600, 2, 1, 1, 0, 0, 1, nullptr, nullptr)
        ->FinishExport();
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    std::vector<std::uint32_t> words(600 * 300);
    // With ORIENTATION_TOPLEFT, row 0 is the top row, so word index row × 600 + column addresses
    // pixels directly. A return value of 1 means the image was read.
    const int read = TIFFReadRGBAImageOriented(tif, 600, 300, words.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    ASSERT_EQ(read, 1);
    // Row 150, column 150 lies in the left half. Column 450 lies in the right half.
    EXPECT_EQ(TraceGrey(words[150 * 600 + 150]), 76u) << "the red half";
    EXPECT_EQ(TraceGrey(words[150 * 600 + 450]), 29u) << "the blue half";
  }
};

TEST_F(TraceExport, APictureKeepsItsChannels) {
  auto raster = std::make_shared<hostsim::Raster>(120, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      std::uint8_t* p = raster->Pixel(x, y);
      // The picture is 120 × 60 pixels placed as 1 × 0.5 inch. Red fills columns below 60 and blue
      // fills the rest, matching the two halves of the export.
      p[0] = x < 60 ? 255 : 0;
      p[1] = 0;
      p[2] = x < 60 ? 0 : 255;
      p[3] = 255;
    }
  app->Select(ModelLayer().Add(Shape::Picture(raster, {2, 8}, 1, 0.5, "red and blue")));
  ExpectRedBesideBlueInGrey();
}

TEST_F(TraceExport, FilledShapesKeepTheirChannels) {
  auto red = ModelLayer().Add(Shape::Rectangle({2, 8}, {2.5, 7.5}));
  red->fill = {true, hostsim::Color::Rgb(255, 0, 0)};
  // Two 0.5-inch squares, side by side from x 2 to 3 and y 7.5 to 8. Both are selected so the
  // export covers the same 1 × 0.5 inch area.
  auto blue = ModelLayer().Add(Shape::Rectangle({2.5, 8}, {3, 7.5}));
  blue->fill = {true, hostsim::Color::Rgb(0, 0, 255)};
  app->Select(red);
  app->AddToSelection(blue);
  ExpectRedBesideBlueInGrey();
}

// Stored rows r, columns c: value 10 r + c, in a grey TIFF of the given orientation and strips.
void WriteGreyTiff(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                   std::uint16_t orientation, std::uint32_t rowsPerStrip) {
  // With 4 × 3 pixels the values reach at most 23. Each pixel is distinct, so any misplaced pixel
  // shows up.
  WriteTestTiff(file, {width, height, 1, orientation, rowsPerStrip},
                [](std::uint32_t r, std::uint32_t c, std::uint8_t* grey) { *grey = static_cast<std::uint8_t>(10 * r + c); });
}

TEST_F(MachineOps, ImportHonoursTheOrientationTagTranspositionsIncluded) {
  struct Case {
    std::uint16_t orientation;
    int seenWidth;
    // The stored (row, column) seen at (x, y).
    std::pair<int, int> (*stored)(int x, int y);
  };
  // Stored 4 columns x 3 rows.
  const Case cases[] = {
      {1, 4, [](int x, int y) { return std::pair{y, x}; }},
      {2, 4, [](int x, int y) { return std::pair{y, 3 - x}; }},
      {3, 4, [](int x, int y) { return std::pair{2 - y, 3 - x}; }},
      {4, 4, [](int x, int y) { return std::pair{2 - y, x}; }},
      {5, 3, [](int x, int y) { return std::pair{x, y}; }},
      {6, 3, [](int x, int y) { return std::pair{2 - x, y}; }},
      {7, 3, [](int x, int y) { return std::pair{2 - x, 3 - y}; }},
      {8, 3, [](int x, int y) { return std::pair{x, 3 - y}; }},
  };
  // One strip, then strips of two rows and of one: the file is read a strip at a time.
  for (const Case& c : cases)
    for (const int rowsPerStrip : {3, 2, 1}) {
      // The same file is overwritten for each case. Each import adds another picture, and the
      // active shape is the newest one.
      const auto file = machine.Native(u"C:\\Users\\Public\\Documents\\in.tif");
      WriteGreyTiff(file, 4, 3, c.orientation, rowsPerStrip);
      HostImportOptionsPtr options = host->CreateImportOptions();
      ActiveLayer()->ImportFile(u"C:\\Users\\Public\\Documents\\in.tif", 0x304, options)->FinishImport();
      const auto picture = Model(host->GetActiveShape());
      ASSERT_EQ(picture->kind, hostsim::ShapeKind::Picture);
      const hostsim::Raster& r = *picture->picture().raster;
      // Orientations 5 to 8 swap the axes, so the seen width is the stored height of 3. For
      // example, under orientation 6 the pixel seen at (0, 0) is stored row 2, column 0, value 20.
      ASSERT_EQ(r.width, c.seenWidth) << c.orientation;
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          const auto [row, column] = c.stored(x, y);
          EXPECT_EQ(r.Pixel(x, y)[0], 10 * row + column)
              << "orientation " << c.orientation << ", strips of " << rowsPerStrip << ", at " << x << ", " << y;
        }
      // No resolution tags: 72 dpi.
      EXPECT_NEAR(picture->BoundingBox().Width(), c.seenWidth / 72.0, 1e-12);
      // Earlier imports stay on the layer, yet only the new picture is selected.
      EXPECT_EQ(app->selection().size(), 1u);
    }
}

// A turned picture larger than the squares the import places its pixels in, cut across by
// partial ones: stored 130 x 70 in strips of 7 rows, red the stored row, green the stored column.
TEST_F(MachineOps, ImportPutsEveryPixelOfALargeTurnedPictureInItsPlace) {
  // Seventy rows divide into ten strips of 7. The rows and columns, up to 69 and 129, fit in a
  // byte. All four cases swap the axes, so the picture is seen as 70 wide and 130 high.
  constexpr int kWidth = 130, kHeight = 70;
  struct Case {
    std::uint16_t orientation;
    std::pair<int, int> (*stored)(int x, int y);  // the stored (row, column) seen at (x, y)
  };
  const Case cases[] = {
      {5, [](int x, int y) { return std::pair{x, y}; }},
      {6, [](int x, int y) { return std::pair{kHeight - 1 - x, y}; }},
      {7, [](int x, int y) { return std::pair{kHeight - 1 - x, kWidth - 1 - y}; }},
      {8, [](int x, int y) { return std::pair{x, kWidth - 1 - y}; }},
  };
  const auto file = machine.Native(u"C:\\Users\\Public\\Documents\\large.tif");
  for (const Case& c : cases) {
    const auto rowAndColumn = [](std::uint32_t r, std::uint32_t col, std::uint8_t* rgb) {
      rgb[0] = static_cast<std::uint8_t>(r), rgb[1] = static_cast<std::uint8_t>(col), rgb[2] = 9;
    };
    WriteTestTiff(file, {std::uint32_t{kWidth}, std::uint32_t{kHeight}, 3, c.orientation, 7}, rowAndColumn);
    HostImportOptionsPtr options = host->CreateImportOptions();
    ActiveLayer()->ImportFile(u"C:\\Users\\Public\\Documents\\large.tif", 0x304, options)->FinishImport();
    const hostsim::Raster& r = *Model(host->GetActiveShape())->picture().raster;
    ASSERT_EQ(r.width, kHeight);
    ASSERT_EQ(r.height, kWidth);
    int misplaced = 0;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const auto [storedRow, storedColumn] = c.stored(x, y);
        const std::uint8_t* p = r.Pixel(x, y);
        // Mismatches are counted rather than asserted per pixel, so a failure reports one number
        // instead of thousands.
        misplaced += p[0] != storedRow || p[1] != storedColumn || p[2] != 9 || p[3] != 255;
      }
    EXPECT_EQ(misplaced, 0) << "orientation " << c.orientation;
  }
}

TEST_F(MachineOps, ImportOfAMissingOrForeignFileFails) {
  const auto file = machine.Native(u"C:\\Users\\Public\\Documents\\junk.tif");
  // The file holds plain text, not a TIFF. The second path in the loop below is never created.
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("not a picture", f);
  std::fclose(f);
  HostImportOptionsPtr options = host->CreateImportOptions();
  for (const char16_t* path : {u"C:\\Users\\Public\\Documents\\junk.tif", u"C:\\Users\\Public\\Documents\\none.tif"}) {
    HostImportFilterPtr import = ActiveLayer()->ImportFile(path, 0x304, options);
    // Opening the import succeeds. The failure appears only when FinishImport reads the file, and
    // the layer is left with no shapes.
    EXPECT_THROW(import->FinishImport(), _com_error);
  }
  EXPECT_TRUE(ModelLayer().shapes.empty());
}

}  // namespace
