// Quenrix's Add QR Code on the simulated host: one code inside the top-left right-angle mark,
// its label growing with the code, the second edition's own counter, and what stays when the
// counter cannot move on or there is no page.
#include <gtest/gtest.h>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editions/quenrix/quenrix_edition.h"
#include "marks/qr_job_number.h"
#include "platform/profile.h"
#include "support/file_size_limit.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kQuenrixIni = u"C:\\Users\\Public\\Documents\\Quenrix.ini";
constexpr const char16_t* kPirelonIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

std::vector<const hostsim::Shape*> ShapesOfKind(const hostsim::Layer& layer, hostsim::ShapeKind kind) {
  std::vector<const hostsim::Shape*> shapes;
  for (const auto& shape : layer.shapes)
    if (shape->kind == kind) shapes.push_back(shape.get());
  return shapes;
}

// A Quenrix page on a fresh machine; Click runs the command as the host does.
struct QuenrixQRPage {
  explicit QuenrixQRPage(const std::string& settings = "") {
    if (!settings.empty()) WriteIni("[Quenrix]\n" + settings);
  }
  void WriteIni(const std::string& text) const {
    std::ofstream(machine.Native(kQuenrixIni), std::ios::binary) << text;
  }
  HRESULT Click() const { return RunCommand(*page.plugin, u"KVX_AddQRCode"); }
  std::string StoredCounter(const char16_t* file = kQuenrixIni, const char16_t* section = u"Quenrix") const {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(section, u"QRCODE", u"", value, 64, file);
    return std::string(_bstr_t(value));
  }
  std::vector<std::shared_ptr<hostsim::Layer>> JobLayers() const {
    std::vector<std::shared_ptr<hostsim::Layer>> found;
    for (const auto& layer : page.page().layers)
      if (layer->name.starts_with(u"QR:")) found.push_back(layer);
    return found;
  }

  MachineRoot machine;
  MarkPage page{210, 297, QuenrixEdition()};
};

struct BoxMm {
  double left, right, bottom, top;
};

struct PlaceCase {
  const char* name;
  std::string settings;
  double sizeMm;
  BoxMm code;
  PointMm label;
  float labelSize;  // 12.5 points per inch of code, rounded to single precision
};

void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

class QuenrixCodePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(QuenrixCodePlace, OneCodeInsideTheTopLeftMarkWithItsLabelBelow) {
  const PlaceCase& c = GetParam();
  QuenrixQRPage qr(c.settings);
  EXPECT_EQ(qr.Click(), S_OK);
  const auto jobLayers = qr.JobLayers();
  ASSERT_EQ(jobLayers.size(), 1u);
  const hostsim::Layer& layer = *jobLayers[0];

  // "50000001" in numeric mode at level H fits a version 1 symbol of 21 modules.
  const double module = c.sizeMm / 21;
  hostsim::Box code;
  for (const hostsim::Shape* square : ShapesOfKind(layer, hostsim::ShapeKind::Rectangle)) {
    const hostsim::Box b = square->BoundingBox();
    EXPECT_NEAR(Mm(b.Width()), module, kMmTolerance);
    EXPECT_NEAR(Mm(b.Height()), module, kMmTolerance);
    ExpectPaintedBlack(*square, "module");
    code.Add(b);
  }
  ASSERT_FALSE(code.empty);
  EXPECT_NEAR(Mm(code.left), c.code.left, kMmTolerance);
  EXPECT_NEAR(Mm(code.right), c.code.right, kMmTolerance);
  EXPECT_NEAR(Mm(code.bottom), c.code.bottom, kMmTolerance);
  EXPECT_NEAR(Mm(code.top), c.code.top, kMmTolerance);

  const auto labels = ShapesOfKind(layer, hostsim::ShapeKind::Text);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text().text, u"50000001");
  EXPECT_EQ(labels[0]->text().font, u"Consolas");
  EXPECT_EQ(labels[0]->text().languageId, 2052);
  EXPECT_EQ(labels[0]->text().size, c.labelSize);
  ExpectNear(c.label, labels[0]->text().anchor, "label");
  EXPECT_TRUE(qr.page.NumericArguments("HostShape.Rotate").empty()) << "no turned second code";
  EXPECT_FALSE(layer.editable);
  EXPECT_FALSE(qr.page.app->batchMode());
  // It ends on the refresh: no 1 mm line drawn and deleted afterwards, as the first edition does.
  const std::vector<std::string> calls = qr.page.app->calls.Operations();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"HostApplication.Refresh", "HostApplication.GetActiveWindow",
                                      "HostWindow.RefreshWindow"}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "HostLayer.CreateLineSegment"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    A4, QuenrixCodePlace,
    testing::Values(
        PlaceCase{"defaults", "", 10, {6, 16, 281, 291}, {6.5, 279.5}, static_cast<float>(10 / 25.4 * 12.5)},
        PlaceCase{"8 mm", "QR_SIZE=8\n", 8, {6, 14, 283, 291}, {6.5, 281.5}, static_cast<float>(8 / 25.4 * 12.5)},
        PlaceCase{"12 mm", "QR_SIZE=12\n", 12, {6, 18, 279, 291}, {6.5, 277.5}, static_cast<float>(12 / 25.4 * 12.5)},
        PlaceCase{"on the mark's corner", "QR_DIST_X=0\nQR_DIST_Y=0\n", 10, {5, 15, 282, 292}, {5.5, 280.5},
                  static_cast<float>(10 / 25.4 * 12.5)},
        PlaceCase{"blanks and gaps", "LEFT_BLANK=10\nTOP_BLANK=20\nQR_DIST_X=2\nQR_DIST_Y=3\n", 10,
                  {12, 22, 264, 274}, {12.5, 262.5}, static_cast<float>(10 / 25.4 * 12.5)},
        // Settings of the first edition mean nothing here: one code, where it always goes.
        PlaceCase{"no diagonal, no layouts", "QR_DIAGONAL=1\nMARK_POINT_MODE=2\nDIAMETER=3\n", 10, {6, 16, 281, 291},
                  {6.5, 279.5}, static_cast<float>(10 / 25.4 * 12.5)}),
    [](const testing::TestParamInfo<PlaceCase>& param) { return "Case" + std::to_string(param.index); });

TEST(QuenrixCodePlace, TheLabelSizesOfTheLimits) {
  // Single precision nearest to 4.92126, 3.937008 and 5.905512.
  for (const auto& [settings, size] : {std::pair{"", 4.92126f}, std::pair{"QR_SIZE=8\n", 3.937008f},
                                       std::pair{"QR_SIZE=12\n", 5.905512f}}) {
    QuenrixQRPage qr(settings);
    qr.Click();
    const auto labels = ShapesOfKind(*qr.JobLayers().at(0), hostsim::ShapeKind::Text);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FLOAT_EQ(labels[0]->text().size, size) << settings;
  }
}

// Module (r, c) lies c modules right of and r modules below the code's corner, dark as the
// library's symbol says; a scanner reads a mirrored code too, so only this shows a flip.
TEST(QuenrixCodeModules, LieWhereTheirRowAndColumnSay) {
  QuenrixQRPage qr("QRCODE=1234567\n");
  qr.Click();
  const std::unique_ptr<QRcode, void (*)(QRcode*)> symbol(QRcode_encodeString("1234568", 0, QR_ECLEVEL_H, QR_MODE_8, 1),
                                                         QRcode_free);
  ASSERT_NE(symbol, nullptr);
  const int n = symbol->width;
  std::set<std::pair<int, int>> expected, drawn;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      if (symbol->data[r * n + c] & 1) expected.insert({r, c});
  const double m = 10.0 / n;
  for (const hostsim::Shape* square : ShapesOfKind(*qr.JobLayers().at(0), hostsim::ShapeKind::Rectangle)) {
    const hostsim::Box b = square->BoundingBox();
    const double c = (Mm(b.left) - 6) / m, r = (291 - Mm(b.top)) / m;
    EXPECT_NEAR(c, std::round(c), 1e-6);
    EXPECT_NEAR(r, std::round(r), 1e-6);
    drawn.insert({static_cast<int>(std::lround(r)), static_cast<int>(std::lround(c))});
  }
  EXPECT_EQ(drawn, expected);
}

// The second edition counts in its own file; the first edition's counter is not touched.
TEST(QuenrixJobCounter, CountsInQuenrixIniAlone) {
  QuenrixQRPage qr;
  std::ofstream(qr.machine.Native(kPirelonIni), std::ios::binary) << "[Pirelon]\nQRCODE=70000000\n";
  qr.Click();
  EXPECT_EQ(qr.StoredCounter(), "50000001");
  EXPECT_EQ(qr.StoredCounter(kPirelonIni, u"Pirelon"), "70000000");
  ASSERT_EQ(qr.JobLayers().size(), 1u);
  EXPECT_EQ(qr.JobLayers()[0]->name, u"QR:50000001");
  EXPECT_EQ(FindQRJobNumber(*qr.page.plugin), u"50000001");
  qr.Click();
  EXPECT_EQ(qr.StoredCounter(), "50000002");
  EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"QR:50000002"}));
}

// Every old job layer goes, wherever it lies, and the start layer is active again.
TEST(QuenrixJobCounter, EveryOldJobLayerGoes) {
  QuenrixQRPage qr;
  hostsim::Page& p = qr.page.page();
  p.layers.front()->name = u"QR:1";
  for (auto name : {u"Art", u"QR:2", u"QR:3", u"Mark Layer", u"QR:"}) p.AddLayer(name);
  p.activeLayer = p.FindLayer(u"Art");
  qr.Click();
  EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Art", u"Mark Layer", u"QR:50000001"}));
  EXPECT_EQ(p.activeLayer->name, u"Art");
}

// A number that could not be stored would come again; one past the 32-bit limit has no text.
TEST(QuenrixJobCounter, ThatCannotMoveOnPlacesNothing) {
  struct Case {
    const char* name;
    std::string settings;
    bool readOnly;
    std::string storedAfter;
  };
  for (const Case& c : {Case{"at the 32-bit limit", "[Quenrix]\nQRCODE=2147483647\n", false, "2147483647"},
                        Case{"read-only settings file", "[Quenrix]\nQRCODE=41\n", true, "41"}}) {
    SCOPED_TRACE(c.name);
    QuenrixQRPage qr;
    qr.WriteIni(c.settings);
    qr.page.page().AddLayer(u"QR:41");
    qr.page.page().activeLayer = qr.page.Layer(u"Layer 1");
    if (c.readOnly) fs::permissions(qr.machine.Native(kQuenrixIni), fs::perms::owner_read);
    EXPECT_EQ(qr.Click(), S_OK);
    EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"QR:41"}));
    EXPECT_TRUE(qr.page.Layer(u"Layer 1")->shapes.empty());
    EXPECT_EQ(qr.StoredCounter(), c.storedAfter);
    EXPECT_FALSE(qr.page.app->batchMode());
  }
}

// On a full disk (here under a file-size limit) a number one digit longer cannot be stored:
// nothing is placed, the process lives on, and the file keeps every byte.
TEST(QuenrixJobCounter, ThatNeedsMoreRoomThanThereIsPlacesNothingAndLeavesTheFileWhole) {
  const std::string settings = "[Quenrix]\r\nQRCODE=99\r\nMYKEY=keep-this-value\r\n";
  QuenrixQRPage qr;
  qr.WriteIni(settings);
  qr.page.page().AddLayer(u"QR:99");
  qr.page.page().activeLayer = qr.page.Layer(u"Layer 1");
  EXPECT_EQ(ResultUnderFileSizeLimit(settings.size(), [&] {
              const bool asItWas = qr.Click() == S_OK &&
                                   qr.page.LayerNames() == std::vector<std::u16string>{u"Layer 1", u"QR:99"} &&
                                   qr.page.Layer(u"Layer 1")->shapes.empty() && !qr.page.app->batchMode();
              return asItWas ? 0 : 1;
            }),
            0);
  std::ifstream in(qr.machine.Native(kQuenrixIni), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
  EXPECT_EQ(qr.Click(), S_OK);  // with room again
  EXPECT_EQ(qr.StoredCounter(), "100");
}

// Without a page the drawing's first host step fails: the counter is neither read nor moved.
TEST(QuenrixJobCounter, WithoutAPageIsNotAdvanced) {
  for (const bool noDocument : {false, true}) {
    SCOPED_TRACE(noDocument ? "no document" : "no active page");
    QuenrixQRPage qr("QRCODE=60\n");
    if (noDocument)
      qr.page.app->CloseDocument(qr.page.document);
    else
      qr.page.document->activePage = nullptr;
    EXPECT_EQ(qr.Click(), S_OK);
    EXPECT_EQ(qr.StoredCounter(), "60");
    EXPECT_FALSE(qr.page.app->batchMode());
    EXPECT_EQ(qr.page.LayerNames(), std::vector<std::u16string>{u"Layer 1"});
  }
}

}  // namespace
