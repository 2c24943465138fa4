// The page picture, read back from the PNG file with cairo.
#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "hostsim/application.h"
#include "hostsim/page_render.h"
#include "png_reader.h"

namespace hostsim {
namespace {

namespace fs = std::filesystem;
constexpr double kMm = 1.0 / 25.4;

class PageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavro-render-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // A 100 x 50 mm page: 400 x 200 pixels.
    document_ = app_->OpenDocument(100 * kMm, 50 * kMm);
    page_ = document_->activePage.get();
  }
  void TearDown() override { fs::remove_all(dir_); }

  Layer& layer() { return *page_->layers.front(); }
  std::shared_ptr<Shape> Add(std::shared_ptr<Shape> shape, Layer* on = nullptr) {
    return (on ? *on : layer()).Add(std::move(shape));
  }
  static Point Mm(double x, double y) { return {x * kMm, y * kMm}; }
  PngImage Render() {
    const fs::path file = dir_ / "page.png";
    WritePagePng(*page_, file);
    return PngImage(file);
  }

  std::shared_ptr<Application> app_ = Application::Create();
  std::shared_ptr<Document> document_;
  Page* page_ = nullptr;
  fs::path dir_;
};

TEST_F(PageRenderTest, WhitePageAtFourPixelsPerMillimetre) {
  const PngImage png = Render();
  EXPECT_EQ(png.width(), 400);
  EXPECT_EQ(png.height(), 200);
  for (auto [x, y] : {std::pair{0, 0}, {399, 199}, {200, 100}}) EXPECT_EQ(png.At(x, y), (Rgb8{255, 255, 255}));
}

TEST_F(PageRenderTest, FillsInTheirColourWithPageYUpwards) {
  // Lower-left quarter red in CMYK, upper-right blue in RGB.
  auto red = Add(Shape::Rectangle(Mm(0, 25), Mm(50, 0)));
  red->outline.kind = kOutlineNone;
  red->fill = {true, Color::Cmyk(0, 100, 100, 0)};
  auto blue = Add(Shape::Rectangle(Mm(50, 50), Mm(100, 25)));
  blue->outline.kind = kOutlineNone;
  blue->fill = {true, Color::Rgb(0, 0, 255)};
  const PngImage png = Render();
  EXPECT_EQ(png.At(100, 150), (Rgb8{255, 0, 0}));  // the picture's y grows downwards
  EXPECT_EQ(png.At(300, 50), (Rgb8{0, 0, 255}));
  EXPECT_EQ(png.At(100, 50), (Rgb8{255, 255, 255}));
  EXPECT_EQ(png.At(300, 150), (Rgb8{255, 255, 255}));
}

TEST_F(PageRenderTest, HairlinesAreAtLeastOnePixelAndLaterShapesOnTop) {
  auto under = Add(Shape::Rectangle(Mm(10, 40), Mm(90, 10)));
  under->outline.kind = kOutlineNone;
  under->fill = {true, Color::Cmyk(0, 0, 100, 0)};  // yellow
  // A 0.01 mm outline on a pixel-centred line: it must still show as a full pixel.
  auto line = Add(Shape::Line(Mm(20, 25.125), Mm(80, 25.125)));
  line->outline.width = 0.01 * kMm;
  line->outline.color = Color::Cmyk(0, 0, 0, 100);
  const PngImage png = Render();
  EXPECT_EQ(png.At(200, 99), (Rgb8{0, 0, 0}));
  EXPECT_EQ(png.At(200, 101), (Rgb8{255, 255, 0}));
}

TEST_F(PageRenderTest, HiddenLayersAreNotDrawn) {
  Layer& hidden = *page_->AddLayer(u"Hidden");
  hidden.visible = false;
  auto shape = Add(Shape::Rectangle(Mm(0, 50), Mm(100, 0)), &hidden);
  shape->fill = {true, Color::Cmyk(0, 0, 0, 100)};
  const PngImage png = Render();
  EXPECT_EQ(png.At(200, 100), (Rgb8{255, 255, 255}));
}

TEST_F(PageRenderTest, CurvesGroupsEllipsesAndHoles) {
  // A square ring (outer square with an inner square hole, one curve) inside a group, beside a disc.
  Curve ring({SubPath::Polyline({Mm(10, 10), Mm(40, 10), Mm(40, 40), Mm(10, 40)}, true),
              SubPath::Polyline({Mm(20, 20), Mm(30, 20), Mm(30, 30), Mm(20, 30)}, true)});
  auto ringShape = Shape::FromCurve(ring);
  ringShape->outline.kind = kOutlineNone;
  ringShape->fill = {true, Color::Rgb(0, 128, 0)};
  Add(Shape::Group({ringShape}));
  auto disc = Add(Shape::Ellipse(Mm(70, 25), 10 * kMm, 10 * kMm, 0, 360));
  disc->outline.kind = kOutlineNone;
  disc->fill = {true, Color::Rgb(255, 0, 0)};
  const PngImage png = Render();
  EXPECT_EQ(png.At(60, 140), (Rgb8{0, 128, 0}));     // in the ring
  EXPECT_EQ(png.At(100, 100), (Rgb8{255, 255, 255}));  // in its hole
  EXPECT_EQ(png.At(280, 100), (Rgb8{255, 0, 0}));     // the disc's centre
  EXPECT_EQ(png.At(280, 50), (Rgb8{255, 255, 255}));   // above the disc
}

TEST_F(PageRenderTest, DashedOutlinesLeaveGaps) {
  auto dashed = Add(Shape::Line(Mm(10, 25.125), Mm(90, 25.125)));
  dashed->outline.width = 1 * kMm;  // 4 pixels; dashes of 4 widths, gaps of 4 widths: 16 px each
  dashed->outline.dashes = {{4, 4}};
  const PngImage png = Render();
  int dark = 0, light = 0;
  for (int x = 40; x < 360; ++x) (png.At(x, 99).r < 128 ? dark : light)++;
  EXPECT_NEAR(dark, 160, 8);
  EXPECT_NEAR(light, 160, 8);
}

TEST_F(PageRenderTest, TextIsDrawnUprightAtItsBaseline) {
  Add(Shape::Text(Mm(10, 20), u"HHHH", u"DejaVu Sans", 36));
  const PngImage png = Render();
  // Ink only above the baseline (row 120) and within the cap height (36 pt: about 9 mm).
  int above = 0, below = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 30; x < 200; ++x)
      if (png.At(x, y).r < 128) (y < 120 ? above : below)++;
  EXPECT_GT(above, 500);
  EXPECT_EQ(below, 0);
}

TEST_F(PageRenderTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  const fs::path missing = dir_ / "no-such-folder" / "page.png";
  try {
    WritePagePng(*page_, missing);
    FAIL() << "written";
  } catch (const PageRenderError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

}  // namespace
}  // namespace hostsim
