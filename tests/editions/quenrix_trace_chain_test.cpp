// Quenrix's raster clean-up on rasters small enough to work out by hand: the 3 x 3 dilation and
// erosion alone, the closing they make together, and the whole chain on grey pixels. Every raster
// is a vector of exactly its size, so that a read outside it shows under the address sanitizer.
#include "editions/quenrix/trace_raster_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A raster drawn as text, one string per row: '#' dark (0), '.' light (255), 'g' 128.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  Bytes pixels;
};

Picture Draw(const std::vector<std::string>& rows) {
  Picture p{static_cast<std::int32_t>(rows.front().size()), static_cast<std::int32_t>(rows.size()), {}};
  for (const std::string& row : rows)
    for (char c : row) p.pixels.push_back(c == '#' ? 0 : c == 'g' ? 128 : 255);
  return p;
}

std::vector<std::string> Text(const Bytes& pixels, std::int32_t width) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % static_cast<std::size_t>(width) == 0) rows.emplace_back();
    rows.back() += pixels[i] == 0 ? '#' : pixels[i] == 255 ? '.' : '?';
  }
  return rows;
}

std::vector<std::string> Closed(const std::vector<std::string>& rows) {
  const Picture p = Draw(rows);
  Bytes dilated(p.pixels.size(), 7), eroded(p.pixels.size(), 7);
  EXPECT_EQ(DilateBitmap3x3(p.pixels.data(), dilated.data(), p.width, p.height), 0);
  EXPECT_EQ(ErodeBitmap3x3(dilated.data(), eroded.data(), p.width, p.height), 0);
  return Text(eroded, p.width);
}

// The whole chain, in place.
std::vector<std::string> Chain(const std::vector<std::string>& rows, std::uint8_t threshold) {
  Picture p = Draw(rows);
  EXPECT_TRUE(ThresholdAndClosingChain(p.pixels.data(), p.width, p.height, threshold));
  return Text(p.pixels, p.width);
}

struct ClosingCase {
  const char* what;
  std::vector<std::string> thresholded;
  std::vector<std::string> written;
};

// Dark lines across light ground, away from the edges: under three pixels wide they close, from
// three on they keep their width.
const ClosingCase kClosingCases[] = {
    {"one and two pixels wide",
     {"...#...##...", "...#...##...", "...#...##...", "...#...##...", "...#...##..."},
     {"............", "............", "............", "............", "............"}},
    {"three and four pixels wide",
     {"..###...####..", "..###...####..", "..###...####..", "..###...####..", "..###...####.."},
     {"..###...####..", "..###...####..", "..###...####..", "..###...####..", "..###...####.."}},
    {"a two-pixel band along the left edge stays two pixels wide",
     {"##......", "##......", "##......", "##......", "##......"},
     {"##......", "##......", "##......", "##......", "##......"}},
    {"a dark corner pixel with light neighbours becomes light",
     {"#.....", "......", "......", ".....#"},
     {"......", "......", "......", "......"}},
    {"a light gap of one pixel between dark areas stays light",
     {"###.###", "###.###", "###.###", "###.###"},
     {"###.###", "###.###", "###.###", "###.###"}},
    {"light everywhere", {"....", "....", "...."}, {"....", "....", "...."}},
    {"dark everywhere", {"####", "####", "####"}, {"####", "####", "####"}},
    {"a horizontal two-pixel line closes, a three-pixel one stays",
     {"......", "######", "######", "......", "......", "######", "######", "######", "......"},
     {"......", "......", "......", "......", "......", "######", "######", "######", "......"}},
};

TEST(QuenrixClosing, WorkedCases) {
  for (const ClosingCase& c : kClosingCases) EXPECT_EQ(Closed(c.thresholded), c.written) << c.what;
}

TEST(QuenrixClosing, EachOperationAloneCountsOnlyExactValues) {
  struct Case {
    const char* what;
    std::vector<std::string> source;
    bool dilate;
    std::vector<std::string> result;
  };
  const Case cases[] = {
      // The 128 pixel counts as unset for the dilation, as set for the erosion.
      {"dilation: 128 beside 255 becomes 255", {"###", "#g.", "###"}, true, {"#..", "#..", "#.."}},
      {"dilation: 128 beside 0 only becomes 0", {"#####", "#####", "##g##", "#####"}, true,
       {"#####", "#####", "#####", "#####"}},
      {"erosion: 128 with no 0 in reach becomes 255", {".....", ".g...", ".....", "....#"}, false,
       {".....", ".....", "...##", "...##"}},
      // The window reaches one pixel each way, not two.
      {"dilation reaches one pixel", {"#####", "#####", "##.##", "#####", "#####"}, true,
       {"#####", "#...#", "#...#", "#...#", "#####"}},
      {"erosion reaches one pixel", {".....", ".....", "..#..", ".....", "....."}, false,
       {".....", ".###.", ".###.", ".###.", "....."}},
  };
  for (const Case& c : cases) {
    const Picture p = Draw(c.source);
    Bytes out(p.pixels.size(), 7);
    const int result = c.dilate ? DilateBitmap3x3(p.pixels.data(), out.data(), p.width, p.height)
                                : ErodeBitmap3x3(p.pixels.data(), out.data(), p.width, p.height);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(Text(out, p.width), c.result) << c.what;
  }
}

// Columns of a 12 x 5 raster whose dark columns are 2-3 and 6-8: each pixel's 5 x 5 mean is
// 255 x (light columns in reach) / (columns in reach), truncated; rows cancel out.
TEST(QuenrixTraceChain, ThresholdThenClosingWithoutSmoothing) {
  const std::vector<std::string> bars(5, "..##..###...");
  // Threshold 100: every light mean is at least 102 and no dark pixel is above mean - 100, so the
  // threshold keeps the bars; the closing then takes the two-pixel one away, the three-pixel one
  // stays (a smoothing step or a 5 x 5 closing would have taken both).
  EXPECT_EQ(Chain(bars, 100), std::vector<std::string>(5, "......###..."));
  // Threshold 240: only column 11 (mean 255) has a mean of at least 240; the closing keeps it
  // alone light.
  EXPECT_EQ(Chain(bars, 240), std::vector<std::string>(5, "###########."));
}

// Rasters under the threshold's 5 x 5 window in a direction: every window is cut to the raster,
// the mean taken over the pixels it holds.
TEST(QuenrixTraceChain, RastersUnderFourPixelsUseTheWindowCutToTheRaster) {
  struct Case {
    const char* what;
    std::vector<std::string> picture;
    std::uint8_t threshold;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"one light pixel", {"."}, 100, {"."}},
      {"one dark pixel", {"#"}, 100, {"#"}},
      // Mean 1275 / 6 = 212: the dark pixel stays dark, the closing lights it.
      {"3 x 2, one dark", {"#..", "..."}, 100, {"...", "..."}},
      // Mean 255 / 9 = 28 everywhere, under the threshold: all dark.
      {"3 x 3, one light", {"...", "###", "###"}, 100, {"###", "###", "###"}},
      // Mean 510 / 3 = 170 in every window of the column.
      {"1 x 3, dark middle", {".", "#", "."}, 100, {".", ".", "."}},
      {"3 x 1, dark end", {"..#"}, 100, {"..."}},
      {"2 x 2 dark", {"##", "##"}, 100, {"##", "##"}},
      // Wide and flat: the threshold's windows are cut top and bottom, the closing keeps the
      // three-pixel bar.
      {"9 x 2 with a three-pixel bar", {"...###...", "...###..."}, 100, {"...###...", "...###..."}},
  };
  for (const Case& c : cases) EXPECT_EQ(Chain(c.picture, c.threshold), c.written) << c.what;
}

}  // namespace
