// The segmented layout on pages of other heights: several segments, remainders just above and
// below 30 mm, ten segments and more, and frames too short for any segment.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "marks/circle_marks.h"
#include "tests/marks/mark_page.h"

namespace {

struct LongPageCase {
  const char* name;
  double heightMm;
  double segmentMm;
  std::vector<double> rowsMm;  // the rows of marks above the bottom row, from the top
  std::size_t numbers;
};

void PrintTo(const LongPageCase& c, std::ostream* out) { *out << c.name; }

// The outline is one closed polygon: every corner is the end of exactly two lines.
void ExpectClosedOutline(const std::vector<hostsim::SubPath>& lines) {
  std::map<std::pair<long, long>, int> ends;
  auto key = [](hostsim::Point p) { return std::pair{std::lround(Mm(p.x) * 1000), std::lround(Mm(p.y) * 1000)}; };
  for (const auto& line : lines) {
    ++ends[key(line.Start())];
    ++ends[key(line.End())];
  }
  for (const auto& [corner, count] : ends)
    EXPECT_EQ(count, 2) << "corner (" << static_cast<double>(corner.first) / 1000 << ", "
                        << static_cast<double>(corner.second) / 1000 << ") mm";
}

class LongPage : public testing::TestWithParam<LongPageCase> {};

TEST_P(LongPage, PutsARowOfMarksAtTheTopOfEverySegment) {
  const LongPageCase& c = GetParam();
  MarkPage page(210, c.heightMm);
  page.plugin->PAGE_SEG_LEN = In(c.segmentMm);
  DrawSegmentedCircleMarks(*page.plugin);

  const std::size_t n = c.rowsMm.size();
  const auto& marks = page.Shapes(u"Mark Layer");
  ASSERT_EQ(marks.size(), 2 * n + 2);
  for (std::size_t k = 0; k < n; ++k) {
    ExpectNear({9, c.rowsMm[k]}, marks[2 * k]->BoundingBox().Center(), "left mark of row " + std::to_string(k));
    ExpectNear({201, c.rowsMm[k]}, marks[2 * k + 1]->BoundingBox().Center(), "right mark of row " + std::to_string(k));
  }
  ExpectNear({9, 9}, marks[2 * n]->BoundingBox().Center(), "bottom-left");
  ExpectNear({201, 9}, marks[2 * n + 1]->BoundingBox().Center(), "bottom-right");

  const auto lines = LinesInDrawingOrder(*page.Shapes(u"Assist Layer").at(0));
  EXPECT_EQ(lines.size(), 20 + 8 * (n - 1));
  ExpectClosedOutline(lines);

  const auto& numbers = page.Shapes(u"Extra Layer");
  ASSERT_EQ(numbers.size(), c.numbers);
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::string narrow = std::to_string(k + 1);
    const std::u16string digits(narrow.begin(), narrow.end());
    EXPECT_EQ(numbers[k]->text().text, digits);
    // 0.5 mm left of the marks per digit, 2.5 mm below the circle at the segment's top.
    const double x = 9 - 0.5 * static_cast<double>(digits.size());
    ExpectNear({x, c.rowsMm[k] - 2.5 - 2.5}, numbers[k]->text().anchor, "number " + std::to_string(k + 1));
  }
}

std::vector<double> Rows(double topMm, double stepMm, int count) {
  std::vector<double> rows;
  for (int k = 0; k < count; ++k) rows.push_back(topMm - k * stepMm);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Heights, LongPage,
    testing::Values(LongPageCase{"Remainder29_9JoinsTheLastSegment", 347.9, 100, Rows(338.9, 100, 3), 3},
                    LongPageCase{"Remainder30_1IsASegment", 348.1, 100, Rows(339.1, 100, 4), 4},
                    LongPageCase{"ExactMultiple", 218, 100, Rows(209, 100, 2), 2},
                    LongPageCase{"ElevenSegments", 1068, 100, Rows(1059, 100, 11), 11},
                    LongPageCase{"SegmentLongerThanTheFrame", 200, 250, Rows(191, 250, 1), 1},
                    LongPageCase{"FrameOf25mmHasNoSegment", 43, 100, Rows(34, 100, 1), 0},
                    LongPageCase{"NoSegmentLength", 297, 0, Rows(288, 0, 1), 1},
                    // 50 m of roll: 1,000 segments of 50 mm, the last one 70 mm long.
                    LongPageCase{"AThousandSegments", 9 + 1000 * 50 + 20 + 9, 50, Rows(50029, 50, 1000), 1000}),
    [](const testing::TestParamInfo<LongPageCase>& param) { return param.param.name; });

// More segments than the layout draws (a length of 1e-9 mm on A4, or 100,001 of 50 mm): the
// marks of the run before stay as they were, and nothing else is drawn.
TEST(TooManySegments, LeaveThePageAsItWas) {
  for (const double heightMm : {297.0, 9 + 100001 * 50.0 + 10 + 9}) {
    MarkPage page(210, heightMm);
    DrawCircleMarks(*page.plugin);
    const std::vector<std::shared_ptr<hostsim::Shape>> assist = page.Shapes(u"Assist Layer");
    const std::vector<std::shared_ptr<hostsim::Shape>> marks = page.Shapes(u"Mark Layer");
    const std::size_t layers = page.page().layers.size();
    const std::shared_ptr<hostsim::Layer> active = page.page().activeLayer;
    page.plugin->PAGE_SEG_LEN = In(heightMm == 297.0 ? 1e-9 : 50);
    DrawSegmentedCircleMarks(*page.plugin);
    EXPECT_EQ(page.Shapes(u"Assist Layer"), assist) << heightMm;
    EXPECT_EQ(page.Shapes(u"Mark Layer"), marks) << heightMm;
    EXPECT_TRUE(page.Shapes(u"Extra Layer").empty()) << heightMm;
    EXPECT_EQ(page.page().layers.size(), layers) << heightMm;
    EXPECT_EQ(page.page().activeLayer, active) << heightMm;
    EXPECT_FALSE(page.app->batchMode()) << heightMm;
  }
}

// A frame without segments is laid out as the four-point frame, its left edge drawn downwards.
TEST(ShortFrame, GetsTheFourPointOutlineWithoutNumbers) {
  const double h = 43;
  MarkPage segmented(210, h);
  segmented.plugin->PAGE_SEG_LEN = In(100);
  DrawSegmentedCircleMarks(*segmented.plugin);
  MarkPage plain(210, h);
  DrawCircleMarks(*plain.plugin);

  const auto lines = LinesInDrawingOrder(*segmented.Shapes(u"Assist Layer").at(0));
  const auto ring = LinesInDrawingOrder(*plain.Shapes(u"Assist Layer").at(0));
  ASSERT_EQ(lines.size(), 20u);
  ASSERT_EQ(ring.size(), 20u);
  auto inMm = [](hostsim::Point p) { return PointMm{Mm(p.x), Mm(p.y)}; };
  for (std::size_t i = 0; i < 20; ++i) {
    const bool reversed = i == 15;
    const std::string what = "line " + std::to_string(i + 1);
    ExpectNear(inMm(reversed ? ring[i].End() : ring[i].Start()), lines[i].Start(), what);
    ExpectNear(inMm(reversed ? ring[i].Start() : ring[i].End()), lines[i].End(), what);
  }
  ExpectNear({2.5, h - 12}, lines[15].Start(), "line 16 starts below the top-left bay");
  ExpectNear({2.5, 12}, lines[15].End(), "and ends above the bottom-left one");
  EXPECT_TRUE(segmented.Shapes(u"Extra Layer").empty());
  EXPECT_EQ(segmented.Shapes(u"Mark Layer").size(), 4u);
}

}  // namespace
