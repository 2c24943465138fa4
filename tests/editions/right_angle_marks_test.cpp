// Add Mark Rt on the simulated host: the assist frame, the four L marks and the tick on an A4
// page measured against values worked out by hand, blanks per side, the layers' flags and
// contents, a rerun, a page without an active page, and every host call failing in turn.
#include <gtest/gtest.h>

#include "editions/quenrix/add_mark_rt.h"
#include "editions/quenrix/quenrix_edition.h"
#include "plugin/settings_file.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"

namespace {

struct QuenrixPage : MarkPage {
  QuenrixPage() : MarkPage(210, 297, QuenrixEdition()) {}
};

void ExpectStroke(const hostsim::Shape& shape, double widthMm, hostsim::Color color, const std::string& what) {
  EXPECT_EQ(shape.outline.kind, hostsim::kOutlineDrawn) << what;
  EXPECT_NEAR(Mm(shape.outline.width), widthMm, kMmTolerance) << what;
  EXPECT_EQ(shape.outline.color, color) << what;
  EXPECT_FALSE(shape.fill.uniform) << what;
}

// A mark's two arms as the combined shape holds them, in either order: which arm the host lists
// first is the host's selection order, not the drawing's.
void ExpectArms(const std::vector<LineMm>& arms, const hostsim::Shape& mark) {
  ASSERT_EQ(mark.kind, hostsim::ShapeKind::Curve);
  const auto& subPaths = mark.curve.subPaths();
  ASSERT_EQ(subPaths.size(), 2u);
  for (const LineMm& arm : arms) {
    int found = 0;
    for (const auto& line : subPaths)
      if (line.segments.size() == 1 && std::abs(Mm(line.Start().x) - arm.from.x) < kMmTolerance &&
          std::abs(Mm(line.Start().y) - arm.from.y) < kMmTolerance &&
          std::abs(Mm(line.End().x) - arm.to.x) < kMmTolerance && std::abs(Mm(line.End().y) - arm.to.y) < kMmTolerance)
        ++found;
    EXPECT_EQ(found, 1) << "arm from (" << arm.from.x << ", " << arm.from.y << ") to (" << arm.to.x << ", " << arm.to.y << ")";
  }
}

const hostsim::Color kBlack = hostsim::Color::Cmyk(0, 0, 0, 100);

TEST(RightAngleMarks, DefaultsOnA4DrawTheFrameTheFourMarksAndTheTick) {
  QuenrixPage page;
  page.page().activeLayer = page.Layer(u"Layer 1");
  OnAddMarkRt(*page.plugin);

  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"Assist Layer", u"Mark Layer", u"Extra Layer",
                                                            u"Crease Layer", u"Cut Layer"}));
  const auto& assist = page.Shapes(u"Assist Layer");
  ASSERT_EQ(assist.size(), 1u);
  // The blank frame runs 5 mm in from every edge: x 5..205, y 5..292; arms 9 mm.
  ExpectOutline({{{14, 292}, {196, 292}}, {{205, 283}, {205, 14}}, {{196, 5}, {14, 5}}, {{5, 14}, {5, 283}}},
                *assist[0]);
  ExpectStroke(*assist[0], 0.25, hostsim::Color::Cmyk(0, 50, 0, 0), "assist frame");

  const auto& marks = page.Shapes(u"Mark Layer");
  ASSERT_EQ(marks.size(), 4u);
  const std::vector<std::vector<LineMm>> expected{
      {{{4.75, 292}, {14, 292}}, {{5, 292.25}, {5, 283}}},      // top-left
      {{{205.25, 292}, {196, 292}}, {{205, 292.25}, {205, 283}}},  // top-right
      {{{4.75, 5}, {14, 5}}, {{5, 4.75}, {5, 14}}},             // bottom-left
      {{{205.25, 5}, {196, 5}}, {{205, 4.75}, {205, 14}}},      // bottom-right
  };
  for (std::size_t i = 0; i < marks.size(); ++i) {
    SCOPED_TRACE("mark " + std::to_string(i + 1));
    ExpectArms(expected[i], *marks[i]);
    ExpectStroke(*marks[i], 0.5, kBlack, "mark");
  }

  const auto& extra = page.Shapes(u"Extra Layer");
  ASSERT_EQ(extra.size(), 1u);
  ExpectOutline({{{15, 292}, {16, 292}}}, *extra[0]);
  ExpectStroke(*extra[0], 0.5, kBlack, "tick");

  EXPECT_FALSE(page.Layer(u"Assist Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Mark Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Extra Layer")->printable);
  for (auto name : {u"Assist Layer", u"Mark Layer", u"Extra Layer"}) EXPECT_FALSE(page.Layer(name)->editable) << std::string(_bstr_t(name));
  EXPECT_EQ(page.page().activeLayer, page.Layer(u"Layer 1"));
  EXPECT_FALSE(page.app->batchMode());
}

TEST(RightAngleMarks, EachBlankMovesItsOwnSideOfTheFrame) {
  QuenrixPage page;
  page.plugin->TOP_BLANK = In(10);
  page.plugin->LEFT_BLANK = In(7);
  page.plugin->RIGHT_BLANK = In(3);
  page.plugin->BOTTOM_BLANK = In(20);
  DrawRightAngleMarks(*page.plugin);
  // Frame x 7..207, y 20..287.
  const auto& marks = page.Shapes(u"Mark Layer");
  ASSERT_EQ(marks.size(), 4u);
  ExpectArms({{{6.75, 287}, {16, 287}}, {{7, 287.25}, {7, 278}}}, *marks[0]);
  ExpectArms({{{207.25, 20}, {198, 20}}, {{207, 19.75}, {207, 29}}}, *marks[3]);
  ExpectOutline({{{17, 287}, {18, 287}}}, *page.Shapes(u"Extra Layer").at(0));
}

TEST(RightAngleMarks, ARerunEmptiesItsLayersAndKeepsOthers) {
  QuenrixPage page;
  DrawRightAngleMarks(*page.plugin);
  page.Layer(u"Mark Layer")->Add(hostsim::Shape::Line({0, 0}, {1, 1}));
  page.Layer(u"Layer 1")->Add(hostsim::Shape::Line({0, 0}, {1, 1}));
  DrawRightAngleMarks(*page.plugin);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u);
  EXPECT_EQ(page.Shapes(u"Assist Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Extra Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Layer 1").size(), 1u);
  EXPECT_EQ(page.LayerNames().size(), 4u);
}

TEST(AddMarkRtCommand, WithoutAnActivePageReadsTheSettingsAndDrawsNothing) {
  MachineRoot machine;
  QuenrixPage page;
  page.document->activePage = nullptr;
  page.plugin->TOP_BLANK = 0;
  RunCommand(*page.plugin, u"KVX_AddMarkRt");
  EXPECT_DOUBLE_EQ(page.plugin->TOP_BLANK, In(5));
  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1"}));
}

// Every host call of the command failing in turn: the command stops there with the host's
// status and batch mode is never left on.
TEST(AddMarkRtCommand, EveryFailingHostCallEndsItWithBatchModeOff) {
  std::size_t calls = 0;
  {
    QuenrixPage page;
    OnAddMarkRt(*page.plugin);
    calls = page.app->calls.records().size();
  }
  ASSERT_GT(calls, 50u);
  constexpr HRESULT kPlanted = static_cast<HRESULT>(0x80041234u);
  for (std::size_t n = 1; n <= calls; ++n) {
    QuenrixPage page;
    page.app->calls.FailCall("", static_cast<int>(n), kPlanted);
    HRESULT status = S_OK;
    try {
      OnAddMarkRt(*page.plugin);
    } catch (const _com_error& e) {
      status = e.Error();
    }
    EXPECT_EQ(status, kPlanted) << "call " << n << " " << page.app->calls.records().at(n - 1).operation;
    EXPECT_FALSE(page.app->batchMode()) << "call " << n;
  }
}

}  // namespace
