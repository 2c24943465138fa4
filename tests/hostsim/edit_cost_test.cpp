// Host operations touch only their own input and output: deleting a shape (selected or not),
// reading the layer between deletes, combining shapes, breaking a curve apart or ungrouping in the
// middle of a layer, taking a shape out of the selection and taking the selection as a range must
// not walk the layer or the selection. The test marks every other shape, and every other entry of
// the layer and of the selection, as off limits for AddressSanitizer (a few layer entries beside
// the operation's own excepted): the first read of any of them stops the test. Then it checks the
// result.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/handles.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using ShapePtr = std::shared_ptr<hostsim::Shape>;
using ShapeVector = std::vector<ShapePtr>;

// Memory that nothing may read until the guard ends.
class OffLimits {
 public:
  OffLimits() = default;
  OffLimits(const OffLimits&) = delete;
  OffLimits& operator=(const OffLimits&) = delete;
  ~OffLimits() {
#if defined(__SANITIZE_ADDRESS__)
    for (const auto& [at, size] : regions_) ASAN_UNPOISON_MEMORY_REGION(at, size);
#endif
  }
  template <class T>
  void Add(const T& object) {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(&object, sizeof(T));
#endif
    regions_.emplace_back(&object, sizeof(T));
  }

 private:
  std::vector<std::pair<const void*, std::size_t>> regions_;
};

constexpr std::size_t kShapes = 3000;

// A layer of kShapes rectangles in a row; `mine` are the shapes an operation works on.
struct BusyLayer {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
  std::shared_ptr<hostsim::Layer> layer = doc->activePage->activeLayer;
  ShapeVector all;
  // What the operations under test work on and give.
  HostShapePtr held;
  HostShapePtr combined;
  HostShapeRangePtr range;

  BusyLayer() {
    app->calls.SetRecording(false);
    for (std::size_t i = 0; i < kShapes; ++i) {
      const double x = 0.001 * static_cast<double>(i);
      all.push_back(layer->Add(hostsim::Shape::Rectangle({x, 2}, {x + 0.5, 1})));
    }
  }
  bool Mine(const hostsim::Shape* s, const ShapeVector& mine) const {
    for (const auto& m : mine)
      if (m.get() == s) return true;
    return false;
  }
  // The shapes whose layer entries lie near an entry of `mine`, in one array with it: an edit may
  // move a few such entries and tell their shapes where they went, never more than kNear.
  static constexpr std::size_t kNear = 100;
  ShapeVector Beside(const ShapeVector& mine) const {
    std::vector<const ShapePtr*> entries;
    for (const auto& entry : layer->shapes) entries.push_back(&entry);
    ShapeVector beside;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!Mine(entries[i]->get(), mine)) continue;
      std::size_t from = i, to = i;
      while (from > 0 && i - from < kNear && entries[from - 1] + 1 == entries[from]) --from;
      while (to + 1 < entries.size() && to - i < kNear && entries[to] + 1 == entries[to + 1]) ++to;
      for (std::size_t k = from; k <= to; ++k) beside.push_back(*entries[k]);
    }
    return beside;
  }
  // Every shape but `mine` and those beside them, every entry of the layer outside their arrays,
  // and every entry of the selection that holds another shape.
  void GuardAllBut(OffLimits& guard, const ShapeVector& mine) const {
    const ShapeVector near = Beside(mine);
    for (const auto& entry : layer->shapes)
      if (!Mine(entry.get(), near)) guard.Add(entry);
    for (const auto& entry : app->selection())
      if (!Mine(entry.get(), mine)) guard.Add(entry);
    for (const auto& s : all)
      if (!Mine(s.get(), mine) && !Mine(s.get(), near)) guard.Add(*s);
  }
  ShapeVector Layer() const { return layer->shapes.items(); }
  HostShapesPtr LayerShapes() const { return host->GetActiveDocument()->GetActivePage()->GetActiveLayer()->GetShapes(); }
};

constexpr std::size_t kMiddle = kShapes / 2;

// The layer before with `shape` replaced by `pieces`.
ShapeVector Replaced(ShapeVector layer, const ShapePtr& shape, const ShapeVector& pieces) {
  const auto at = std::find(layer.begin(), layer.end(), shape);
  const auto place = layer.erase(at);
  layer.insert(place, pieces.begin(), pieces.end());
  return layer;
}

ShapeVector Without(ShapeVector shapes, const ShapeVector& gone) {
  std::erase_if(shapes, [&](const ShapePtr& s) { return std::find(gone.begin(), gone.end(), s) != gone.end(); });
  return shapes;
}

struct EditCase {
  const char* name;
  std::function<void(BusyLayer&, ShapeVector& mine)> arrange;  // selects and names the shapes worked on
  std::function<void(BusyLayer&)> run;                         // the host operation
  std::function<void(BusyLayer&, const ShapeVector& layerBefore, const ShapeVector& selectionBefore,
                     const ShapeVector& mine)>
      check;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class TouchesOnlyItsOwn : public testing::TestWithParam<EditCase> {};

TEST_P(TouchesOnlyItsOwn, Shapes) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs AddressSanitizer to see what an operation reads";
#endif
  const EditCase& c = GetParam();
  BusyLayer busy;
  ShapeVector mine;
  c.arrange(busy, mine);
  const ShapeVector layerBefore = busy.Layer();
  const ShapeVector selectionBefore = busy.app->selection();
  {
    OffLimits guard;
    busy.GuardAllBut(guard, mine);
    c.run(busy);
  }
  c.check(busy, layerBefore, selectionBefore, mine);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TouchesOnlyItsOwn,
    testing::Values(
        EditCase{"DeletingAShapeThatIsNotSelected",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   mine = {busy.all[kShapes / 2]};
                   busy.held = busy.LayerShapes()->Item(_variant_t(static_cast<int>(kShapes / 2 + 1)));
                   busy.app->SetSelection(Without(busy.all, mine));
                 },
                 [](BusyLayer& busy) { busy.held->Delete(); },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector& selectionBefore,
                    const ShapeVector& mine) {
                   EXPECT_TRUE(mine[0]->deleted);
                   EXPECT_EQ(busy.Layer(), Without(layerBefore, mine));
                   EXPECT_EQ(busy.app->selection(), selectionBefore);
                 }},
        EditCase{"CombiningThreeShapes",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   mine = {busy.all[10], busy.all[kShapes / 2], busy.all[kShapes - 10]};
                   busy.app->SetSelection(mine);
                 },
                 [](BusyLayer& busy) { busy.combined = busy.host->GetSelectionRange()->Combine(); },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector&, const ShapeVector& mine) {
                   // The result at the first input's place, the other inputs gone, nothing selected.
                   ShapeVector expected = Without(layerBefore, {mine[1], mine[2]});
                   expected[10] = hostsim::ShapeOf(busy.combined);
                   EXPECT_EQ(busy.Layer(), expected);
                   EXPECT_EQ(expected[10]->curve.subPaths().size(), 3u);
                   EXPECT_TRUE(busy.app->selection().empty());
                 }},
        EditCase{"DeletingASelectedShape",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   mine = {busy.all[kMiddle]};
                   busy.held = busy.LayerShapes()->Item(_variant_t(static_cast<int>(kMiddle + 1)));
                   busy.app->SetSelection(busy.all);
                 },
                 [](BusyLayer& busy) { busy.held->Delete(); },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector& selectionBefore,
                    const ShapeVector& mine) {
                   EXPECT_TRUE(mine[0]->deleted);
                   EXPECT_EQ(busy.Layer(), Without(layerBefore, mine));
                   EXPECT_EQ(busy.app->selection(), Without(selectionBefore, mine));
                 }},
        EditCase{"ReadingTheLayerBetweenDeletes",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   mine = {busy.all[kMiddle], busy.all[kMiddle + 1], busy.all[kMiddle + 2]};
                 },
                 [](BusyLayer& busy) {
                   const HostShapesPtr shapes = busy.LayerShapes();
                   for (int k = 0; k < 2; ++k) {
                     shapes->Item(_variant_t(static_cast<int>(kMiddle + 1)))->Delete();
                     EXPECT_EQ(shapes->GetCount(), static_cast<LONG>(kShapes - 1 - k));
                   }
                   busy.held = shapes->Item(_variant_t(static_cast<int>(kMiddle + 1)));
                 },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector&, const ShapeVector& mine) {
                   EXPECT_EQ(hostsim::ShapeOf(busy.held), mine[2]);
                   EXPECT_EQ(busy.Layer(), Without(layerBefore, {mine[0], mine[1]}));
                 }},
        EditCase{"BreakingApartACurveInTheMiddle",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   const auto curve = hostsim::Combine(*busy.app, {busy.all[kMiddle], busy.all[kMiddle + 1],
                                                                   busy.all[kMiddle + 2]});
                   busy.app->Select(curve);
                   mine = {curve};
                 },
                 [](BusyLayer& busy) { busy.range = busy.host->GetSelectionRange()->BreakApartToRange(); },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector&, const ShapeVector& mine) {
                   ASSERT_EQ(busy.range->GetCount(), 3);
                   ShapeVector pieces;
                   for (LONG j = 1; j <= 3; ++j) pieces.push_back(hostsim::ShapeOf(busy.range->Item(j)));
                   EXPECT_EQ(busy.Layer(), Replaced(layerBefore, mine[0], pieces));
                   // The last combined first: rectangle kMiddle + 2, then + 1, then kMiddle.
                   for (std::size_t j = 0; j < 3; ++j)
                     EXPECT_DOUBLE_EQ(pieces[j]->BoundingBox().left, 0.001 * static_cast<double>(kMiddle + 2 - j));
                   EXPECT_TRUE(busy.app->selection().empty());
                 }},
        EditCase{"UngroupingAGroupInTheMiddle",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   mine = {busy.all[kMiddle], busy.all[kMiddle + 1], busy.all[kMiddle + 2]};
                   mine.push_back(hostsim::GroupShapes(mine));
                   busy.held = busy.LayerShapes()->Item(_variant_t(static_cast<int>(kMiddle + 1)));
                 },
                 [](BusyLayer& busy) { busy.held->Ungroup(); },
                 [](BusyLayer& busy, const ShapeVector& layerBefore, const ShapeVector&, const ShapeVector& mine) {
                   EXPECT_TRUE(mine[3]->deleted);
                   EXPECT_EQ(busy.Layer(), Replaced(layerBefore, mine[3], {mine[0], mine[1], mine[2]}));
                 }},
        EditCase{"TakingOneShapeOutOfTheSelectionAndReadingIt",
                 [](BusyLayer& busy, ShapeVector& mine) {
                   busy.app->SetSelection(busy.all);
                   mine = {busy.all[kMiddle], busy.all[kMiddle + 1]};
                 },
                 [](BusyLayer& busy) {
                   busy.app->RemoveFromSelection(busy.all[kMiddle].get());
                   const HostShapesPtr selected = busy.host->GetActiveSelection()->GetChildShapes();
                   EXPECT_EQ(selected->GetCount(), static_cast<LONG>(kShapes - 1));
                   busy.held = selected->Item(_variant_t(static_cast<int>(kMiddle + 1)));
                 },
                 [](BusyLayer& busy, const ShapeVector&, const ShapeVector& selectionBefore, const ShapeVector& mine) {
                   EXPECT_EQ(hostsim::ShapeOf(busy.held), mine[1]);
                   EXPECT_EQ(busy.app->selection(), Without(selectionBefore, {mine[0]}));
                   EXPECT_FALSE(mine[0]->deleted);
                 }},
        EditCase{"TakingTheSelectionAsARange",
                 [](BusyLayer& busy, ShapeVector&) { busy.app->SetSelection(busy.all); },
                 [](BusyLayer& busy) { busy.range = busy.host->GetSelectionRange(); },
                 [](BusyLayer& busy, const ShapeVector&, const ShapeVector& selectionBefore, const ShapeVector&) {
                   ASSERT_EQ(busy.range->GetCount(), static_cast<LONG>(kShapes));
                   busy.app->ClearSelection();
                   EXPECT_EQ(hostsim::ShapeOf(busy.range->Item(static_cast<LONG>(kShapes))), selectionBefore.back());
                 }}),
    [](const testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

// A curve of kShapes straight sub-paths, one of them edited: moving its start node and reading its
// segment again read none of the other sub-paths (a segment index rebuilt after the move would).
TEST(CurveEditCost, MovingANodeAndReadingItsSegmentReadNoOtherSubPath) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "needs AddressSanitizer to see what an operation reads";
#endif
  BusyLayer busy;
  std::vector<hostsim::SubPath> lines;
  for (std::size_t k = 0; k < kShapes; ++k) {
    const double x = static_cast<double>(k);
    lines.push_back(hostsim::SubPath::Line({x, 1}, {x + 0.5, 1}));
  }
  const auto shape = busy.layer->Add(hostsim::Shape::FromCurve(hostsim::Curve(std::move(lines))));
  const HostShapePtr path = busy.LayerShapes()->Item(_variant_t(static_cast<int>(kShapes + 1)));
  const HostSegmentsPtr segments = path->GetCurve()->GetSegments();
  ASSERT_EQ(segments->GetCount(), static_cast<LONG>(kShapes));
  HostSubPathPtr edited = path->GetCurve()->GetSubPaths()->GetFirstSubPath();
  for (std::size_t k = 0; k < kMiddle; ++k) edited = edited->GetNextSubPath();
  const HostNodePtr start = edited->GetStartNode();
  double x = 0, controlY = 0;
  {
    OffLimits guard;
    const auto& paths = shape->curve.subPaths();
    for (std::size_t k = 0; k < paths.size(); ++k)
      if (k != kMiddle) guard.Add(paths[k]);
    start->SetPosition(7, 3);
    const HostSegmentPtr segment = segments->Item(static_cast<LONG>(kMiddle + 1));
    x = segment->GetStartNode()->GetPositionX();
    controlY = segment->GetControl1Y();  // a straight segment's controls lie on its ends
  }
  EXPECT_DOUBLE_EQ(x, 7);
  EXPECT_DOUBLE_EQ(controlY, 3);
  EXPECT_DOUBLE_EQ(segments->Item(static_cast<LONG>(kMiddle + 2))->GetStartNode()->GetPositionX(),
                   static_cast<double>(kMiddle + 1));
}

}  // namespace
