// The raster filters that clean a picture before tracing, on small rasters whose results can be
// worked out by hand and on random ones against references of the formulas of the test's own.
#include "marks/raster_filters.h"

#include "marks/outline_trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using Raster = std::vector<std::uint8_t>;

struct Grid {
  std::int32_t width;
  std::int32_t height;
  Raster pixels;

  Grid(std::int32_t w, std::int32_t h, std::uint8_t fill)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
  std::uint8_t& at(std::int32_t x, std::int32_t y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  std::uint8_t* data() { return pixels.data(); }
};

Grid RandomGrid(std::int32_t w, std::int32_t h, unsigned seed) {
  Grid g(w, h, 0);
  std::mt19937 random(seed);
  for (auto& p : g.pixels) p = static_cast<std::uint8_t>(random() & 0xff);
  return g;
}

struct KernelFree {
  void operator()(double* k) const { std::free(k); }
};
using Kernel = std::unique_ptr<double, KernelFree>;

Grid Blurred(Grid source) {
  Kernel kernel(MakeGaussianKernel());
  Grid out(source.width, source.height, 0);
  BlurBitmap(source.data(), out.data(), source.width, source.height, kernel.get());
  return out;
}

TEST(ConvertRgbToGrey, WeightsAddUpToOneAndTruncate) {
  struct Case {
    std::uint8_t r, g, b, grey;
  };
  // (R 19595 + G 38469 + B 7472) >> 16, worked out by hand.
  const Case cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},         {255, 0, 0, 76},   {0, 255, 0, 149},
                        {0, 0, 255, 29},      {100, 150, 200, 140}, {254, 254, 254, 254}};
  std::vector<std::uint8_t> rgb;
  for (const Case& c : cases) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  Raster grey(std::size(cases), 7);
  ConvertRgbToGrey(rgb.data(), grey.data(), grey.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(grey[i], cases[i].grey) << "case " << i;
}

TEST(MakeGaussianKernel, SymmetricNormalisedSigmaOne) {
  Kernel kernel(MakeGaussianKernel());
  ASSERT_NE(kernel, nullptr);
  const double* k = kernel.get();
  double sum = 0;
  for (int i = 0; i < kGaussianKernelSize; ++i) sum += k[i];
  EXPECT_NEAR(sum, 1.0, 1e-12);
  EXPECT_NEAR(k[7 * 15 + 7], 0.159155, 1e-6);
  for (int i : {6 * 15 + 7, 8 * 15 + 7, 7 * 15 + 6, 7 * 15 + 8}) EXPECT_NEAR(k[i], 0.096532, 1e-6);
  for (int i : {0, 14, 14 * 15, 14 * 15 + 14}) EXPECT_NEAR(k[i], 8.3443e-23, 1e-26);
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 15; ++c) {
      EXPECT_EQ(k[r * 15 + c], k[c * 15 + r]);
      EXPECT_EQ(k[r * 15 + c], k[(14 - r) * 15 + c]);
      EXPECT_EQ(k[r * 15 + c], k[r * 15 + 14 - c]);
    }
}

TEST(BlurBitmap, RastersUnderFifteenPixelsPassUnchanged) {
  for (auto [w, h] : {std::pair{14, 40}, std::pair{40, 14}, std::pair{14, 14}, std::pair{1, 1}}) {
    const Grid source = RandomGrid(w, h, static_cast<unsigned>(w * 100 + h));
    EXPECT_EQ(Blurred(source).pixels, source.pixels) << w << " x " << h;
  }
}

TEST(BlurBitmap, FifteenByFifteenBlursOnlyItsCentre) {
  // 200 everywhere but a black centre: the centre becomes 200 (1 - 0.159155) = 168.17, truncated;
  // its neighbours would change too if they were blurred.
  Grid source(15, 15, 200);
  source.at(7, 7) = 0;
  Grid expected = source;
  expected.at(7, 7) = 168;
  EXPECT_EQ(Blurred(source).pixels, expected.pixels);
}

TEST(BlurBitmap, UniformWhiteLosesOneInsideTheBorder) {
  // The 225 weights add up to a hair under 1, so 255 truncates to 254 wherever the window fits.
  const Grid out = Blurred(Grid(30, 22, 255));
  for (std::int32_t y = 0; y < 22; ++y)
    for (std::int32_t x = 0; x < 30; ++x) {
      const bool inside = x >= 7 && x <= 22 && y >= 7 && y <= 14;
      EXPECT_EQ(out.pixels[static_cast<std::size_t>(y * 30 + x)], inside ? 254 : 255) << x << ", " << y;
    }
}

TEST(BlurBitmap, ImpulseSpreadsAsTheKernel) {
  Grid source(29, 29, 0);
  source.at(14, 14) = 255;
  Grid out = Blurred(source);
  EXPECT_EQ(out.at(14, 14), 40);  // 255 x 0.159155
  for (auto [x, y] : {std::pair{13, 14}, std::pair{15, 14}, std::pair{14, 13}, std::pair{14, 15}})
    EXPECT_EQ(out.at(x, y), 24);  // 255 x 0.096532
  EXPECT_EQ(out.at(15, 15), 14);  // 255 x exp(-1) / 6.283185 = 14.93
  EXPECT_EQ(out.at(16, 14), 5);   // 255 x exp(-2) / 6.283185 = 5.49
  EXPECT_EQ(out.at(20, 14), 0);
}

// The blur as the formula reads: for each pixel 7 or more from every edge, the 225 products of its
// window with the kernel summed from 0, rows top to bottom, each left to right.
Grid ReferenceBlur(Grid source, const double* kernel) {
  Grid out = source;
  if (source.width < 15 || source.height < 15) return out;
  for (std::int32_t y = 7; y + 7 < source.height; ++y)
    for (std::int32_t x = 7; x + 7 < source.width; ++x) {
      double sum = 0;
      for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) sum += static_cast<double>(source.at(x + c - 7, y + r - 7)) * kernel[r * 15 + c];
      out.at(x, y) = static_cast<std::uint8_t>(static_cast<int>(sum));
    }
  return out;
}

// Heavier to the lower right than to the upper left: a window taken mirrored or transposed sums
// to another value. Its weights add up to less than 1.
std::vector<double> SkewedKernel() {
  std::vector<double> kernel(kGaussianKernelSize);
  double sum = 0;
  for (int r = 0; r < 15; ++r)
    for (int c = 0; c < 15; ++c) {
      const double w = std::exp(-((r - 7) * (r - 7) + (c - 7) * (c - 7)) / 8.0) * (1 + r / 5.0) * (1 + c / 10.0);
      kernel[static_cast<std::size_t>(r * 15 + c)] = w;
      sum += w;
    }
  for (double& w : kernel) w /= sum * 1.001;
  return kernel;
}

TEST(BlurBitmap, MatchesTheFormulaByteForByte) {
  // Odd sizes around the kernel's 15 and across several strips of columns (ten strips, shared among
  // threads, in the widest), on random pixels; with the Gaussian kernel and with one whose mirror
  // images differ.
  const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1},   {7, 3},    {13, 15},  {15, 13},  {15, 15},
                                                         {17, 19}, {15, 29},  {29, 15},  {31, 31},  {33, 45},
                                                         {157, 21}, {271, 17}, {293, 37}, {17, 301},
                                                         {1301, 23}};
  Kernel gaussian(MakeGaussianKernel());
  const std::vector<double> skewed = SkewedKernel();
  for (const double* kernel : {static_cast<const double*>(gaussian.get()), skewed.data()})
    for (auto [w, h] : sizes) {
      const Grid source = RandomGrid(w, h, static_cast<unsigned>(w * 1000 + h));
      Grid out(w, h, 0);
      BlurBitmap(source.pixels.data(), out.data(), w, h, kernel);
      EXPECT_EQ(out.pixels, ReferenceBlur(source, kernel).pixels)
          << w << " x " << h << (kernel == skewed.data() ? ", skewed kernel" : ", Gaussian kernel");
    }
}

TEST(BlurBitmap, SumsInTheFormulasOrder) {
  // On a uniform raster every Gaussian sum lies a hair below the value, and how far below depends
  // on the order of the additions: summing rows first, pairing mirrored columns or starting at the
  // centre truncates many of the 256 values one lower or higher than the formula's order does.
  Kernel kernel(MakeGaussianKernel());
  for (int value = 0; value < 256; ++value) {
    const Grid source(37, 17, static_cast<std::uint8_t>(value));
    Grid out(37, 17, 0);
    BlurBitmap(source.pixels.data(), out.data(), 37, 17, kernel.get());
    ASSERT_EQ(out.pixels, ReferenceBlur(source, kernel.get()).pixels) << "value " << value;
  }
}

Grid Thresholded(Grid source, std::uint8_t threshold) {
  Grid out(source.width, source.height, 77);
  EXPECT_EQ(ThresholdBitmap(source.data(), out.data(), source.width, source.height, threshold), 0);
  return out;
}

// Sizes below, at and around the 5 x 5 window, wide and tall.
constexpr std::pair<std::int32_t, std::int32_t> kWindowSizes[] = {{1, 1}, {2, 3}, {4, 4},  {5, 5},
                                                                 {6, 1}, {1, 7}, {9, 7}, {23, 11}, {3, 40}, {61, 5}};

// Calls visit(pixel) for each pixel of the element's window around (x, y) that lies on the raster.
template <typename Visit>
void ForEachWindowPixel(const Grid& g, std::int32_t x, std::int32_t y, const std::vector<std::uint8_t>& cells, int side,
                        Visit visit) {
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      const std::int32_t sx = x + c - side / 2, sy = y + r - side / 2;
      if (cells[static_cast<std::size_t>(r * side + c)] && sx >= 0 && sy >= 0 && sx < g.width && sy < g.height)
        visit(g.pixels[static_cast<std::size_t>(sy * g.width + sx)]);
    }
}

const std::vector<std::uint8_t> kFullSquare5(25, 1);

// 255 where the pixel is above its 5 x 5 mean less the threshold, all unsigned 32-bit.
Grid ReferenceThreshold(Grid source, std::uint8_t threshold) {
  Grid out(source.width, source.height, 0);
  for (std::int32_t y = 0; y < source.height; ++y)
    for (std::int32_t x = 0; x < source.width; ++x) {
      std::uint32_t sum = 0, count = 0;
      ForEachWindowPixel(source, x, y, kFullSquare5, 5, [&](std::uint8_t p) { sum += p, ++count; });
      out.at(x, y) = sum / count - std::uint32_t{threshold} < source.at(x, y) ? 255 : 0;
    }
  return out;
}

// Dilation: 255 where the element's window holds a 255, else 0. Erosion: 0 where it holds a 0,
// else 255.
Grid ReferenceMorphology(const Grid& source, const std::vector<std::uint8_t>& cells, int side, bool dilate) {
  Grid out(source.width, source.height, 0);
  const std::uint8_t match = dilate ? 255 : 0;
  for (std::int32_t y = 0; y < source.height; ++y)
    for (std::int32_t x = 0; x < source.width; ++x) {
      bool found = false;
      ForEachWindowPixel(source, x, y, cells, side, [&](std::uint8_t p) { found = found || p == match; });
      out.at(x, y) = found ? match : static_cast<std::uint8_t>(255 - match);
    }
  return out;
}

TEST(ThresholdBitmap, MatchesTheFormulaOnRandomRasters) {
  for (auto [w, h] : kWindowSizes)
    for (int threshold : {0, 9, 100, 240, 255}) {
      const Grid source = RandomGrid(w, h, static_cast<unsigned>(w * 100 + h + threshold));
      EXPECT_EQ(Thresholded(source, static_cast<std::uint8_t>(threshold)).pixels,
                ReferenceThreshold(source, static_cast<std::uint8_t>(threshold)).pixels)
          << w << " x " << h << ", threshold " << threshold;
    }
}

TEST(ThresholdBitmap, UniformRasters) {
  EXPECT_EQ(Thresholded(Grid(9, 7, 255), 240).pixels, Grid(9, 7, 255).pixels);
  // The mean 200 is below 240: the unsigned difference wraps and every pixel becomes 0 (a signed
  // comparison would give 255).
  EXPECT_EQ(Thresholded(Grid(9, 7, 200), 240).pixels, Grid(9, 7, 0).pixels);
}

TEST(ThresholdBitmap, PixelAgainstItsLocalMean) {
  struct Case {
    std::uint8_t pixel;
    std::uint8_t threshold;
    std::uint8_t expected;
  };
  // The centre of a 5 x 5 raster sees all 25 pixels; the others are set so the mean is 245. A pixel
  // exactly at the mean less the threshold is not above it.
  const Case cases[] = {{250, 240, 255}, {250, 100, 255}, {100, 100, 0}, {145, 100, 0}, {146, 100, 255}, {5, 240, 0}, {6, 240, 255}};
  for (const Case& c : cases) {
    Grid g(5, 5, 0);
    const int rest = 245 * 25 - c.pixel;  // shared by the 24 others, the remainder one each
    int i = 0;
    for (std::int32_t y = 0; y < 5; ++y)
      for (std::int32_t x = 0; x < 5; ++x)
        if (x != 2 || y != 2) g.at(x, y) = static_cast<std::uint8_t>(rest / 24 + (i++ < rest % 24 ? 1 : 0));
    g.at(2, 2) = c.pixel;
    EXPECT_EQ(Thresholded(g, c.threshold).at(2, 2), c.expected) << int(c.pixel) << " / " << int(c.threshold);
  }
}

TEST(ThresholdBitmap, WindowIsCutToTheRaster) {
  struct Case {
    std::int32_t x, y;
    std::uint8_t count;
  };
  const Case cases[] = {{0, 0, 9}, {1, 0, 12}, {1, 1, 16}, {0, 5, 15}, {5, 5, 25}};
  for (const Case& c : cases) {
    // One 255 pixel among zeros: its mean is 255 / count, and a pixel becomes 255 exactly when that
    // mean reaches the threshold.
    Grid g(11, 11, 0);
    g.at(c.x, c.y) = 255;
    const auto mean = static_cast<std::uint8_t>(255 / c.count);
    EXPECT_EQ(Thresholded(g, mean).at(c.x, c.y), 255) << c.x << ", " << c.y;
    EXPECT_EQ(Thresholded(g, static_cast<std::uint8_t>(mean + 1)).at(c.x, c.y), 0) << c.x << ", " << c.y;
  }
}

TEST(Morphology, MatchesTheFormulaOnRandomRasters) {
  struct Element {
    const char* name;
    std::vector<std::uint8_t> cells;
    int side;
  };
  const Element elements[] = {{"5 x 5 square", kFullSquare5, 5},
                              {"3 x 3 square", std::vector<std::uint8_t>(9, 1), 3},
                              {"3 x 3 plus", {0, 1, 0, 1, 1, 1, 0, 1, 0}, 3},
                              {"7 x 7 square", std::vector<std::uint8_t>(49, 1), 7}};
  for (const Element& element : elements)
    for (auto [w, h] : kWindowSizes) {
      // Mostly 7, which counts for neither, with some 0 and 255.
      Grid source = RandomGrid(w, h, static_cast<unsigned>(w * 31 + h));
      for (auto& p : source.pixels) p = p < 20 ? 0 : p > 235 ? 255 : 7;
      const Grid dilatedExpected = ReferenceMorphology(source, element.cells, element.side, true);
      const Grid erodedExpected = ReferenceMorphology(source, element.cells, element.side, false);
      Grid dilated(w, h, 1), eroded(w, h, 1);
      DilateWithElement(source.data(), dilated.data(), w, h, element.cells.data(), element.side);
      ErodeWithElement(source.data(), eroded.data(), w, h, element.cells.data(), element.side);
      EXPECT_EQ(dilated.pixels, dilatedExpected.pixels) << element.name << ", " << w << " x " << h;
      EXPECT_EQ(eroded.pixels, erodedExpected.pixels) << element.name << ", " << w << " x " << h;
      if (element.side == 5) {
        EXPECT_EQ(DilateBitmap(source.data(), dilated.data(), w, h), 0);
        EXPECT_EQ(ErodeBitmap(source.data(), eroded.data(), w, h), 0);
        EXPECT_EQ(dilated.pixels, dilatedExpected.pixels) << "DilateBitmap, " << w << " x " << h;
        EXPECT_EQ(eroded.pixels, erodedExpected.pixels) << "ErodeBitmap, " << w << " x " << h;
      }
    }
}

TEST(Morphology, ReachesTwoColumnsAndTwoRows) {
  Grid white(11, 9, 0), black(11, 9, 255);
  white.at(5, 4) = 255;
  black.at(5, 4) = 0;
  Grid dilated(11, 9, 1), eroded(11, 9, 1);
  EXPECT_EQ(DilateBitmap(white.data(), dilated.data(), 11, 9), 0);
  EXPECT_EQ(ErodeBitmap(black.data(), eroded.data(), 11, 9), 0);
  for (std::int32_t y = 0; y < 9; ++y)
    for (std::int32_t x = 0; x < 11; ++x) {
      const bool near = std::abs(x - 5) <= 2 && std::abs(y - 4) <= 2;
      EXPECT_EQ(dilated.at(x, y), near ? 255 : 0) << x << ", " << y;
      EXPECT_EQ(eroded.at(x, y), near ? 0 : 255) << x << ", " << y;
    }
}

TEST(Morphology, OnlyExactValuesCount) {
  // 7 is neither 255 for the dilation nor 0 for the erosion; a corner pixel reaches inwards.
  Grid grey(6, 6, 7);
  grey.at(0, 0) = 255;
  Grid dilated(6, 6, 1), eroded(6, 6, 1);
  DilateBitmap(grey.data(), dilated.data(), 6, 6);
  grey.at(0, 0) = 0;
  ErodeBitmap(grey.data(), eroded.data(), 6, 6);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 6; ++x) {
      const bool near = x <= 2 && y <= 2;
      EXPECT_EQ(dilated.at(x, y), near ? 255 : 0) << x << ", " << y;
      EXPECT_EQ(eroded.at(x, y), near ? 0 : 255) << x << ", " << y;
    }
}

TEST(Morphology, ClosingFillsGapsNarrowerThanTheElement) {
  // A dark line four pixels wide across white survives dilation then erosion only where it is
  // wider than the 5 x 5 element: here it vanishes; a six-pixel one stays.
  for (auto [gap, survives] : {std::pair{4, false}, std::pair{6, true}}) {
    Grid g(20, 12, 255);
    for (std::int32_t y = 0; y < 12; ++y)
      for (std::int32_t x = 7; x < 7 + gap; ++x) g.at(x, y) = 0;
    Grid dilated(20, 12, 0), closed(20, 12, 0);
    DilateBitmap(g.data(), dilated.data(), 20, 12);
    ErodeBitmap(dilated.data(), closed.data(), 20, 12);
    EXPECT_EQ(closed.at(8, 6) == 0, survives) << "gap " << gap;
  }
}

// The first edition's clean-up: blur, threshold, then dilation followed by erosion, in place. On
// a dark bar with a slit and a thin line beside it, each step leaves its trace: without the
// erosion the bar would come out two pixels narrower on every side.
TEST(BlurAndClosingChain, BlursThresholdsDilatesThenErodesInPlace) {
  const std::int32_t w = 71, h = 45;
  Grid grey(w, h, 255);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) {
      const bool bar = x >= 10 && x < 45 && y >= 8 && y < 37 && !(y >= 21 && y < 24 && x >= 15 && x < 40);
      const bool line = x >= 55 && x < 58;
      if (bar) grey.at(x, y) = 61;  // (30, 60, 150) in grey
      if (line) grey.at(x, y) = 20;
    }
  Kernel kernel(MakeGaussianKernel());
  const Grid thresholded = ReferenceThreshold(ReferenceBlur(grey, kernel.get()), 240);
  const Grid dilated = ReferenceMorphology(thresholded, kFullSquare5, 5, true);
  const Grid expected = ReferenceMorphology(dilated, kFullSquare5, 5, false);
  ASSERT_NE(expected.pixels, dilated.pixels);

  Grid cleaned = grey;
  ASSERT_TRUE(BlurAndClosingChain(cleaned.data(), w, h, 240));
  EXPECT_EQ(cleaned.pixels, expected.pixels);
}

}  // namespace
