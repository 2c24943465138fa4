// A layer's shape order against a plain list: runs of appends, deletes and pieces put in a shape's
// place (none, one, a few, thousands), with reads in between, must agree with the list at every
// step, through blocks that split, fill up again and empty at either end and in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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
      const std::size_t i = std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random);
      ASSERT_EQ(order[i], model[i]) << "step " << step << ", shape " << i;
      ASSERT_EQ(order.front(), model.front());
      ASSERT_EQ(order.back(), model.back());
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

}  // namespace
