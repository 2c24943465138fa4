#include "output/mark_list.h"

#include <gtest/gtest.h>

#include "simulated_page.h"
#include "path_fixtures.h"

namespace {

using hostsim::Shape;

TEST(SortMarks, RowsTopDownThenLeftToRight) {
  struct Case {
    MarkList in, out;
  };
  const Point2D tl{1, 1}, tr{7, 1}, bl{1, 9}, br{7, 9};
  const Case cases[] = {
      {{br, tl, bl, tr}, {tl, tr, bl, br}},
      // 0.0005 apart in y, the left one higher: by x.
      {{{2, 5.0}, {1, 4.9995}}, {{1, 4.9995}, {2, 5.0}}},
      // 0.002 apart: by y, even with the higher one further right.
      {{{1, 5.0}, {2, 4.998}}, {{2, 4.998}, {1, 5.0}}},
      // 0.0005 apart with the left one lower: each comes before the other; the later one goes first.
      {{{1, 5.0005}, {2, 5.0}}, {{2, 5.0}, {1, 5.0005}}},
      {{{2, 5.0}, {1, 5.0005}}, {{1, 5.0005}, {2, 5.0}}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SortMarks(c.in), c.out);
}

TEST(SortMarks, IsStableAcrossHalves) {
  // Two rows of three marks each a hair apart in y: every row comes out left to right.
  MarkList marks = {{3, 2.0002}, {1, 1.0}, {2, 2.0}, {3, 1.0003}, {1, 2.0001}, {2, 1.0001}};
  const MarkList sorted = SortMarks(marks);
  EXPECT_EQ(sorted, (MarkList{{1, 1.0}, {2, 1.0001}, {3, 1.0003}, {1, 2.0001}, {2, 2.0}, {3, 2.0002}}));
}

class CollectMarksTest : public SimulatedPage {};

TEST_F(CollectMarksTest, NoLayerOrNoShapesGiveNoMarks) {
  EXPECT_TRUE(CollectMarks(host, "Mark Layer").empty());
  AddLayer(u"Mark Layer");
  EXPECT_TRUE(CollectMarks(host, "Mark Layer").empty());
}

TEST_F(CollectMarksTest, CornerMarksComeOutTopLeftTopRightBottomLeftBottomRight) {
  auto marks = AddLayer(u"Mark Layer");
  for (Point2D c : {Point2D{8, 1}, Point2D{0.5, 10.5}, Point2D{8, 10.5}, Point2D{0.5, 1}}) {
    marks->Add(Shape::Ellipse({c.x, c.y}, 0.1, 0.1, 0, 360));
  }
  // Every shape counts, a group as one with its own centre.
  const MarkList list = CollectMarks(host, "Mark Layer");
  EXPECT_EQ(list, (MarkList{{0.5, 0.5}, {8, 0.5}, {0.5, 10}, {8, 10}}));
}

TEST_F(CollectMarksTest, YIsTheDistanceBelowThePageTop) {
  for (double height : {11.0, 30.0}) {
    auto document = app->OpenDocument(8.5, height);
    auto layer = document->activePage->AddLayer(u"Mark Layer");
    layer->Add(Shape::Rectangle({1, height - 8 / 25.4}, {1.4, height - 10 / 25.4}));
    const MarkList list = CollectMarks(host, "Mark Layer");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].y, 9 / 25.4, 1e-12);
  }
}

TEST_F(CollectMarksTest, AFailingHostCallRaisesAndChangesNothing) {
  auto marks = AddLayer(u"Mark Layer");
  marks->Add(Shape::Ellipse({1, 1}, 0.1, 0.1, 0, 360));
  marks->Add(Shape::Group({Shape::Ellipse({5, 1}, 0.1, 0.1, 0, 360), Shape::Line({5, 0}, {5, 2})}));
  app->calls.FailCall("HostShape.GetCenterY", 2, E_FAIL);
  ExpectComError(E_FAIL, [&] { CollectMarks(host, "Mark Layer"); });
  EXPECT_EQ(marks->shapes.size(), 2u);
  EXPECT_EQ(marks->shapes[1]->kind, hostsim::ShapeKind::Group);
  app->calls.ClearFailures();
  EXPECT_EQ(CollectMarks(host, "Mark Layer"), (MarkList{{1, 10}, {5, 10}}));
}

}  // namespace
