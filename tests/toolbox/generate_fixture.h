#pragma once
// An A4 page in the simulated host with artwork selected, Velmora loaded, and its Vavez Ivavazu
// open: tests fill in the dialog and click Generate as a user does, then read the page back.
// Lengths in the tests are millimetres.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostsim/shape.h"
#include "platform/dialog_user.h"
#include "plugin/host_fixture.h"
#include "toolbox/resource.h"
#include "toolbox/super_toolbox.h"

inline double Mm(double mm) { return mm / 25.4; }
inline double ToMm(double inches) { return inches * 25.4; }

// A box in millimetres, left, bottom, right, top.
struct MmBox {
  double left, bottom, right, top;
};

class GenerateTest : public HostTest {
 protected:
  void SetUp() override {
    document_ = app_->OpenDocument(Mm(210), Mm(297));
    artwork_ = document_->activePage->layers.front();
    ASSERT_EQ(plugin_->OnLoad(host_), S_OK);
    ASSERT_EQ(RunCommand(*plugin_, u"DAD_SuperToolbox"), S_OK);
    ASSERT_NE(g_exFunDlg, nullptr);
  }
  void TearDown() override {
    plugin_->OnUnload();
    g_exFunDlg.reset();
  }

  // A w x h rectangle, the sole selection.
  std::shared_ptr<hostsim::Shape> SelectArtwork(double w, double h) {
    auto art = artwork_->Add(hostsim::Shape::Rectangle({Mm(20), Mm(120)}, {Mm(20 + w), Mm(120 - h)}));
    app_->Select(art);
    return art;
  }
  HWND Item(int id) const { return g_exFunDlg->GetDlgItem(id); }
  void Type(int id, const std::u16string& text) { ASSERT_TRUE(machine::ReplaceText(Item(id), text)); }
  std::u16string Text(int id) const {
    const auto view = machine::ViewDialog(g_exFunDlg->m_hWnd);
    for (const auto& c : view->controls)
      if (c.id == id) return c.text;
    return u"";
  }
  void Choose(int outlineType) { ASSERT_TRUE(machine::ChooseListItem(Item(IDC_OUTLINE_TYPE), outlineType)); }
  void TickAutoFill() { ASSERT_TRUE(machine::Click(Item(IDC_AUTO_FILL_PAGE))); }
  void Generate() { ASSERT_TRUE(machine::Click(Item(IDC_GENERATE))); }
  // Counts and spaces typed, then Generate.
  void GenerateWith(int type, const std::u16string& xCount, const std::u16string& yCount,
                    const std::u16string& xSpace = u"2", const std::u16string& ySpace = u"2") {
    Choose(type);
    if (IsWindowEnabled(Item(IDC_X_COUNT))) Type(IDC_X_COUNT, xCount);
    if (IsWindowEnabled(Item(IDC_Y_COUNT))) Type(IDC_Y_COUNT, yCount);
    if (IsWindowEnabled(Item(IDC_X_SPACE))) Type(IDC_X_SPACE, xSpace);
    Type(IDC_Y_SPACE, ySpace);
    Generate();
  }

  static MmBox BoxOf(const hostsim::Shape& shape) {
    const hostsim::Box b = shape.BoundingBox();
    return {ToMm(b.left), ToMm(b.bottom), ToMm(b.right), ToMm(b.top)};
  }
  // The layer's shapes' boxes, in layer order.
  static std::vector<MmBox> Boxes(const hostsim::Layer& layer) {
    std::vector<MmBox> boxes;
    for (const auto& s : layer.shapes) boxes.push_back(BoxOf(*s));
    return boxes;
  }
  std::shared_ptr<hostsim::Layer> CutLayer() const { return document_->activePage->FindLayer(u"Cut Layer"); }

  // A button's operation run clean and then once with each of its host calls failing in turn,
  // every run on a fresh A4 document that `arrange` fills: each run must end with batch mode off
  // and the first layer active again, and a clean run after the sweep makes as many calls as the
  // first, so that no failure left anything behind.
  template <class Arrange>
  void SweepFailingHostCalls(int button, std::size_t fewestCalls, Arrange arrange) {
    auto run = [&](int failing) {
      auto document = app_->OpenDocument(Mm(210), Mm(297));
      auto artwork = document->activePage->layers.front();
      arrange(*document);
      document->activePage->activeLayer = artwork;
      app_->calls.Clear();
      if (failing > 0) app_->calls.FailCall("", failing, E_FAIL);
      EXPECT_TRUE(machine::Click(Item(button)));
      app_->calls.ClearFailures();
      EXPECT_FALSE(app_->batchMode()) << "failing call " << failing;
      EXPECT_EQ(document->activePage->activeLayer, artwork) << "failing call " << failing;
      const std::size_t calls = app_->calls.records().size();
      app_->CloseDocument(document);
      return calls;
    };
    const std::size_t clean = run(0);
    ASSERT_GT(clean, fewestCalls);
    for (std::size_t k = 1; k <= clean; ++k) run(static_cast<int>(k));
    EXPECT_EQ(run(0), clean);
  }

  std::shared_ptr<hostsim::Document> document_;
  std::shared_ptr<hostsim::Layer> artwork_;
};

// Boxes equal within a micrometre.
inline void ExpectBox(const MmBox& actual, const MmBox& expected, const std::string& what) {
  constexpr double kTolerance = 1e-3;
  EXPECT_NEAR(actual.left, expected.left, kTolerance) << what;
  EXPECT_NEAR(actual.bottom, expected.bottom, kTolerance) << what;
  EXPECT_NEAR(actual.right, expected.right, kTolerance) << what;
  EXPECT_NEAR(actual.top, expected.top, kTolerance) << what;
}

// The cells of a grid whose block starts at (x0, y0) mm, row by row from the top left.
inline std::vector<MmBox> Cells(double x0, double y0, double w, double h, double xSpace, double ySpace, int xCount,
                                int yCount) {
  std::vector<MmBox> cells;
  for (int j = 0; j < yCount; ++j)
    for (int i = 0; i < xCount; ++i) {
      const double left = x0 + i * (w + xSpace), top = y0 - j * (h + ySpace);
      cells.push_back({left, top - h, left + w, top});
    }
  return cells;
}

// Both lists hold the same boxes, in any order.
inline void ExpectSameBoxes(std::vector<MmBox> actual, std::vector<MmBox> expected) {
  auto order = [](const MmBox& a, const MmBox& b) {
    if (std::abs(a.top - b.top) > 1e-6) return a.top > b.top;
    return a.left < b.left;
  };
  std::sort(actual.begin(), actual.end(), order);
  std::sort(expected.begin(), expected.end(), order);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) ExpectBox(actual[i], expected[i], "box " + std::to_string(i));
}

// The one open path of a joined shape, its nodes in millimetres.
inline std::vector<hostsim::Point> PathNodes(const hostsim::Shape& shape) {
  const auto& paths = shape.curve.subPaths();
  EXPECT_EQ(paths.size(), 1u);
  if (paths.empty()) return {};
  EXPECT_FALSE(paths[0].closed);
  std::vector<hostsim::Point> nodes;
  for (hostsim::Point p : paths[0].nodes) nodes.push_back({ToMm(p.x), ToMm(p.y)});
  return nodes;
}

inline void ExpectPath(const hostsim::Shape& shape, const std::vector<hostsim::Point>& expected) {
  const auto nodes = PathNodes(shape);
  ASSERT_EQ(nodes.size(), expected.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_NEAR(nodes[i].x, expected[i].x, 1e-9) << "node " << i;
    EXPECT_NEAR(nodes[i].y, expected[i].y, 1e-9) << "node " << i;
  }
}
