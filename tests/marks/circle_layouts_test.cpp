// The three circle layouts on an A4 page with the default settings: every shape on the Assist,
// Mark and Extra layers, their styles and the layers' flags.
#include <gtest/gtest.h>

#include <set>

#include "marks/circle_marks.h"
#include "tests/marks/mark_page.h"

namespace {

using hostsim::Shape;
using hostsim::ShapeKind;

// The outline of the four-point layout, vertex to vertex round the page (mm).
const std::vector<LineMm> kFourPointOutline{
    {{2.5, 294.5}, {207.5, 294.5}}, {{207.5, 294.5}, {207.5, 291}}, {{207.5, 291}, {198, 291}},
    {{198, 291}, {198, 285}},       {{198, 285}, {207.5, 285}},     {{207.5, 285}, {207.5, 12}},
    {{207.5, 12}, {198, 12}},       {{198, 12}, {198, 6}},          {{198, 6}, {207.5, 6}},
    {{207.5, 6}, {207.5, 2.5}},     {{207.5, 2.5}, {2.5, 2.5}},     {{2.5, 2.5}, {2.5, 6}},
    {{2.5, 6}, {12, 6}},            {{12, 6}, {12, 12}},            {{12, 12}, {2.5, 12}},
    {{2.5, 12}, {2.5, 285}},        {{2.5, 285}, {12, 285}},        {{12, 285}, {12, 291}},
    {{12, 291}, {2.5, 291}},        {{2.5, 291}, {2.5, 294.5}},
};

const std::vector<LineMm> kTwoPointOutline{
    {{207.5, 297}, {207.5, 291}}, {{207.5, 291}, {198, 291}}, {{198, 291}, {198, 285}},
    {{198, 285}, {207.5, 285}},   {{207.5, 285}, {207.5, 0}}, {{2.5, 0}, {2.5, 285}},
    {{2.5, 285}, {12, 285}},      {{12, 285}, {12, 291}},     {{12, 291}, {2.5, 291}},
    {{2.5, 291}, {2.5, 297}},
};

// Segmented, PAGE_SEG_LEN 100 mm: rows at 288, 188 and 88 mm, bottom row at 9 mm.
std::vector<LineMm> SegmentedOutlineA4() {
  // The Segmented outline starts with the top edge and the top-right bay: 9.5 mm deep (207.5 to
  // 198) and 6 mm high (291 to 285), centred on the row at 288.
  std::vector<LineMm> lines{{{2.5, 294.5}, {207.5, 294.5}}, {{207.5, 294.5}, {207.5, 291}},
                            {{207.5, 291}, {198, 291}},     {{198, 291}, {198, 285}},
                            {{198, 285}, {207.5, 285}}};
  // Each middle row adds a right-hand run down from 3 mm below the previous bay (y + 97) to 3 mm
  // above this row, then its bay. For y = 188 that is 285 to 191 and a bay from 191 to 185; for y
  // = 88 it is 185 to 91 and a bay from 91 to 85.
  for (double y : {188.0, 88.0}) {
    const double above = y + 100 - 3;
    lines.push_back({{207.5, above}, {207.5, y + 3}});
    lines.push_back({{207.5, y + 3}, {198, y + 3}});
    lines.push_back({{198, y + 3}, {198, y - 3}});
    lines.push_back({{198, y - 3}, {207.5, y - 3}});
  }
  // From the last middle bay at 85 down to the bottom-right bay round 9 mm, then across the bottom
  // edge at 2.5 mm and into the bottom-left bay.
  const std::vector<LineMm> bottom{
      {{207.5, 85}, {207.5, 12}}, {{207.5, 12}, {198, 12}}, {{198, 12}, {198, 6}}, {{198, 6}, {207.5, 6}},
      {{207.5, 6}, {207.5, 2.5}}, {{207.5, 2.5}, {2.5, 2.5}}, {{2.5, 2.5}, {2.5, 6}}, {{2.5, 6}, {12, 6}},
      {{12, 6}, {12, 12}},        {{12, 12}, {2.5, 12}}};
  lines.insert(lines.end(), bottom.begin(), bottom.end());
  // The left-hand runs and bays mirror the right ones at x 2.5 and 12. They are pushed top-down,
  // row by row, so they do not continue from the bottom-left bay's end at (2.5, 12).
  for (double y : {188.0, 88.0}) {
    const double above = y + 100 - 3;
    lines.push_back({{2.5, above}, {2.5, y + 3}});
    lines.push_back({{2.5, y + 3}, {12, y + 3}});
    lines.push_back({{12, y + 3}, {12, y - 3}});
    lines.push_back({{12, y - 3}, {2.5, y - 3}});
  }
  // The left run from 85 down to 12 comes first, then the top-left bay and the closing run up to
  // 294.5. This gives 5 + 8 + 10 + 8 + 5 = 36 segments in all.
  const std::vector<LineMm> last{{{2.5, 85}, {2.5, 12}},   {{2.5, 285}, {12, 285}}, {{12, 285}, {12, 291}},
                                 {{12, 291}, {2.5, 291}}, {{2.5, 291}, {2.5, 294.5}}};
  lines.insert(lines.end(), last.begin(), last.end());
  return lines;
}

// One layout's expected result on A4, with every length in mm. The tests compare it with host
// calls that are recorded in inches.
struct LayoutCase {
  const char* name;
  void (*draw)(CVGAppPlugin&);
  std::vector<LineMm> outline;
  std::vector<double> upperBar;  // CreateRectangle's first four arguments, mm
  std::vector<double> lowerBar;
  std::vector<PointMm> circles;  // in creation order; the first is the top-left mark
  // The expected text and anchor of each Extra Layer text shape, in order; empty for layouts that
  // draw no numbers.
  std::vector<std::pair<std::u16string, PointMm>> numbers;
};

// The bars sit 0.5 mm beyond the 2.5 mm circle: upper 291 to 291.5 and lower 284.5 to 285 round
// the row at 288. Each number is anchored 5 mm below its circle.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"FourPoint", DrawCircleMarks, kFourPointOutline, {8.5, 291.5, 9.5, 291}, {8.5, 285, 9.5, 284.5},
       {{9, 288}, {201, 288}, {9, 9}, {201, 9}}, {}},
      {"TwoPoint", DrawHalfCircleMarks, kTwoPointOutline, {8.65, 291.25, 9.35, 291}, {8.65, 285, 9.35, 284.75},
       {{9, 288}, {201, 288}}, {}},
      {"Segmented", DrawSegmentedCircleMarks, SegmentedOutlineA4(), {8.5, 291.5, 9.5, 291}, {8.5, 285, 9.5, 284.5},
       {{9, 288}, {201, 288}, {9, 188}, {201, 188}, {9, 88}, {201, 88}, {9, 9}, {201, 9}},
       {{u"1", {8.5, 283}}, {u"2", {8.5, 183}}, {u"3", {8.5, 83}}}},
  };
}

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// Converts each recorded inch value with Mm() before comparing it. Only the first
// expectedMm.size() arguments are checked, so any later arguments are ignored.
void ExpectNumbers(const std::vector<double>& expectedMm, const std::vector<double>& actualInches,
                   const std::string& what) {
  // An ASSERT here returns only from this helper, so the calling test goes on with its remaining
  // checks.
  ASSERT_GE(actualInches.size(), expectedMm.size()) << what;
  for (std::size_t i = 0; i < expectedMm.size(); ++i)
    EXPECT_NEAR(expectedMm[i], Mm(actualInches[i]), kMmTolerance) << what << " argument " << i + 1;
}

class CircleLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CircleLayout, DrawsTheGoldenShapesOnAnA4Page) {
  const LayoutCase& c = GetParam();
  MarkPage page;
  c.draw(*page.plugin);

  // The three mark layers follow the page's existing Layer 1, in creation order.
  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"Assist Layer", u"Mark Layer", u"Extra Layer"}));

  const auto& assist = page.Shapes(u"Assist Layer");
  ASSERT_EQ(assist.size(), 1u);
  // The whole outline must end up as one shape, the segments having been combined.
  ExpectOutline(c.outline, *assist[0]);
  EXPECT_EQ(assist[0]->outline.kind, hostsim::kOutlineDrawn);
  EXPECT_NEAR(Mm(assist[0]->outline.width), 0.25, kMmTolerance);
  EXPECT_EQ(assist[0]->outline.color, hostsim::Color::Cmyk(0, 50, 0, 0));
  EXPECT_FALSE(assist[0]->fill.uniform);

  const auto rectangles = page.NumericArguments("HostLayer.CreateRectangle");
  ASSERT_EQ(rectangles.size(), 2u);
  ExpectNumbers(c.upperBar, rectangles[0], "upper bar");
  ExpectNumbers(c.lowerBar, rectangles[1], "lower bar");
  // Only the upper bar's call is checked for its trailing four arguments all being zero.
  EXPECT_EQ(std::vector<double>(rectangles[0].begin() + 4, rectangles[0].end()), (std::vector<double>{0, 0, 0, 0}));

  const auto ellipses = page.NumericArguments("HostLayer.CreateEllipse");
  ASSERT_EQ(ellipses.size(), c.circles.size());
  const auto& marks = page.Shapes(u"Mark Layer");
  ASSERT_EQ(marks.size(), c.circles.size());
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const std::string what = "mark " + std::to_string(i + 1);
    ExpectNumbers({c.circles[i].x, c.circles[i].y, 2.5, 2.5}, ellipses[i], what);
    EXPECT_EQ(std::vector<double>(ellipses[i].begin() + 4, ellipses[i].end()), (std::vector<double>{0, 360, 0})) << what;
    // For the combined top-left mark the box still centres on the circle, because the bars are
    // symmetric: (291.5 + 284.5) / 2 = 288 and x runs 8.5..9.5 round 9.
    ExpectNear(c.circles[i], marks[i]->BoundingBox().Center(), what + " centre");
    ExpectPaintedBlack(*marks[i], what);
  }
  // The top-left mark is its circle and both bars in one shape; the others are bare circles.
  ASSERT_EQ(marks[0]->kind, ShapeKind::Curve);
  // Three sub-paths: the circle and both bars.
  EXPECT_EQ(marks[0]->curve.subPaths().size(), 3u);
  EXPECT_NEAR(Mm(marks[0]->BoundingBox().top), c.upperBar[1], kMmTolerance);
  EXPECT_NEAR(Mm(marks[0]->BoundingBox().bottom), c.lowerBar[3], kMmTolerance);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i]->kind, ShapeKind::Ellipse);

  const auto& extra = page.Shapes(u"Extra Layer");
  ASSERT_EQ(extra.size(), c.numbers.size());
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const std::string what = "number " + std::to_string(i + 1);
    ASSERT_EQ(extra[i]->kind, ShapeKind::Text) << what;
    const auto& text = extra[i]->text();
    EXPECT_EQ(text.text, c.numbers[i].first) << what;
    ExpectNear(c.numbers[i].second, text.anchor, what);
    EXPECT_EQ(text.font, u"Consolas") << what;
    // Compared exactly, so the expected size must be made by the same float conversion of 150 /
    // 25.4.
    EXPECT_EQ(text.size, static_cast<float>(150 / 25.4)) << what;
    EXPECT_EQ(text.languageId, 2052) << what;
    EXPECT_EQ(text.options, (std::vector<LONG>{0, 0, 0, 0, 0})) << what;
    ExpectPaintedBlack(*extra[i], what);
  }
}

TEST_P(CircleLayout, LeavesTheLayerFlagsAndTheStartLayerAsTheyBelong) {
  MarkPage page;
  auto start = page.page().activeLayer;
  // Shapes the user already had on the start layer; the drawing must leave this count unchanged.
  const std::size_t userShapes = start->shapes.size();
  GetParam().draw(*page.plugin);

  EXPECT_FALSE(page.Layer(u"Assist Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Mark Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Extra Layer")->printable);
  for (auto name : {u"Assist Layer", u"Mark Layer", u"Extra Layer"}) EXPECT_FALSE(page.Layer(name)->editable);

  EXPECT_EQ(page.page().activeLayer, start);
  EXPECT_EQ(start->shapes.size(), userShapes) << "the 1 mm line is deleted again";
  EXPECT_EQ(page.app->calls.Count("HostShape.Delete"), 1u);
  EXPECT_TRUE(page.app->selection().empty());
  EXPECT_FALSE(page.app->batchMode());
  // Batch mode is switched on once and off once, never toggled in between.
  EXPECT_EQ(page.app->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(page.app->refreshes, 1);
  EXPECT_EQ(page.document->windowRefreshes, 1);
}

TEST_P(CircleLayout, TheSmallDiameterNarrowsTheBaysButKeepsTheBars) {
  const LayoutCase& c = GetParam();
  MarkPage page;
  // The default circle has a 2.5 mm radius (the ellipse arguments above); a 3.5 mm diameter makes
  // it 1.75 mm.
  page.plugin->DIAMETER = In(3.5);
  c.draw(*page.plugin);

  // Bays are 4.5 mm high (a = 2.25 mm) and reach 2.25 mm past the circle centre.
  const auto lines = LinesInDrawingOrder(*page.Shapes(u"Assist Layer").at(0));
  // Index of the top-right bay's inner vertical side. TwoPoint has no top edge, so its bay side is
  // one segment earlier.
  const std::size_t bayTop = std::string_view(c.name) == "TwoPoint" ? 2 : 3;  // the top-right bay's inner side
  // The bay reaches radius + 0.5 past the centre: 1.75 + 0.5 = 2.25. That gives x 201 − 2.25 =
  // 198.75 and y 288 ± 2.25 (the default gave 3, i.e. 198).
  ExpectNear({198.75, 290.25}, lines.at(bayTop).Start(), "bay top");
  ExpectNear({198.75, 285.75}, lines.at(bayTop).End(), "bay bottom");

  // The bars keep their size and lie 0.5 mm beyond the smaller circle.
  const auto rectangles = page.NumericArguments("HostLayer.CreateRectangle");
  ASSERT_EQ(rectangles.size(), 2u);
  // The bars follow the circle inward by 2.5 − 1.75 = 0.75 mm. The upper bar's bottom becomes 291
  // − 0.75 = 290.25, still 0.5 mm above the circle top at 289.75.
  const double shrink = 0.75;
  ExpectNumbers({c.upperBar[0], c.upperBar[1] - shrink, c.upperBar[2], c.upperBar[3] - shrink}, rectangles[0], "upper");
  ExpectNumbers({c.lowerBar[0], c.lowerBar[1] + shrink, c.lowerBar[2], c.lowerBar[3] + shrink}, rectangles[1], "lower");
  for (const auto& ellipse : page.NumericArguments("HostLayer.CreateEllipse")) {
    EXPECT_NEAR(Mm(ellipse[2]), 1.75, kMmTolerance);
    EXPECT_NEAR(Mm(ellipse[3]), 1.75, kMmTolerance);
  }
  ExpectNear({9, 288}, page.Shapes(u"Mark Layer").at(0)->BoundingBox().Center(), "top-left mark centre");
  // The number also moves 0.75 mm closer: 283 + 0.75 = 283.75.
  if (!c.numbers.empty())
    ExpectNear({8.5, 283.75}, page.Shapes(u"Extra Layer").at(0)->text().anchor, "first number below the circle");
}

// The calls that fix the order of a layout's steps, with their arguments where they tell the
// steps apart; a run of equal calls is one entry with its count ("... x20").
std::vector<std::string> StepCalls(const hostsim::CallLog& calls) {
  // Only these operations are kept; all other recorded calls, such as look-ups, are dropped.
  static const std::set<std::string> steps = {
      "HostApplication.SetBatchMode", "HostPage.GetActiveLayer", "HostPage.CreateLayer",
      "HostLayer.SetEditable", "HostLayer.SetPrintable", "HostShapeRange.Delete",
      "HostLayer.CreateLineSegment", "HostShapeRange.Combine", "HostLayer.CreateRectangle",
      "HostLayer.CreateEllipse", "HostShape.Combine", "HostLayer.CreateText", "HostLayer.Activate",
      "HostApplication.Refresh", "HostWindow.RefreshWindow", "HostShape.Delete"};
  // Arguments are kept only for these, where on/off, flag values or layer names tell otherwise
  // identical steps apart.
  static const std::set<std::string> withArguments = {"HostApplication.SetBatchMode", "HostLayer.SetEditable",
                                                      "HostLayer.SetPrintable", "HostPage.CreateLayer"};
  std::vector<std::string> out;
  std::string last;
  int run = 0;
  // Emits the pending run, e.g. twenty equal CreateLineSegment calls become
  // "HostLayer.CreateLineSegment x20".
  const auto flush = [&] {
    if (run > 0) out.push_back(run == 1 ? last : last + " x" + std::to_string(run));
  };
  for (const hostsim::CallRecord& r : calls.records()) {
    if (!steps.count(r.operation)) continue;
    const std::string entry = withArguments.count(r.operation) ? r.operation + "(" + r.arguments + ")" : r.operation;
    // Entries merge only when operation and arguments both match, so SetEditable(1) and
    // SetEditable(0) stay separate.
    if (entry == last) {
      ++run;
      continue;
    }
    flush();
    last = entry;
    run = 1;
  }
  // The last run has no following entry to trigger a flush, so it is emitted here.
  flush();
  return out;
}

// The steps as the layouts take them: per layer prepared (created when missing, else unlocked
// and emptied), drawn and then flagged, before the next layer's first shape; at the end the
// start layer activated and batch mode off before the 1 mm line is drawn and deleted.
std::string Times(const std::string& call, int n) { return n == 1 ? call : call + " x" + std::to_string(n); }

// lines is the outline's segment count. moreCircles counts the circles after the first, which goes
// into the combined mark. numbers is the count of text shapes.
std::vector<std::string> ExpectedSteps(bool layersExist, int lines, int moreCircles, int numbers) {
  std::vector<std::string> steps = {"HostApplication.SetBatchMode(1)", "HostPage.GetActiveLayer"};
  const auto prepare = [&](const char* name) {
    // On a rerun the layers already exist, so each one is unlocked and emptied instead of created.
    if (layersExist) {
      steps.push_back("HostLayer.SetEditable(1)");
      steps.push_back("HostShapeRange.Delete");
    } else {
      steps.push_back(std::string("HostPage.CreateLayer(\"") + name + "\")");
    }
  };
  const auto flags = [&](int printable) {
    steps.push_back("HostLayer.SetPrintable(" + std::to_string(printable) + ")");
    steps.push_back("HostLayer.SetEditable(0)");
  };
  prepare("Assist Layer");
  steps.push_back(Times("HostLayer.CreateLineSegment", lines));
  steps.push_back("HostShapeRange.Combine");
  flags(0);
  prepare("Mark Layer");
  // The two bars and the first circle are drawn and combined into the top-left mark before the
  // remaining circles are drawn.
  steps.insert(steps.end(), {"HostLayer.CreateRectangle x2", "HostLayer.CreateEllipse", "HostShape.Combine",
                             Times("HostLayer.CreateEllipse", moreCircles)});
  flags(1);
  prepare("Extra Layer");
  // Layouts without numbers make no CreateText call at all.
  if (numbers > 0) steps.push_back(Times("HostLayer.CreateText", numbers));
  flags(1);
  steps.insert(steps.end(), {"HostLayer.Activate", "HostApplication.SetBatchMode(0)", "HostApplication.Refresh",
                             "HostWindow.RefreshWindow", "HostLayer.CreateLineSegment", "HostShape.Delete"});
  return steps;
}

TEST_P(CircleLayout, TakesItsStepsInOrder) {
  const LayoutCase& c = GetParam();
  const int lines = static_cast<int>(c.outline.size());
  // The first circle appears in the expected steps as the single CreateEllipse before Combine, so
  // it is not counted here.
  const int moreCircles = static_cast<int>(c.circles.size()) - 1;
  const int numbers = static_cast<int>(c.numbers.size());
  MarkPage page;
  c.draw(*page.plugin);
  EXPECT_EQ(StepCalls(page.app->calls), ExpectedSteps(false, lines, moreCircles, numbers)) << "on a fresh page";
  // Again, on the layers the first run left locked.
  page.app->calls.Clear();
  c.draw(*page.plugin);
  EXPECT_EQ(StepCalls(page.app->calls), ExpectedSteps(true, lines, moreCircles, numbers)) << "over the first run";
}

// Each case is named by its layout, so the tests show up as FourPoint, TwoPoint and Segmented.
INSTANTIATE_TEST_SUITE_P(Layouts, CircleLayout, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& param) { return param.param.name; });

}  // namespace
