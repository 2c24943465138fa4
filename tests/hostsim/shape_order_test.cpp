// A layer's shape order against a plain list: runs of appends, deletes and pieces put in a shape's
// place (none, one, a few, thousands), with reads in between, must agree with the list at every
// step, through blocks that split, fill up again and empty at either end and in the middle. The
// order remembers the block of its last read, so reads after an edit start where the last read
// left off: every edit must leave no stale block behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hostsim/edit.h"
#include "hostsim/outline_ops.h"
#include "hostsim/shape.h"

namespace {

using hostsim::Shape;
using hostsim::ShapeOrder;
using List = ShapeOrder::List;

std::shared_ptr<Shape> NewShape() { return Shape::Line({0, 0}, {1, 1}); }

List NewShapes(std::size_t n) {
  List shapes;
  for (std::size_t i = 0; i < n; ++i) shapes.push_back(NewShape());
  return shapes;
}

// More shapes than one block holds: a read this far on is in another block.
constexpr std::size_t kBlockSpan = 70;

struct Mix {
  const char* name;
  std::size_t start;       // shapes appended first
  std::size_t steps;
  int appendWeight, removeWeight, replaceWeight;
  std::size_t mostPieces;  // a replacement brings 0 to this many pieces
  std::size_t at;          // 0: edits anywhere; 1: at the front; 2: at the back
};

void PrintTo(const Mix& m, std::ostream* out) { *out << m.name; }

class ShapeOrderAgrees : public testing::TestWithParam<Mix> {};

TEST_P(ShapeOrderAgrees, WithAPlainList) {
  const Mix& mix = GetParam();
  std::mt19937 random(7);
  ShapeOrder order;
  List model = NewShapes(mix.start);
  for (const auto& s : model) order.push_back(s);
  auto place = [&]() -> std::size_t {
    if (mix.at == 1) return 0;
    if (mix.at == 2) return model.size() - 1;
    return std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random);
  };
  std::size_t lastRead = 0;
  std::discrete_distribution<int> kind({static_cast<double>(mix.appendWeight), static_cast<double>(mix.removeWeight),
                                        static_cast<double>(mix.replaceWeight)});
  for (std::size_t step = 0; step < mix.steps; ++step) {
    const int k = model.empty() ? 0 : kind(random);
    if (k == 0) {
      auto s = NewShape();
      order.push_back(s);
      model.push_back(s);
    } else if (k == 1) {
      const std::size_t i = place();
      order.Remove(*model[i]);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      const std::size_t i = place();
      const List pieces = NewShapes(std::uniform_int_distribution<std::size_t>(0, mix.mostPieces)(random));
      order.Replace(*model[i], pieces);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin(), pieces.end());
    }
    ASSERT_EQ(order.size(), model.size()) << "step " << step;
    if (!model.empty()) {
      // Around the last read, the ends, then a fresh place and the shapes after it, as a reader walks.
      for (const std::size_t near : {lastRead, lastRead + 1, lastRead + kBlockSpan}) {
        const std::size_t at = std::min(near, model.size() - 1);
        ASSERT_EQ(order[at], model[at]) << "step " << step << ", shape " << at << " after a read of " << lastRead;
      }
      ASSERT_EQ(order.front(), model.front());
      ASSERT_EQ(order.back(), model.back());
      const std::size_t i = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random);
      for (std::size_t at = i; at < std::min(i + 3, model.size()); ++at)
        ASSERT_EQ(order[at], model[at]) << "step " << step << ", shape " << at;
      lastRead = std::min(i + 2, model.size() - 1);
    }
    if (step % 97 == 0) {
      ASSERT_EQ(order.items(), model) << "step " << step;
    }
  }
  EXPECT_EQ(order.items(), model);
  // Every shape leaves in an order of its own: the list ends empty, as a new one.
  std::shuffle(model.begin(), model.end(), random);
  for (const auto& s : model) order.Remove(*s);
  EXPECT_EQ(order.size(), 0u);
  EXPECT_TRUE(order.begin() == order.end());
  const auto last = NewShape();
  order.push_back(last);
  EXPECT_EQ(order.items(), List{last});
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ShapeOrderAgrees,
    testing::Values(Mix{"AppendsAndDeletesAnywhere", 5000, 20000, 1, 1, 0, 0, 0},
                    Mix{"DeletesFromTheFront", 9000, 9000, 0, 1, 0, 1, 0},
                    Mix{"DeletesFromTheBack", 9000, 9000, 0, 1, 0, 2, 0},
                    Mix{"FewPiecesAnywhere", 300, 20000, 1, 1, 2, 0, 4},
                    Mix{"ManyPiecesAtTheFront", 10, 60, 0, 0, 1, 1, 3000},
                    Mix{"EverythingAtOnce", 2000, 5000, 2, 3, 2, 0, 20}),
    [](const testing::TestParamInfo<Mix>& param) { return std::string(param.param.name); });

// One edit near the shape read last (index kRead of kStart shapes), done on the order and the list.
struct NearEdit {
  const char* name;
  std::function<void(ShapeOrder&, List&)> edit;
};

void PrintTo(const NearEdit& e, std::ostream* out) { *out << e.name; }

constexpr std::size_t kStart = 1000;
constexpr std::size_t kRead = 500;

void RemoveAt(ShapeOrder& order, List& model, std::size_t i) {
  order.Remove(*model[i]);
  model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
}

void ReplaceAt(ShapeOrder& order, List& model, std::size_t i, std::size_t pieces) {
  const List made = NewShapes(pieces);
  order.Replace(*model[i], made);
  model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
  model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), made.begin(), made.end());
}

class ReadAfterAnEdit : public testing::TestWithParam<NearEdit> {};

TEST_P(ReadAfterAnEdit, AgreesWithAPlainList) {
  ShapeOrder order;
  List model = NewShapes(kStart);
  for (const auto& s : model) order.push_back(s);
  ASSERT_EQ(order[kRead], model[kRead]);
  GetParam().edit(order, model);
  ASSERT_EQ(order.size(), model.size());
  // From just before the last read on to the end, then from the front.
  for (std::size_t k = kRead - 2; k < model.size(); ++k) ASSERT_EQ(order[k], model[k]) << "shape " << k;
  for (std::size_t k = 0; k < model.size(); ++k) ASSERT_EQ(order[k], model[k]) << "shape " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ReadAfterAnEdit,
    testing::Values(
        NearEdit{"DeleteFarBefore", [](ShapeOrder& o, List& m) { RemoveAt(o, m, 10); }},
        NearEdit{"DeleteJustBefore", [](ShapeOrder& o, List& m) { RemoveAt(o, m, kRead - 1); }},
        NearEdit{"DeleteAt", [](ShapeOrder& o, List& m) { RemoveAt(o, m, kRead); }},
        NearEdit{"DeleteJustAfter", [](ShapeOrder& o, List& m) { RemoveAt(o, m, kRead + 1); }},
        NearEdit{"DeleteTheWholeBlock",  // its block leaves the tree
                 [](ShapeOrder& o, List& m) {
                   for (std::size_t n = 0; n < 2 * kBlockSpan; ++n) RemoveAt(o, m, kRead - kBlockSpan);
                 }},
        NearEdit{"PiecesFarBefore", [](ShapeOrder& o, List& m) { ReplaceAt(o, m, 10, 300); }},
        NearEdit{"PiecesJustBefore", [](ShapeOrder& o, List& m) { ReplaceAt(o, m, kRead - 1, 3); }},
        NearEdit{"PiecesAt", [](ShapeOrder& o, List& m) { ReplaceAt(o, m, kRead, 3); }},
        NearEdit{"ManyPiecesAt", [](ShapeOrder& o, List& m) { ReplaceAt(o, m, kRead, 500); }},
        NearEdit{"NoPiecesAt", [](ShapeOrder& o, List& m) { ReplaceAt(o, m, kRead, 0); }},
        NearEdit{"Append",
                 [](ShapeOrder& o, List& m) {
                   for (const auto& s : NewShapes(3 * kBlockSpan)) {
                     o.push_back(s);
                     m.push_back(s);
                   }
                 }},
        NearEdit{"NewList", [](ShapeOrder& o, List& m) { o = m = NewShapes(kRead + 10); }}),
    [](const testing::TestParamInfo<NearEdit>& param) { return std::string(param.param.name); });

// The model's own edits on a layer read by index: ungrouping a group before the last read, and
// moving the shape read last to another layer, whose order was read too.
TEST(ReadAfterAModelEdit, UngroupAndMoveToAnotherLayer) {
  const auto app = hostsim::Application::Create();
  const auto doc = app->OpenDocument(8.5, 11.0);
  const auto layer = doc->activePage->activeLayer;
  const auto other = doc->activePage->AddLayer(u"Other");
  List model;
  for (std::size_t i = 0; i < 300; ++i) model.push_back(layer->Add(NewShape()));
  const List members = NewShapes(5);
  const auto group = layer->Add(Shape::Group(members));
  model.push_back(group);
  for (std::size_t i = 0; i < 300; ++i) model.push_back(layer->Add(NewShape()));
  List otherModel;
  for (std::size_t i = 0; i < 100; ++i) otherModel.push_back(other->Add(NewShape()));
  auto agree = [](const hostsim::ShapeOrder& order, const List& list, const char* after) {
    ASSERT_EQ(order.size(), list.size()) << after;
    for (std::size_t k = 0; k < list.size(); ++k) ASSERT_EQ(order[k], list[k]) << after << ", shape " << k;
  };

  const std::size_t read = 310;
  ASSERT_EQ(layer->shapes[read], model[read]);
  hostsim::Ungroup(*app, group);
  model.erase(model.begin() + 300);
  model.insert(model.begin() + 300, members.begin(), members.end());
  ASSERT_EQ(layer->shapes[read], model[read]) << "after the ungroup";
  agree(layer->shapes, model, "after the ungroup");

  ASSERT_EQ(layer->shapes[read], model[read]);
  ASSERT_EQ(other->shapes[99], otherModel[99]);
  hostsim::MoveToLayer(model[read], other);
  otherModel.push_back(model[read]);
  model.erase(model.begin() + static_cast<std::ptrdiff_t>(read));
  ASSERT_EQ(layer->shapes[read], model[read]) << "after the move";
  ASSERT_EQ(other->shapes[100], otherModel[100]) << "after the move";
  agree(layer->shapes, model, "after the move");
  agree(other->shapes, otherModel, "after the move");
}

}  // namespace
