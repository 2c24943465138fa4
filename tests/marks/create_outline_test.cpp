// Create Outline on the simulated host, in both of its ways, checked by the geometry that ends on
// the Cut layer and by the work file the trace leaves behind.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "marks/outline_trace.h"
#include "plugin/command_handlers.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/machine_root.h"
#include "tests/support/tiff_info.h"
#include "tests/support/tiff_writer.h"

namespace {

using hostsim::Shape;
using ShapePtr = std::shared_ptr<Shape>;

constexpr const char16_t* kWorkFile = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.tif";

struct SizeMm {
  double width, height;
};
SizeMm SizeOf(const Shape& s) { return {Mm(s.BoundingBox().Width()), Mm(s.BoundingBox().Height())}; }

// Even-odd inside test on a shape's straight-edged sub-paths (the host's outlines are polygons).
bool Inside(const Shape& s, hostsim::Point p) {
  bool in = false;
  for (const auto& path : s.curve.subPaths())
    for (std::size_t i = 0, n = path.nodes.size(); i < n; ++i) {
      const hostsim::Point a = path.nodes[i], b = path.nodes[(i + 1) % n];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
  return in;
}

// The recorded arguments of each call of the operation, as text split at ", ".
std::vector<std::vector<std::string>> ArgumentsOf(const hostsim::Application& app, std::string_view operation) {
  std::vector<std::vector<std::string>> calls;
  for (const auto& record : app.calls.records()) {
    if (record.operation != operation) continue;
    std::vector<std::string> parts;
    std::string rest = record.arguments;
    for (std::size_t at; (at = rest.find(", ")) != std::string::npos; rest.erase(0, at + 2)) parts.push_back(rest.substr(0, at));
    parts.push_back(rest);
    calls.push_back(parts);
  }
  return calls;
}

std::size_t CountCalls(const hostsim::Application& app, std::string_view operation) {
  return ArgumentsOf(app, operation).size();
}

// A white raster with the dark pixels given.
std::shared_ptr<hostsim::Raster> Raster(int w, int h, auto dark) {
  auto r = std::make_shared<hostsim::Raster>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = r->Pixel(x, y);
      p[0] = p[1] = p[2] = dark(x, y) ? 0 : 255;
      p[3] = 255;
    }
  return r;
}

class CreateOutline : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(machine.Native(u"C:\\Users\\Public\\Documents\\Ostrivan"));
    page.app->calls.SetRecording(true);
  }

  hostsim::Layer& Art() { return *page.Layer(u"Layer 1"); }
  ShapePtr Rect(double x, double y, double w, double h, hostsim::Layer* on = nullptr) {
    auto s = (on ? *on : Art()).Add(Shape::Rectangle({In(x), In(y + h)}, {In(x + w), In(y)}));
    s->fill = {true, hostsim::Color::Cmyk(0, 0, 0, 100)};
    return s;
  }
  // A picture of a dark square filling its middle half, w x h mm at (x, y).
  ShapePtr SquarePicture(double x, double y, double w, double h) {
    auto raster = Raster(80, 80, [](int px, int py) { return px >= 20 && px < 60 && py >= 20 && py < 60; });
    return Art().Add(Shape::Picture(raster, {In(x), In(y + h)}, In(w), In(h), "square"));
  }
  void Select(std::vector<ShapePtr> shapes) { page.app->SetSelection(std::move(shapes)); }
  std::vector<ShapePtr> Cut() { return page.Shapes(u"Cut Layer"); }
  void Contour(double offsetMm) { CreateOutlineByContour(*page.plugin, In(offsetMm)); }
  void Trace(double offsetMm) { CreateOutlineByTrace(*page.plugin, In(offsetMm)); }

  MachineRoot machine;
  MarkPage page;
};

TEST_F(CreateOutline, OffsetGivesTheDirectionAndDistanceOfTheContour) {
  struct Case {
    double offsetMm;
    const char* direction;
    double distanceInches;
    double grownMm;  // each side
  };
  const Case cases[] = {{0, "1", 0.001, 0.0254}, {-2, "0", 2 / 25.4, -2}, {0.01, "1", 0.001, 0.0254}, {3, "1", 3 / 25.4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offsetMm);
    auto rect = Rect(50, 50, 40, 20);
    Select({rect});
    page.app->calls.Clear();
    Contour(c.offsetMm);
    const auto args = ArgumentsOf(*page.app, "HostShape.CreateContour");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][0], c.direction);
    EXPECT_NEAR(std::stod(args[0][1]), c.distanceInches, 1e-12);
    EXPECT_EQ(std::vector<std::string>(args[0].begin() + 2, args[0].end()),
              (std::vector<std::string>{"1", "0", "object", "null", "null", "0", "0", "2", "4", "15"}));
    ASSERT_EQ(Cut().size(), 1u);
    EXPECT_NEAR(SizeOf(*Cut()[0]).width, 40 + 2 * c.grownMm, 1e-4);
    EXPECT_NEAR(SizeOf(*Cut()[0]).height, 20 + 2 * c.grownMm, 1e-4);
    page.Layer(u"Cut Layer")->shapes.clear();
    rect->MarkDeleted();
    Art().shapes.clear();
  }
}

TEST_F(CreateOutline, EachSelectedShapeGetsOneOutlineInSelectionOrderAndNothingElseStays) {
  auto small = Rect(10, 10, 10, 10), wide = Rect(40, 10, 30, 10), tall = Rect(100, 10, 10, 40);
  const auto before = small->BoundingBox();
  Select({wide, tall, small});
  Contour(1);
  ASSERT_EQ(Cut().size(), 3u);
  const SizeMm expected[] = {{32, 12}, {12, 42}, {12, 12}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(SizeOf(*Cut()[i]).width, expected[i].width, 1e-4) << i;
    EXPECT_NEAR(SizeOf(*Cut()[i]).height, expected[i].height, 1e-4) << i;
    EXPECT_EQ(Cut()[i]->kind, hostsim::ShapeKind::Curve);
    EXPECT_EQ(Cut()[i]->outline.color, hostsim::Color::Cmyk(0, 0, 0, 100));
  }
  // The artwork is untouched and still where it was.
  EXPECT_EQ(Art().shapes.size(), 3u);
  EXPECT_EQ(small->kind, hostsim::ShapeKind::Rectangle);
  EXPECT_EQ(small->BoundingBox().left, before.left);
  EXPECT_FALSE(page.app->batchMode());
  EXPECT_EQ(page.page().activeLayer, page.Layer(u"Layer 1"));
  EXPECT_TRUE(page.app->selection().empty());  // the 1 mm touch line took the selection and went
}

TEST_F(CreateOutline, ARingIsWeldedToItsOuterEdgeOrCombinedWithBothEdges) {
  for (bool onlyOutside : {true, false}) {
    SCOPED_TRACE(onlyOutside);
    auto outer = Shape::Ellipse({In(100), In(100)}, In(10), In(10), 0, 360);
    auto paths = outer->AsSubPaths();
    auto inner = Shape::Ellipse({In(100), In(100)}, In(5), In(5), 0, 360)->AsSubPaths();
    paths.insert(paths.end(), inner.begin(), inner.end());
    auto ring = Art().Add(Shape::FromCurve(hostsim::Curve(std::move(paths))));
    Select({ring});
    page.plugin->ONLY_OUTSIDE = onlyOutside;
    Contour(1);
    ASSERT_EQ(Cut().size(), 1u);
    const Shape& outline = *Cut()[0];
    EXPECT_NEAR(SizeOf(outline).width, 22, 0.01);
    EXPECT_EQ(outline.curve.subPaths().size(), onlyOutside ? 1u : 2u);
    // The hole, shrunk to 4 mm, is cut only when the pieces are combined.
    EXPECT_EQ(Inside(outline, {In(100), In(100)}), onlyOutside);
    EXPECT_EQ(Inside(outline, {In(100), In(107)}), true);
    page.Layer(u"Cut Layer")->shapes.clear();
  }
}

TEST_F(CreateOutline, TheWeldStartsWithTheFirstPieceWeldedWithItself) {
  // One weld per contour piece: a rectangle's single piece is welded with itself once, a ring's
  // two pieces twice; combined pieces are never welded.
  struct Case {
    const char* shape;
    bool onlyOutside;
    std::size_t welds;
  };
  const Case cases[] = {{"rectangle", true, 1}, {"ring", true, 2}, {"rectangle", false, 0}, {"ring", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + (c.onlyOutside ? ", only outside" : ", combined"));
    ShapePtr shape = Rect(50, 50, 40, 20);
    if (std::string_view(c.shape) == "ring") {
      auto paths = Shape::Ellipse({In(100), In(100)}, In(10), In(10), 0, 360)->AsSubPaths();
      auto inner = Shape::Ellipse({In(100), In(100)}, In(5), In(5), 0, 360)->AsSubPaths();
      paths.insert(paths.end(), inner.begin(), inner.end());
      shape = Art().Add(Shape::FromCurve(hostsim::Curve(std::move(paths))));
    }
    Select({shape});
    page.plugin->ONLY_OUTSIDE = c.onlyOutside;
    page.app->calls.Clear();
    Contour(1);
    EXPECT_EQ(CountCalls(*page.app, "HostShape.Weld"), c.welds);
    ASSERT_EQ(Cut().size(), 1u);
    page.Layer(u"Cut Layer")->shapes.clear();
    Art().shapes.clear();
  }
}

TEST_F(CreateOutline, TheTraceTakesItsSettingsAndPutsTheTraceFlagOff) {
  page.plugin->TRACE_DETAIL = 40;
  page.plugin->TRACE_SMOOTHING = 30;
  page.plugin->TRACE_CORNERSMOOTH = 20;
  page.plugin->traceFlag = true;
  Select({SquarePicture(20, 100, 40, 40)});
  Contour(1);
  std::vector<std::string> trace;
  for (const auto& record : page.app->calls.records())
    if (record.operation.starts_with("HostBitmap.Trace") || record.operation.starts_with("HostTrace."))
      trace.push_back(record.operation + "(" + record.arguments + ")");
  // The flag handed to the trace is the setting; the one put afterwards is always off.
  EXPECT_EQ(trace, (std::vector<std::string>{"HostBitmap.Trace(1, 30, 40, 99, 0, 0, 0, 1, 1)", "HostTrace.SetDetail(40)",
                                             "HostTrace.SetSmoothing(30)", "HostTrace.SetCornerSmoothness(20)",
                                             "HostTrace.SetTraceFlag(0)", "HostTrace.Finish()"}));
}

TEST_F(CreateOutline, EmptySelectionOnlySetsUpTheCutLayer) {
  Contour(0);
  ASSERT_NE(page.Layer(u"Cut Layer"), nullptr);
  EXPECT_TRUE(Cut().empty());
  EXPECT_FALSE(page.Layer(u"Cut Layer")->printable);
  EXPECT_EQ(page.page().activeLayer, page.Layer(u"Layer 1"));
  EXPECT_EQ(page.app->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(page.app->refreshes, 1);
}

TEST_F(CreateOutline, CutLayerFlagsAndAShapeSelectedOnIt) {
  auto cut = page.page().AddLayer(u"Cut Layer");
  cut->editable = false;
  page.page().activeLayer = page.Layer(u"Layer 1");
  Select({Rect(10, 10, 5, 5)});
  Contour(0);
  EXPECT_TRUE(cut->editable);
  EXPECT_FALSE(cut->printable);
  // A selected shape on the Cut layer makes it print: its layer is set printable afterwards.
  Select({Rect(30, 10, 5, 5, cut.get())});
  Contour(0);
  EXPECT_TRUE(cut->printable);
  EXPECT_EQ(Cut().size(), 3u);  // the selected shape and the two outlines
}

TEST_F(CreateOutline, APictureIsTracedAndOutlinedFromItsCurves) {
  for (bool onlyOutside : {true, false}) {
    SCOPED_TRACE(onlyOutside);
    // 40 x 40 mm at (20, 100): the dark square covers (30, 110) to (50, 130).
    auto picture = SquarePicture(20, 100, 40, 40);
    auto rect = Rect(100, 100, 20, 10);
    Select({picture, rect});
    page.plugin->ONLY_OUTSIDE = onlyOutside;
    page.app->calls.Clear();
    Contour(2);
    ASSERT_EQ(Cut().size(), 2u);
    const hostsim::Box b = Cut()[0]->BoundingBox();
    EXPECT_NEAR(Mm(b.left), 28, 0.05);
    EXPECT_NEAR(Mm(b.right), 52, 0.05);
    EXPECT_NEAR(Mm(b.bottom), 108, 0.05);
    EXPECT_NEAR(Mm(b.top), 132, 0.05);
    // Only the vector shape's outline is coloured when the picture's is welded on the Cut layer.
    EXPECT_EQ(CountCalls(*page.app, "HostColor.SetCmyk"), onlyOutside ? 1u : 2u);
    // The traced curves stayed on neither layer; the picture is as it was.
    EXPECT_EQ(Art().shapes.size(), 2u);
    EXPECT_EQ(page.page().activeLayer, page.Layer(u"Layer 1"));
    page.Layer(u"Cut Layer")->shapes.clear();
    Art().shapes.clear();
  }
}

// From the traced curves to the end of the command, in the order of the steps: the colour is made
// before the curves are grouped (pieces combined), or after their boundary replaced them (pieces
// welded). The look-ups of the document, page and Cut layer between are left out.
TEST_F(CreateOutline, TheTracedOutlineCallsTheHostInTheOrderOfItsSteps) {
  const struct {
    bool onlyOutside;
    std::vector<std::string> calls;
  } cases[] = {
      {false,
       {"HostShapeRange.GetCount", "HostApplication.CreateCmykColor", "HostShapeRange.GroupToShape",
        "HostShape.CreateContour", "HostEffect.Separate", "HostShapeRange.SetRangeMode",
        "HostShapeRange.ProcessSeparated", "HostShapeRange.GetCount", "HostShapeRange.Combine", "HostShape.MoveToLayer",
        "HostShape.GetOutline", "HostOutline.GetColor", "HostColor.SetCmyk", "HostShape.Delete", "HostLayer.Activate"}},
      {true,
       {"HostShapeRange.GetCount", "HostLayer.Activate", "HostShapeRange.CreateBoundary", "HostShapeRange.Delete",
        "HostApplication.CreateCmykColor", "HostShape.CreateContour", "HostEffect.Separate",
        "HostShapeRange.SetRangeMode", "HostShapeRange.ProcessSeparated", "HostShapeRange.GetCount",
        "HostShapeRange.UngroupAll", "HostShapeRange.GetShapes", "HostShapes.Item", "HostShapeRange.GetCount",
        "HostShapeRange.Item", "HostShape.Weld", "HostShapeRange.GetCount", "HostShape.Delete", "HostLayer.Activate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.onlyOutside);
    Select({SquarePicture(20, 100, 40, 40)});
    page.plugin->ONLY_OUTSIDE = c.onlyOutside;
    page.app->calls.Clear();
    Contour(2);
    const std::vector<std::string> all = page.app->calls.Operations();
    const auto traced = std::find(all.begin(), all.end(), "HostTrace.Finish");
    const auto end = std::find(traced, all.end(), "HostApplication.SetBatchMode");
    ASSERT_NE(end, all.end());
    std::vector<std::string> calls;
    for (auto it = traced + 1; it != end; ++it)
      if (*it != "HostApplication.GetActiveDocument" && *it != "HostDocument.GetActivePage" &&
          *it != "HostPage.GetLayers" && *it != "HostLayers.FindLayer")
        calls.push_back(*it);
    EXPECT_EQ(calls, c.calls);
    page.Layer(u"Cut Layer")->shapes.clear();
    Art().shapes.clear();
  }
}

// The trace reads the selected shape's size for the export, height first, then its position and
// size for the placement, each read before the call it feeds.
TEST_F(CreateOutline, TheTraceReadsTheShapesSizeAndPositionInTheOrderOfItsSteps) {
  Select({Rect(20, 20, 25, 10)});
  Trace(0);
  const std::set<std::string> watched = {"HostShape.GetSizeHeight", "HostShape.GetSizeWidth",
                                         "HostShape.GetPositionX",  "HostShape.GetPositionY",
                                         "HostDocument.ExportBitmap", "HostApplication.GetActiveShape",
                                         "HostShape.SetPositionAt", "HostShape.SetSize"};
  std::vector<std::string> calls;
  for (const std::string& operation : page.app->calls.Operations()) {
    if (operation == "HostShape.GetBitmap") break;  // the trace of the placed picture
    if (watched.count(operation)) calls.push_back(operation);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "HostShape.GetSizeHeight", "HostShape.GetSizeWidth", "HostDocument.ExportBitmap",
                       "HostShape.GetPositionX", "HostShape.GetPositionY", "HostApplication.GetActiveShape",
                       "HostShape.SetPositionAt", "HostShape.GetSizeWidth", "HostShape.GetSizeHeight",
                       "HostApplication.GetActiveShape", "HostShape.SetSize", "HostApplication.GetActiveShape"}));
  // The picture lies where the rectangle does and has its size.
  const auto placed = ArgumentsOf(*page.app, "HostShape.SetPositionAt");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0][0], "3");
  EXPECT_NEAR(Mm(std::stod(placed[0][1])), 20, 1e-6);
  EXPECT_NEAR(Mm(std::stod(placed[0][2])), 30, 1e-6);
  const auto sized = ArgumentsOf(*page.app, "HostShape.SetSize");
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_NEAR(Mm(std::stod(sized[0][0])), 25, 1e-6);
  EXPECT_NEAR(Mm(std::stod(sized[0][1])), 10, 1e-6);
}

TEST_F(CreateOutline, ExportSizeIsTheShapeAt600DpiTruncated) {
  struct Case {
    double widthIn, heightIn;
    const char* widthPx;
    const char* heightPx;
  };
  const Case cases[] = {{2, 1, "1200", "600"}, {0.5, 0.5, "300", "300"}, {0.3333, 1, "199", "600"}};
  for (const Case& c : cases) {
    auto picture = Art().Add(Shape::Picture(Raster(20, 20, [](int x, int) { return x < 10; }), {1, 8}, c.widthIn,
                                            c.heightIn, "half"));
    Select({picture});
    page.app->calls.Clear();
    Trace(0);
    const auto args = ArgumentsOf(*page.app, "HostDocument.ExportBitmap");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][0], "\"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.tif\"");
    EXPECT_EQ(std::vector<std::string>(args[0].begin() + 1, args[0].end()),
              (std::vector<std::string>{"772", "2", "2", c.widthPx, c.heightPx, "600", "600", "2", "1", "1", "0", "0",
                                        "1", "null", "null"}));
    Art().shapes.clear();
    page.Layer(u"Cut Layer")->shapes.clear();
  }
}

TEST_F(CreateOutline, TheCleanedWorkFileIsGreyOrientationFiveLzwOfOnlyBlackAndWhite) {
  auto picture = Art().Add(Shape::Picture(Raster(50, 30, [](int x, int y) { return x > 10 && y > 10; }), {1, 8}, 0.5,
                                          0.25, "corner"));
  Select({picture});
  Trace(0);
  const auto file = machine.Native(kWorkFile);
  const std::string info = TiffInfo(file);
  EXPECT_NE(info.find("Image Width: 300 Image Length: 150"), std::string::npos) << info;
  EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
  EXPECT_NE(info.find("Samples/Pixel: 1"), std::string::npos) << info;
  EXPECT_NE(info.find("Orientation: row 0 lhs, col 0 top"), std::string::npos) << info;
  EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << info;
  EXPECT_NE(info.find("Rows/Strip: 300"), std::string::npos) << info;
  EXPECT_NE(info.find("min-is-black"), std::string::npos) << info;

  TIFF* t = TIFFOpen(file.c_str(), "r");
  ASSERT_NE(t, nullptr);
  std::vector<std::uint8_t> row(300);
  std::size_t black = 0, other = 0, rows = 0;
  for (std::uint32_t r = 0; r < 150; ++r) {
    if (TIFFReadScanline(t, row.data(), r, 0) != 1) break;
    ++rows;
    for (std::uint8_t v : row) {
      black += v == 0;
      other += v != 0 && v != 255;
    }
  }
  TIFFClose(t);
  EXPECT_EQ(rows, 150u);
  EXPECT_EQ(other, 0u);
  EXPECT_GT(black, 0u);
  EXPECT_EQ(Cut().size(), 1u);  // the work picture went, the outline stayed
}

// The grey pixels a clean-up chain was given, kept by the chain below, which leaves all light.
std::vector<std::uint8_t> chainInput;
bool KeepChainInput(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  chainInput.assign(grey, grey + pixels);
  std::fill(grey, grey + pixels, std::uint8_t{255});
  return true;
}

constexpr const char* kAnsiWorkFile = "C:\\Users\\Public\\Documents\\work.tif";
constexpr const char16_t* kWideWorkFile = u"C:\\Users\\Public\\Documents\\work.tif";

// The clean-up reads the work file through libtiff's RGBA reader, top row first: the rows and
// columns turned over as the orientation says (the transposing ones read as stored), in whatever
// strips or tiles the file holds. Stored 17 x 15, each pixel a grey of its own: 17 r + c.
TEST(CleanTraceRaster, GivesTheChainTheRowsTopFirstInEveryLayout) {
  MachineRoot machine;
  const auto file = machine.Native(kWideWorkFile);
  const auto position = [](std::uint32_t r, std::uint32_t c, std::uint8_t* rgb) {
    std::fill_n(rgb, 3, static_cast<std::uint8_t>(17 * r + c));
  };
  for (std::uint16_t orientation = 1; orientation <= 8; ++orientation)
    for (const std::uint32_t rowsPerStrip : {15u, 4u, 1u, 0u}) {
      WriteTestTiff(file, {17, 15, 3, orientation, rowsPerStrip}, position);
      chainInput.clear();
      ASSERT_TRUE(CleanTraceRaster(kAnsiWorkFile, KeepChainInput, 240));
      ASSERT_EQ(chainInput.size(), 17u * 15u);
      const bool bottomFirst = orientation == 3 || orientation == 4 || orientation == 7 || orientation == 8;
      const bool rightFirst = orientation == 2 || orientation == 3 || orientation == 6 || orientation == 7;
      for (std::uint32_t y = 0; y < 15; ++y)
        for (std::uint32_t x = 0; x < 17; ++x) {
          const std::uint32_t row = bottomFirst ? 14 - y : y, column = rightFirst ? 16 - x : x;
          EXPECT_EQ(chainInput[y * 17 + x], 17 * row + column)
              << "orientation " << orientation << ", strips of " << rowsPerStrip << ", at " << x << ", " << y;
        }
    }
}

// (200, 100, 50): (19595 x 200 + 38469 x 100 + 7472 x 50) >> 16 = 8139500 >> 16 = 124.
TEST(CleanTraceRaster, GreysTheExportByTheWeightedSumOfRedGreenAndBlue) {
  MachineRoot machine;
  WriteTestTiff(machine.Native(kWideWorkFile), {6, 5, 3, 1, 5}, [](std::uint32_t, std::uint32_t, std::uint8_t* rgb) {
    rgb[0] = 200, rgb[1] = 100, rgb[2] = 50;
  });
  ASSERT_TRUE(CleanTraceRaster(kAnsiWorkFile, KeepChainInput, 240));
  EXPECT_EQ(chainInput, std::vector<std::uint8_t>(6 * 5, 124));
}

TEST_F(CreateOutline, AnLShapedPictureIsOutlinedTheRightWayRound) {
  // 60 x 40 pixels over 30 x 20 mm at (40, 200): a bar down the left side and one along the bottom,
  // the top right corner empty.
  auto raster = Raster(60, 40, [](int x, int y) { return (x >= 5 && x < 20 && y >= 5 && y < 35) || (x >= 5 && x < 55 && y >= 25 && y < 35); });
  auto picture = Art().Add(Shape::Picture(raster, {In(40), In(220)}, In(30), In(20), "L"));
  Select({picture});
  Trace(0);
  ASSERT_EQ(Cut().size(), 1u);
  const Shape& outline = *Cut()[0];
  auto at = [](double px, double py) { return hostsim::Point{In(40 + px / 2), In(220 - py / 2)}; };
  EXPECT_TRUE(Inside(outline, at(12, 8)));    // the top of the left bar
  EXPECT_TRUE(Inside(outline, at(50, 30)));   // the right end of the bottom bar
  EXPECT_FALSE(Inside(outline, at(45, 10)));  // the empty corner
  EXPECT_FALSE(Inside(outline, at(2, 20)));   // left of the bar
  const hostsim::Box b = outline.BoundingBox();
  EXPECT_NEAR(Mm(b.left), 42.5, 0.3);
  EXPECT_NEAR(Mm(b.right), 67.5, 0.3);
  EXPECT_NEAR(Mm(b.top), 217.5, 0.3);
  EXPECT_NEAR(Mm(b.bottom), 202.5, 0.3);
  EXPECT_EQ(CountCalls(*page.app, "HostShape.Flip"), 1u);
  EXPECT_EQ(CountCalls(*page.app, "HostShape.Rotate"), 1u);
}

TEST_F(CreateOutline, AVectorShapeIsTracedFromItsRenderWithoutCleanUpFlipOrTurn) {
  Select({Rect(20, 20, 25, 10)});
  Trace(1);
  EXPECT_EQ(CountCalls(*page.app, "HostShape.Flip"), 0u);
  EXPECT_EQ(CountCalls(*page.app, "HostShape.Rotate"), 0u);
  EXPECT_NE(TiffInfo(machine.Native(kWorkFile)).find("Samples/Pixel: 3"), std::string::npos);
  ASSERT_EQ(Cut().size(), 1u);
  // The render includes the hairline outline, about a pixel wide.
  EXPECT_NEAR(SizeOf(*Cut()[0]).width, 27, 0.2);
  EXPECT_NEAR(SizeOf(*Cut()[0]).height, 12, 0.2);
  EXPECT_EQ(Cut()[0]->outline.color, hostsim::Color::Cmyk(0, 0, 0, 100));
}

TEST_F(CreateOutline, EachExportHoldsItsShapeAlone) {
  auto left = Rect(10, 10, 20, 10), right = Rect(150, 200, 20, 10);
  Select({left, right});
  std::vector<std::pair<std::int32_t, double>> exports;  // width, share of dark pixels
  page.app->exportWritten = [&](const std::filesystem::path& file) {
    const hostsim::Raster r = hostsim::ReadRasterFile(file);
    std::size_t dark = 0;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) dark += r.Pixel(x, y)[0] < 128;
    exports.emplace_back(r.width, static_cast<double>(dark) / (r.width * r.height));
  };
  Trace(0);
  ASSERT_EQ(exports.size(), 2u);
  for (const auto& [width, dark] : exports) {
    EXPECT_EQ(width, 472);  // 20 mm at 600 dpi
    EXPECT_GT(dark, 0.95);  // the shape fills its own export
  }
  EXPECT_EQ(Cut().size(), 2u);
}

TEST_F(CreateOutline, ShapesWhoseWorkFileCannotBeMadeAreSkipped) {
  auto unreadable = SquarePicture(10, 10, 20, 20);
  auto tooThin = Rect(40, 10, 0.03, 20);       // under one pixel at 600 dpi
  auto tooLarge = Rect(0, 0, 400, 400);        // 9448 x 9448 pixels
  auto fine = Rect(60, 10, 20, 10);
  Select({unreadable, tooThin, tooLarge, fine});
  int exportsSeen = 0;
  page.app->exportWritten = [&](const std::filesystem::path& file) {
    if (++exportsSeen == 1) std::ofstream(file, std::ios::trunc) << "no picture";
  };
  Trace(0);
  EXPECT_EQ(exportsSeen, 2);  // the unreadable one and the fine one
  ASSERT_EQ(Cut().size(), 1u);
  EXPECT_NEAR(SizeOf(*Cut()[0]).width, 20, 0.2);
  EXPECT_EQ(Art().shapes.size(), 4u);
  EXPECT_FALSE(page.app->batchMode());
}

// Every host call of a run failed in turn: the command ends with batch mode off, and the next run
// outlines as a run without failure does.
TEST_F(CreateOutline, FailureSweepOverBothWays) {
  for (std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
    for (bool onlyOutside : {true, false}) {
      SCOPED_TRACE(std::to_string(mode) + (onlyOutside ? " only outside" : " combined"));
      page.plugin->OUTLINE_MODE = mode;
      page.plugin->ONLY_OUTSIDE = onlyOutside;
      Art().shapes.clear();
      auto picture = Art().Add(Shape::Picture(Raster(40, 40, [](int x, int y) { return x > 8 && y > 8 && x < 30 && y < 30; }),
                                              {In(10), In(30)}, In(6), In(6), "p"));
      auto rect = Rect(30, 20, 6, 4);
      auto run = [&] {
        page.app->SetSelection({picture, rect});
        if (auto cut = page.Layer(u"Cut Layer")) cut->shapes.clear();
        page.app->calls.Clear();
        try {
          OnCreateOutline(*page.plugin);
        } catch (const _com_error&) {
          return false;
        }
        return true;
      };
      ASSERT_TRUE(run());  // the first run makes the Cut layer; the sweep runs on the page as it then is
      ASSERT_TRUE(run());
      const std::vector<std::string> names = page.app->calls.Operations();
      const std::size_t calls = names.size();
      for (std::size_t k = 1; k <= calls; ++k) {
        page.app->calls.FailCall("", static_cast<int>(k), E_FAIL);
        EXPECT_FALSE(run()) << "call " << k << ": " << names[k - 1];
        page.app->calls.ClearFailures();
        EXPECT_FALSE(page.app->batchMode()) << "call " << k;
        if (k % 16 == 1) {  // a clean run after some of them: the document is still usable
          ASSERT_TRUE(run());
          EXPECT_EQ(Cut().size(), 2u);
        }
      }
      ASSERT_TRUE(run());
      EXPECT_EQ(Cut().size(), 2u);
    }
  }
}

}  // namespace
