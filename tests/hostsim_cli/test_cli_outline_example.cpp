// The README's outline example end to end: contour mode on the vector stickers, trace mode on the
// picture stickers, then the plot file, counted and measured path by path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "cli_run.h"
#include "png_reader.h"

namespace {

constexpr double kPlotUnitsPerMm = 1016 / 25.4;
constexpr double kOffsetMm = 2;  // the script's OUTLINE_OFFSET

// A box in page millimetres: x across, y up.
struct BoxMm {
  double left, bottom, right, top;
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  double CentreX() const { return (left + right) / 2; }
  double CentreY() const { return (bottom + top) / 2; }
  BoxMm Grown(double d) const { return {left - d, bottom - d, right + d, top + d}; }
};

// Each pen-down run of the plot file as a box. The plotter's first axis runs down the page, its
// second across it; its origin is its own, so only sizes and distances are compared.
std::vector<BoxMm> PlotPaths(const std::string& text) {
  std::vector<BoxMm> paths;
  for (std::size_t at = text.find("PD"); at != std::string::npos; at = text.find("PD", at + 2)) {
    // The pen goes down where the pen-up before it left it.
    const std::size_t up = text.rfind("PU", at);
    std::stringstream run(text.substr(up + 2, text.find(';', up) - up - 2) + "," +
                          text.substr(at + 2, text.find(';', at) - at - 2));
    BoxMm box{1e9, 1e9, -1e9, -1e9};
    double first = 0, second = 0;
    char comma = 0;
    while (run >> first >> comma >> second) {
      const double x = second / kPlotUnitsPerMm, y = -first / kPlotUnitsPerMm;
      box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
      if (!(run >> comma)) break;
    }
    paths.push_back(box);
  }
  return paths;
}

// The non-white pixels of a sticker picture, placed as the document places it (its lower-left
// corner at x, y, width mm wide).
BoxMm ArtworkOf(const fs::path& png, double x, double y, double width) {
  const PngImage image(png);
  EXPECT_TRUE(image.ok()) << png;
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int row = 0; row < image.height(); ++row)
    for (int column = 0; column < image.width(); ++column) {
      const Rgb8 c = image.At(column, row);
      if (std::min({c.r, c.g, c.b}) >= 240) continue;
      left = std::min(left, column), right = std::max(right, column);
      top = std::min(top, row), bottom = std::max(bottom, row);
    }
  const double mmPerPixel = width / image.width(), pageTop = y + image.height() * mmPerPixel;
  return {x + left * mmPerPixel, pageTop - (bottom + 1) * mmPerPixel, x + (right + 1) * mmPerPixel,
          pageTop - top * mmPerPixel};
}

// The star's outline: each corner moved out along its bisector to where the two edges, each
// pushed out by d, meet (mitred joins); the corners are counter-clockwise.
BoxMm MitredBox(const std::vector<std::pair<double, double>>& corners, double d) {
  BoxMm box{1e9, 1e9, -1e9, -1e9};
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [px, py] = corners[(i + n - 1) % n];
    const auto [cx, cy] = corners[i];
    const auto [nx, ny] = corners[(i + 1) % n];
    auto outward = [](double ax, double ay, double bx, double by) {
      const double length = std::hypot(bx - ax, by - ay);
      return std::pair{(by - ay) / length, -(bx - ax) / length};
    };
    const auto [n1x, n1y] = outward(px, py, cx, cy);
    const auto [n2x, n2y] = outward(cx, cy, nx, ny);
    const double scale = d / (1 + n1x * n2x + n1y * n2y);
    const double x = cx + (n1x + n2x) * scale, y = cy + (n1y + n2y) * scale;
    box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
  }
  return box;
}

class OutlineExampleTest : public CliTest {};

TEST_F(OutlineExampleTest, TheReadmesOutlineExampleCutsOneOutlinePerSticker) {
  const ProgramRun run =
      Start("bash", {(SourceDir() / "examples" / "run-outline-stickers.sh").string(), BuildDir().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path out = BuildDir() / "sample-out" / "outline";
  const std::vector<BoxMm> paths =
      PlotPaths(ReadFile(out / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan" / "outline-stickers.plt"));

  // The document's stickers, in selection order (vector stickers first, then the pictures), and
  // their outlines 2 mm out. Outlines of vector shapes are exact to the host's flattening; traced
  // ones follow the work raster (600 dpi, blurred), so they may stray by a few tenths of a mm.
  const fs::path examples = SourceDir() / "examples";
  struct Expected {
    const char* name;
    BoxMm outline;
    double tolerance;
  };
  const std::vector<Expected> stickers = {
      {"rounded rectangle", BoxMm{30, 190, 90, 230}.Grown(kOffsetMm), 0.05},
      {"round label", BoxMm{120, 185, 170, 235}.Grown(kOffsetMm), 0.05},
      {"star",
       MitredBox({{60, 170}, {53, 152}, {34, 151}, {49, 139}, {43, 120}, {60, 131}, {77, 120}, {71, 139}, {86, 151},
                  {67, 152}},
                 kOffsetMm),
       0.05},
      {"cat picture", ArtworkOf(examples / "cat-sticker.png", 115, 120, 60).Grown(kOffsetMm), 0.5},
      {"arrow picture", ArtworkOf(examples / "arrow-sticker.png", 30, 60, 60).Grown(kOffsetMm), 0.5},
  };
  ASSERT_EQ(paths.size(), stickers.size()) << "one cut path per selected sticker";
  const BoxMm& reference = paths.front();
  for (std::size_t i = 0; i < stickers.size(); ++i) {
    SCOPED_TRACE(stickers[i].name);
    const BoxMm& want = stickers[i].outline;
    const BoxMm& got = paths[i];
    const double tolerance = stickers[i].tolerance;
    EXPECT_NEAR(got.Width(), want.Width(), tolerance);
    EXPECT_NEAR(got.Height(), want.Height(), tolerance);
    // Placed as on the page: the distance from the first outline's centre.
    EXPECT_NEAR(got.CentreX() - reference.CentreX(), want.CentreX() - stickers[0].outline.CentreX(), tolerance);
    EXPECT_NEAR(got.CentreY() - reference.CentreY(), want.CentreY() - stickers[0].outline.CentreY(), tolerance);
  }
  // hp2xx read the plot file and drew it.
  EXPECT_TRUE(PngImage(out / "plot.png").ok());
  EXPECT_GT(PngImage(out / "plot.png").width(), 0);
}

}  // namespace
