// Host operations touch only their own input and output: deleting a shape, combining shapes and
// taking the selection as a range must not walk the layer or the selection. The test marks every
// other shape, and every other entry of the layer and of the selection, as off limits for
// AddressSanitizer: the first read of any of them stops the test. Then it checks the result.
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
  // Every shape but `mine`, and every entry of the layer and of the selection that holds one.
  void GuardAllBut(OffLimits& guard, const ShapeVector& mine) const {
    const auto& entries = layer->shapes.items();
    for (const auto& entry : entries)
      if (!Mine(entry.get(), mine)) guard.Add(entry);
    for (const auto& entry : app->selection())
      if (!Mine(entry.get(), mine)) guard.Add(entry);
    for (const auto& s : all)
      if (!Mine(s.get(), mine)) guard.Add(*s);
  }
  ShapeVector Layer() const { return layer->shapes.items(); }
};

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
                   busy.held = busy.host->GetActiveDocument()->GetActivePage()->GetActiveLayer()->GetShapes()->Item(
                       _variant_t(static_cast<int>(kShapes / 2 + 1)));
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
        EditCase{"TakingTheSelectionAsARange",
                 [](BusyLayer& busy, ShapeVector&) { busy.app->SetSelection(busy.all); },
                 [](BusyLayer& busy) { busy.range = busy.host->GetSelectionRange(); },
                 [](BusyLayer& busy, const ShapeVector&, const ShapeVector& selectionBefore, const ShapeVector&) {
                   ASSERT_EQ(busy.range->GetCount(), static_cast<LONG>(kShapes));
                   busy.app->ClearSelection();
                   EXPECT_EQ(hostsim::ShapeOf(busy.range->Item(static_cast<LONG>(kShapes))), selectionBefore.back());
                 }}),
    [](const testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

}  // namespace
