// Add QR Code on the simulated host: the job counter, where the codes and labels go, which old
// job layers go, the layer left active, the order of the closing steps, and host failures.
#include <gtest/gtest.h>

#include <qrencode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editions/quenrix/quenrix_edition.h"
#include "marks/qr_job_number.h"
#include "platform/codepage.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "platform/synchapi.h"
#include "plugin/command_handlers.h"
#include "plugin/settings_file.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"
#include "support/calls_to_fail.h"
#include "support/file_size_limit.h"
#include "support/expect_com_error.h"
#include "support/forked_child.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kSettingsPath = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

// The label size: the single-precision value nearest to 125/25.4 (4.921259842...).
constexpr float kLabelSize = 4.92125988f;

// A page with the plug-in on a fresh machine; Run reads the settings and clicks Add QR Code.
struct QRPage {
  explicit QRPage(std::optional<std::string> settings = std::nullopt, double widthMm = 210, double heightMm = 297)
      : page(widthMm, heightMm) {
    if (settings) machine.WriteSettingsFile(*settings);
  }
  void Run() const {
    LoadSettings(*page.plugin);
    OnAddQRCode(*page.plugin);
  }
  // The counter as the settings file holds it; empty without the key.
  std::string StoredCounter() const {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(u"Pirelon", u"QRCODE", u"", value, 64, kSettingsPath);
    return std::string(_bstr_t(value));
  }
  std::vector<std::shared_ptr<hostsim::Layer>> JobLayers(std::u16string_view prefix = u"QR:") const {
    std::vector<std::shared_ptr<hostsim::Layer>> found;
    for (const auto& layer : page.page().layers)
      if (layer->name.starts_with(prefix)) found.push_back(layer);
    return found;
  }
  // Builds the page's layers in this order (the first replaces "Layer 1"); `active` is made active.
  void SetLayers(const std::vector<std::u16string>& names, std::u16string_view active) const {
    hostsim::Page& p = page.page();
    p.layers.front()->name = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) p.AddLayer(names[i]);
    p.activeLayer = p.FindLayer(active);
  }

  MachineRoot machine;
  MarkPage page;
};

std::vector<const hostsim::Shape*> ShapesOfKind(const hostsim::Layer& layer, hostsim::ShapeKind kind) {
  std::vector<const hostsim::Shape*> shapes;
  for (const auto& shape : layer.shapes)
    if (shape->kind == kind) shapes.push_back(shape.get());
  return shapes;
}

// ---------------------------------------------------------------------------------------------
// The counter

struct CounterCase {
  const char* name;
  std::optional<std::string> settings;  // the whole file; none: no file
  std::string storedAfter;              // empty: no key
  std::optional<std::string> jobNumber;  // none: nothing placed
};

void PrintTo(const CounterCase& c, std::ostream* out) { *out << c.name; }

// Test names by position; PrintTo tells what each case is.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
  return "Case" + std::to_string(param.index);
}

class JobCounter : public testing::TestWithParam<CounterCase> {};

TEST_P(JobCounter, GivesTheNextNumberToLayerLabelAndFile) {
  const CounterCase& c = GetParam();
  QRPage qr(c.settings);
  qr.Run();
  EXPECT_EQ(qr.StoredCounter(), c.storedAfter);
  EXPECT_FALSE(qr.page.app->batchMode());
  const auto jobLayers = qr.JobLayers();
  if (!c.jobNumber) {
    EXPECT_EQ(qr.page.LayerNames(), std::vector<std::u16string>{u"Layer 1"});
    EXPECT_TRUE(qr.page.Layer(u"Layer 1")->shapes.empty());
    return;
  }
  ASSERT_EQ(jobLayers.size(), 1u);
  EXPECT_EQ(std::string(_bstr_t(jobLayers[0]->name.c_str())), "QR:" + *c.jobNumber);
  const auto labels = ShapesOfKind(*jobLayers[0], hostsim::ShapeKind::Text);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(std::string(_bstr_t(labels[0]->text().text.c_str())), *c.jobNumber);
  // The plot file and Save Plt File read back the number the sheet prints.
  EXPECT_EQ(std::string(_bstr_t(FindQRJobNumber(*qr.page.plugin).c_str())), *c.jobNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JobCounter,
    testing::Values(
        CounterCase{"no settings file", std::nullopt, "50000001", "50000001"},
        CounterCase{"no key", "[Pirelon]\nTOP_BLANK=9\n", "50000001", "50000001"},
        CounterCase{"nine digits become ten", "[Pirelon]\nQRCODE=99999999\n", "100000000", "100000000"},
        CounterCase{"a negative hand-edited value", "[Pirelon]\nQRCODE=-5\n", "-4", "-4"},
        CounterCase{"ten digits", "[Pirelon]\nQRCODE=999999999\n", "1000000000", "1000000000"},
        CounterCase{"one below the 32-bit limit", "[Pirelon]\nQRCODE=2147483646\n", "2147483647", "2147483647"},
        CounterCase{"at the 32-bit limit nothing is placed", "[Pirelon]\nQRCODE=2147483647\n", "2147483647",
                    std::nullopt},
        CounterCase{"the most negative value", "[Pirelon]\nQRCODE=-2147483648\n", "-2147483647", "-2147483647"},
        CounterCase{"no marks, no code", "[Pirelon]\nMARK_POINT_MODE=2\nQRCODE=7\n", "7", std::nullopt},
        CounterCase{"no marks, no code, no key written", "[Pirelon]\nMARK_POINT_MODE=-1\n", "", std::nullopt}),
    CaseName<CounterCase>);

TEST(JobCounter, ThatCannotBeStoredPlacesNothingAndLeavesThePageAsItWas) {
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only settings file" : "missing settings folder");
    QRPage qr("[Pirelon]\nQRCODE=41\n");
    qr.SetLayers({u"Art", u"QR:41", u"Cut Layer"}, u"Art");
    qr.page.Layer(u"QR:41")->Add(hostsim::Shape::Rectangle({0, 1}, {1, 0}));
    LoadSettings(*qr.page.plugin);
    if (readOnly)
      fs::permissions(qr.machine.SettingsFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    else
      fs::remove_all(qr.machine.SettingsFile().parent_path());
    OnAddQRCode(*qr.page.plugin);

    EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Art", u"QR:41", u"Cut Layer"}));
    EXPECT_EQ(qr.page.Layer(u"QR:41")->shapes.size(), 1u);
    EXPECT_EQ(qr.page.page().activeLayer->name, u"Art");
    EXPECT_FALSE(qr.page.app->batchMode());
    EXPECT_EQ(qr.StoredCounter(), readOnly ? "41" : "");
  }
}

// On a full disk (here under a file-size limit) a number one digit longer cannot be stored:
// nothing is placed, the process lives on, and the file keeps every byte.
TEST(JobCounter, ThatNeedsMoreRoomThanThereIsPlacesNothingAndLeavesTheFileWhole) {
  const std::string settings = "[Pirelon]\r\nQRCODE=99\r\nMYKEY=keep-this-value\r\n";
  QRPage qr(settings);
  qr.SetLayers({u"Art", u"QR:99", u"Cut Layer"}, u"Art");
  qr.page.Layer(u"QR:99")->Add(hostsim::Shape::Rectangle({0, 1}, {1, 0}));
  LoadSettings(*qr.page.plugin);
  EXPECT_EQ(ResultUnderFileSizeLimit(settings.size(), [&] {
              OnAddQRCode(*qr.page.plugin);
              const bool asItWas =
                  qr.page.LayerNames() == std::vector<std::u16string>{u"Art", u"QR:99", u"Cut Layer"} &&
                  qr.page.Layer(u"QR:99")->shapes.size() == 1 && qr.page.page().activeLayer->name == u"Art" &&
                  !qr.page.app->batchMode();
              return asItWas ? 0 : 1;
            }),
            0);
  EXPECT_EQ(qr.machine.ReadSettingsFile(), settings);
  OnAddQRCode(*qr.page.plugin);  // with room again
  EXPECT_EQ(qr.StoredCounter(), "100");
}

// ---------------------------------------------------------------------------------------------
// The counter with several programs on one machine, in both editions: a click's step reads the
// counter and stores the next number, and no other program's step comes in between.

struct CounterEdition {
  const char* name;
  const EditionDescription& (*edition)();
  const char16_t* command;
  const char16_t* settingsPath;
  const char16_t* section;
};

void PrintTo(const CounterEdition& e, std::ostream* out) { *out << e.name; }

class JobCounterAcrossPrograms : public testing::TestWithParam<CounterEdition> {
 protected:
  void StoreCounter(const char16_t* value) const {
    ASSERT_TRUE(WritePrivateProfileStringW(GetParam().section, u"QRCODE", value, GetParam().settingsPath));
  }
  std::string StoredCounter() const {
    WCHAR value[64] = {};
    GetPrivateProfileStringW(GetParam().section, u"QRCODE", u"", value, 64, GetParam().settingsPath);
    return std::string(_bstr_t(value));
  }

  MachineRoot machine;
};

// The number of the page's job layer; "none" without one.
std::string JobNumberOn(const MarkPage& page) {
  for (const auto& layer : page.page().layers)
    if (layer->name.starts_with(u"QR:")) return std::string(_bstr_t(layer->name.c_str() + 3));
  return "none";
}

TEST_P(JobCounterAcrossPrograms, ClicksAtOnceInManyProgramsEachDrawANumberOfTheirOwn) {
  constexpr int kPrograms = 8, kClicks = 25;
  StoreCounter(u"50000100");
  // Each program clicks on a page of its own once the test lets them all go, and tells the
  // number each click drew, one a line.
  std::vector<std::unique_ptr<ForkedChild>> programs;
  for (int p = 0; p < kPrograms; ++p) {
    programs.push_back(std::make_unique<ForkedChild>([this](const ForkedChild::Side& side) {
      if (side.Await() != 'g') return 2;
      const MarkPage page(210, 297, GetParam().edition());
      int result = 0;
      for (int c = 0; c < kClicks; ++c) {
        if (RunCommand(*page.plugin, GetParam().command) != S_OK) result = 1;
        side.Tell(JobNumberOn(page) + "\n");
      }
      return result;
    }));
    ASSERT_TRUE(programs.back()->started());
  }
  for (const auto& program : programs) program->Send('g');
  std::vector<std::string> drawn;
  for (const auto& program : programs) {
    std::istringstream lines(program->ReceiveAll());
    for (std::string line; std::getline(lines, line);) drawn.push_back(line);
    EXPECT_EQ(program->Finish(), 0);
  }

  std::map<std::string, int> times;
  for (const std::string& number : drawn) ++times[number];
  std::vector<std::string> twice;
  for (const auto& [number, n] : times)
    if (n > 1) twice.push_back(number + " (" + std::to_string(n) + " times)");
  EXPECT_EQ(twice, std::vector<std::string>{}) << "numbers drawn by more than one click";
  std::vector<std::string> expected;
  for (int n = 1; n <= kPrograms * kClicks; ++n) expected.push_back(std::to_string(50000100 + n));
  std::vector<std::string> distinct;
  for (const auto& entry : times) distinct.push_back(entry.first);
  EXPECT_EQ(distinct, expected);
  EXPECT_EQ(StoredCounter(), std::to_string(50000100 + kPrograms * kClicks));
}

// Another program's step holds the counter past the machine's wait limit: the click places
// nothing and the counter stays, as when the settings file cannot be written.
TEST_P(JobCounterAcrossPrograms, HeldByAnotherProgramTooLongPlacesNothing) {
  StoreCounter(u"41");
  // The mutex every program steps the counter under.
  const std::u16string counterMutex = std::u16string(u"Tavro.QRCODE.") + GetParam().section;
  ForkedChild holder([&counterMutex](const ForkedChild::Side& side) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, counterMutex.c_str());
    if (!mutex || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 1;
    side.Tell("h");
    side.Await();
    return ReleaseMutex(mutex) && CloseHandle(mutex) ? 0 : 1;
  });
  ASSERT_EQ(holder.Receive(1), "h");
  machine::SetFileWaitLimit(std::chrono::milliseconds(50));
  const MarkPage page(210, 297, GetParam().edition());
  page.page().AddLayer(u"QR:41");
  page.page().activeLayer = page.Layer(u"Layer 1");
  EXPECT_EQ(RunCommand(*page.plugin, GetParam().command), S_OK);
  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"QR:41"}));
  EXPECT_TRUE(page.Layer(u"Layer 1")->shapes.empty());
  EXPECT_EQ(page.page().activeLayer->name, u"Layer 1");
  EXPECT_FALSE(page.app->batchMode());
  EXPECT_EQ(StoredCounter(), "41");

  // Once the other program's step is done, the next click takes the next number.
  holder.Send('r');
  EXPECT_EQ(holder.Finish(), 0);
  EXPECT_EQ(RunCommand(*page.plugin, GetParam().command), S_OK);
  EXPECT_EQ(JobNumberOn(page), "42");
  EXPECT_EQ(StoredCounter(), "42");
}

INSTANTIATE_TEST_SUITE_P(
    Editions, JobCounterAcrossPrograms,
    testing::Values(CounterEdition{"Velmora", VelmoraEdition, u"DAD_AddQRCode",
                                   u"C:\\Users\\Public\\Documents\\Pirelon.ini", u"Pirelon"},
                    CounterEdition{"Quenrix", QuenrixEdition, u"KVX_AddQRCode",
                                   u"C:\\Users\\Public\\Documents\\Quenrix.ini", u"Quenrix"}),
    [](const testing::TestParamInfo<CounterEdition>& e) { return std::string(e.param.name); });

// ---------------------------------------------------------------------------------------------
// Where the codes go, on A4 and on a page of another size

struct BoxMm {
  double left, right, bottom, top;
};

struct CodeMm {
  BoxMm box;
  PointMm label;  // the anchor the label is created at
};

struct GeometryCase {
  const char* name;
  std::string settings;
  double size;  // mm
  CodeMm first;
  std::optional<CodeMm> second;
  double pageWidth = 210, pageHeight = 297;  // mm
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.name; }

class CodeGeometry : public testing::TestWithParam<GeometryCase> {};

// The x and y of a CreateText call as the call log has them (the first two numbers).
PointMm CreateTextAnchor(const hostsim::CallRecord& record) {
  char* end = nullptr;
  const double x = std::strtod(record.arguments.c_str(), &end);
  const double y = std::strtod(end + 1, nullptr);
  return {Mm(x), Mm(y)};
}

TEST_P(CodeGeometry, SquaresAndLabelsLieBesideTheMarks) {
  const GeometryCase& c = GetParam();
  QRPage qr("[Pirelon]\n" + c.settings, c.pageWidth, c.pageHeight);
  qr.Run();
  const auto jobLayers = qr.JobLayers();
  ASSERT_EQ(jobLayers.size(), 1u);
  const hostsim::Layer& layer = *jobLayers[0];

  // The string entry point writes a run of digits in numeric mode; at level H a version 1 symbol
  // (21 x 21 modules) holds 17 digits, so "50000001" takes 21.
  const double module = c.size / 21;
  hostsim::Box boxes[2];
  for (const hostsim::Shape* square : ShapesOfKind(layer, hostsim::ShapeKind::Rectangle)) {
    const hostsim::Box b = square->BoundingBox();
    EXPECT_NEAR(Mm(b.Width()), module, kMmTolerance);
    EXPECT_NEAR(Mm(b.Height()), module, kMmTolerance);
    EXPECT_EQ(square->outline.kind, hostsim::kOutlineNone);
    EXPECT_EQ(square->fill.color, hostsim::Color::Cmyk(0, 0, 0, 100));
    boxes[Mm(b.left) < 105 ? 0 : 1].Add(b);
  }
  auto expectBox = [&](const BoxMm& expected, const hostsim::Box& actual, const char* what) {
    ASSERT_FALSE(actual.empty) << what;
    EXPECT_NEAR(Mm(actual.left), expected.left, kMmTolerance) << what;
    EXPECT_NEAR(Mm(actual.right), expected.right, kMmTolerance) << what;
    EXPECT_NEAR(Mm(actual.bottom), expected.bottom, kMmTolerance) << what;
    EXPECT_NEAR(Mm(actual.top), expected.top, kMmTolerance) << what;
  };
  expectBox(c.first.box, boxes[0], "first code");
  if (c.second)
    expectBox(c.second->box, boxes[1], "second code");
  else
    EXPECT_TRUE(boxes[1].empty) << "a second code";

  std::vector<PointMm> anchors;
  for (const auto& record : qr.page.app->calls.records())
    if (record.operation == "HostLayer.CreateText") anchors.push_back(CreateTextAnchor(record));
  const auto labels = ShapesOfKind(layer, hostsim::ShapeKind::Text);
  ASSERT_EQ(labels.size(), c.second ? 2u : 1u);
  ASSERT_EQ(anchors.size(), labels.size());
  for (const hostsim::Shape* label : labels) {
    EXPECT_EQ(label->text().text, u"50000001");
    EXPECT_EQ(label->text().font, u"Consolas");
    EXPECT_EQ(label->text().size, kLabelSize);
    EXPECT_EQ(label->text().languageId, 2052);
    EXPECT_EQ(label->text().options, (std::vector<LONG>{0, 0, 0, 0, 0}));
  }
  EXPECT_NEAR(anchors[0].x, c.first.label.x, kMmTolerance);
  EXPECT_NEAR(anchors[0].y, c.first.label.y, kMmTolerance);
  ExpectNear(c.first.label, labels[0]->text().anchor, "first label, unturned");
  EXPECT_GT(labels[0]->text().em.x, 0);
  std::vector<std::vector<double>> turns = qr.page.NumericArguments("HostShape.Rotate");
  if (!c.second) {
    EXPECT_TRUE(turns.empty());
    return;
  }
  EXPECT_NEAR(anchors[1].x, c.second->label.x, kMmTolerance);
  EXPECT_NEAR(anchors[1].y, c.second->label.y, kMmTolerance);
  EXPECT_EQ(turns, (std::vector<std::vector<double>>{{180.0}}));
  // Upside down: its text runs to the left.
  EXPECT_LT(labels[1]->text().em.x, 0);
  EXPECT_NEAR(labels[1]->text().em.y, 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    A4, CodeGeometry,
    testing::Values(
        GeometryCase{"defaults", "", 10, {{12, 22, 283, 293}, {12.5, 281.5}}, std::nullopt},
        GeometryCase{"diagonal", "QR_DIAGONAL=1\n", 10, {{12, 22, 283, 293}, {12.5, 281.5}},
                     CodeMm{{188, 198, 4, 14}, {188.5, 14.25}}},
        GeometryCase{"diagonal moved by QR_DIST_Y", "QR_DIAGONAL=1\nQR_DIST_Y=2\n", 10,
                     {{12, 22, 281, 291}, {12.5, 279.5}}, CodeMm{{188, 198, 6, 16}, {188.5, 16.25}}},
        // The label size stays; the code grows about the marks' height.
        GeometryCase{"12 mm codes", "QR_DIAGONAL=1\nQR_SIZE=12\n", 12, {{12, 24, 282, 294}, {12.5, 280.5}},
                     CodeMm{{186, 198, 3, 15}, {186.5, 15.25}}},
        GeometryCase{"gap and diameter", "QR_DIST_X=1\nDIAMETER=3\nLEFT_BLANK=10\nTOP_BLANK=20\n", 10,
                     {{12.75, 22.75, 272, 282}, {13.25, 270.5}}, std::nullopt},
        GeometryCase{"two-point marks have no bottom-right mark", "QR_DIAGONAL=1\nMARK_POINT_MODE=1\n", 10,
                     {{12, 22, 283, 293}, {12.5, 281.5}}, std::nullopt},
        // 300 x 200 mm: the top-left mark's centre 191 mm up, the bottom-right one's 291 mm across.
        GeometryCase{"a page of 300 x 200 mm", "QR_DIAGONAL=1\n", 10, {{12, 22, 186, 196}, {12.5, 184.5}},
                     CodeMm{{278, 288, 4, 14}, {278.5, 14.25}}, 300, 200}),
    CaseName<GeometryCase>);

// Module (r, c), r from the top and c from the left, is dark when bit 0 of byte r * n + c of the
// library's symbol is set, and its square lies c modules right of and r modules below the code's
// upper-left corner. Scanners read a mirrored code too (zbarimg does), so a swap of rows and
// columns or a flip shows only here.
TEST(CodeModules, LieWhereTheirRowAndColumnSay) {
  for (const bool diagonal : {false, true}) {
    SCOPED_TRACE(diagonal ? "diagonal" : "single");
    QRPage qr(std::string("[Pirelon]\nQRCODE=1234567\nQR_DIAGONAL=") + (diagonal ? "1" : "0") + "\n");
    qr.Run();
    const std::unique_ptr<QRcode, void (*)(QRcode*)> symbol(
        QRcode_encodeString("1234568", 0, QR_ECLEVEL_H, QR_MODE_8, 1), QRcode_free);
    ASSERT_NE(symbol, nullptr);
    const int n = symbol->width;
    std::set<std::pair<int, int>> expected;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (symbol->data[r * n + c] & 1) expected.insert({r, c});

    const double m = 10.0 / n;
    std::set<std::pair<int, int>> first, second;
    const auto jobLayers = qr.JobLayers();
    ASSERT_EQ(jobLayers.size(), 1u);
    for (const hostsim::Shape* square : ShapesOfKind(*jobLayers[0], hostsim::ShapeKind::Rectangle)) {
      const hostsim::Box b = square->BoundingBox();
      const bool isFirst = Mm(b.left) < 105;
      const double left = isFirst ? 12 : 188, top = isFirst ? 293 : 14;
      const double c = (Mm(b.left) - left) / m, r = (top - Mm(b.top)) / m;
      EXPECT_NEAR(c, std::round(c), 1e-6);
      EXPECT_NEAR(r, std::round(r), 1e-6);
      (isFirst ? first : second).insert({static_cast<int>(std::lround(r)), static_cast<int>(std::lround(c))});
    }
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, (diagonal ? expected : std::set<std::pair<int, int>>{}));
  }
}

// ---------------------------------------------------------------------------------------------
// Old job layers

struct WalkCase {
  const char* name;
  std::vector<std::u16string> before;
  std::u16string activeBefore;
  std::vector<std::u16string> after;
  std::u16string activeAfter;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class OldJobLayers : public testing::TestWithParam<WalkCase> {};

TEST_P(OldJobLayers, AllGoAndOneNewJobLayerStays) {
  const WalkCase& c = GetParam();
  QRPage qr;
  qr.SetLayers(c.before, c.activeBefore);
  for (const auto& layer : qr.page.page().layers) {
    layer->Add(hostsim::Shape::Rectangle({0, 1}, {1, 0}));
    if (layer->name.starts_with(u"QR:")) layer->editable = false;  // as a run leaves it
  }
  const long refreshes = qr.page.app->refreshes;
  qr.Run();

  EXPECT_EQ(qr.page.LayerNames(), c.after);
  ASSERT_NE(qr.page.page().activeLayer, nullptr);
  EXPECT_EQ(qr.page.page().activeLayer->name, c.activeAfter);
  EXPECT_FALSE(qr.page.Layer(u"QR:50000001")->editable);
  // Untouched layers keep their one shape: no 1 mm line is left on the start layer.
  for (const auto& layer : qr.page.page().layers)
    if (layer->name != u"QR:50000001") {
      EXPECT_EQ(layer->shapes.size(), 1u) << std::string(_bstr_t(layer->name.c_str()));
    }
  EXPECT_EQ(qr.page.app->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(qr.page.app->refreshes, refreshes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Walk, OldJobLayers,
    testing::Values(
        WalkCase{"the prefix alone", {u"Art", u"QR:"}, u"Art", {u"Art", u"QR:50000001"}, u"Art"},
        WalkCase{"a note behind the prefix", {u"Art", u"QR:notes"}, u"Art", {u"Art", u"QR:50000001"}, u"Art"},
        WalkCase{"lower case is no job layer", {u"Art", u"qr:5"}, u"Art", {u"Art", u"qr:5", u"QR:50000001"}, u"Art"},
        WalkCase{"the prefix must start the name", {u"Art", u"xQR:5"}, u"Art", {u"Art", u"xQR:5", u"QR:50000001"}, u"Art"},
        WalkCase{"first", {u"QR:1", u"Art", u"Cut"}, u"Cut", {u"Art", u"Cut", u"QR:50000001"}, u"Cut"},
        WalkCase{"middle", {u"Art", u"QR:1", u"Cut"}, u"Art", {u"Art", u"Cut", u"QR:50000001"}, u"Art"},
        WalkCase{"last", {u"Art", u"Cut", u"QR:1"}, u"Cut", {u"Art", u"Cut", u"QR:50000001"}, u"Cut"},
        WalkCase{"two adjacent", {u"Art", u"QR:1", u"QR:2", u"Cut"}, u"Cut", {u"Art", u"Cut", u"QR:50000001"}, u"Cut"},
        WalkCase{"three adjacent at the end", {u"Art", u"QR:1", u"QR:2", u"QR:3"}, u"Art", {u"Art", u"QR:50000001"},
                 u"Art"},
        WalkCase{"three adjacent at the start", {u"QR:1", u"QR:2", u"QR:3", u"Art"}, u"Art", {u"Art", u"QR:50000001"},
                 u"Art"},
        WalkCase{"first, middle and last", {u"QR:1", u"Art", u"QR:2", u"Cut", u"QR:3"}, u"Art",
                 {u"Art", u"Cut", u"QR:50000001"}, u"Art"},
        // The start layer goes with the others: the command ends on the new job layer.
        WalkCase{"the start layer is an old job layer", {u"Art", u"QR:1", u"Cut"}, u"QR:1",
                 {u"Art", u"Cut", u"QR:50000001"}, u"QR:50000001"},
        WalkCase{"nothing but old job layers", {u"QR:1", u"QR:2"}, u"QR:2", {u"QR:50000001"}, u"QR:50000001"}),
    CaseName<WalkCase>);

TEST(OldJobLayer, ARerunLeavesOneJobLayerWithTheSecondNumber) {
  QRPage qr;
  qr.Run();
  qr.Run();
  EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"QR:50000002"}));
  EXPECT_FALSE(qr.page.Layer(u"QR:50000002")->editable);
  EXPECT_EQ(qr.page.page().activeLayer->name, u"Layer 1");
  EXPECT_TRUE(qr.page.Layer(u"Layer 1")->shapes.empty());
  EXPECT_EQ(qr.StoredCounter(), "50000002");
}

TEST(OldJobLayer, TheChinesePrefixPassesOverEnglishJobLayers) {
  {
    QRPage qr("[Pirelon]\nLANGUAGE=CN\n");
    ASSERT_TRUE(SetAnsiCodePage(936));
    const std::u16string chinese = u"\u4E8C\u7EF4\u7801:";  // 二维码:
    qr.SetLayers({u"Art", u"QR:5", chinese + u"7"}, u"Art");
    qr.Run();
    EXPECT_EQ(qr.page.LayerNames(), (std::vector<std::u16string>{u"Art", u"QR:5", chinese + u"50000001"}));
    EXPECT_EQ(qr.page.page().activeLayer->name, u"Art");
    EXPECT_EQ(FindQRJobNumber(*qr.page.plugin), u"50000001");
  }
  SetAnsiCodePage(1252);
}

// The closing steps in their order: the job layer locked, the start layer active again, batch
// mode off and the redraw, then the 1 mm line made and deleted on the start layer.
TEST(QRCodeSteps, EndOnTheStartLayerAfterTheRedraw) {
  QRPage qr;
  qr.SetLayers({u"Art", u"QR:1"}, u"Art");
  qr.Run();
  std::vector<std::string> closing;
  bool afterLastLabel = false;
  for (const auto& record : qr.page.app->calls.records()) {
    if (record.operation == "HostLayer.CreateText") {
      afterLastLabel = true;
      closing.clear();
      continue;
    }
    if (afterLastLabel && !record.operation.ends_with("GetActiveDocument") &&
        !record.operation.ends_with("GetActivePage") && !record.operation.ends_with("GetActiveLayer"))
      closing.push_back(record.operation + "(" + record.arguments + ")");
  }
  EXPECT_EQ(closing, (std::vector<std::string>{
                         "HostLayer.SetEditable(0)", "HostLayer.Activate()", "HostApplication.SetBatchMode(0)",
                         "HostApplication.Refresh()", "HostApplication.GetActiveWindow()",
                         "HostWindow.RefreshWindow()", "HostLayer.CreateLineSegment(0, 0, 0.03937007874015748, "
                                                       "0.03937007874015748)",
                         "HostShape.Delete()"}));
  // Batch mode goes on first; the old job layer goes before the new one is made.
  const std::vector<std::string> operations = qr.page.app->calls.Operations();
  ASSERT_FALSE(operations.empty());
  EXPECT_EQ(operations.front(), "HostApplication.SetBatchMode");
  const auto at = [&](const char* operation) {
    return std::find(operations.begin(), operations.end(), operation) - operations.begin();
  };
  EXPECT_LT(at("HostLayer.Delete"), at("HostPage.CreateLayer"));
  EXPECT_LT(at("HostPage.CreateLayer"), at("HostLayer.CreateRectangle"));
}

// The walk over the old job layers, from the page's layers to the new job layer: each layer is
// asked for its next one before it may go, and the last layer for none.
TEST(QRCodeSteps, TheOldJobLayerWalkAsksTheLastLayerForNoNextOne) {
  const struct {
    std::vector<std::u16string> layers;
    std::vector<std::string> walk;
  } cases[] = {
      {{u"QR:1"}, {"HostLayer.GetName", "HostLayer.Delete"}},
      {{u"Art"}, {"HostLayer.GetName"}},
      {{u"QR:1", u"Art", u"QR:2"},
       {"HostLayer.GetNextLayer(1)", "HostLayer.GetName", "HostLayer.Delete", "HostLayer.GetNextLayer(1)",
        "HostLayer.GetName", "HostLayer.GetName", "HostLayer.Delete"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layers.size()) + " layers, the first " + std::string(_bstr_t(c.layers[0].c_str())));
    QRPage qr;
    qr.SetLayers(c.layers, c.layers.front());
    qr.page.app->calls.Clear();
    qr.Run();
    std::vector<std::string> walk;
    bool inWalk = false;
    for (const auto& record : qr.page.app->calls.records()) {
      if (record.operation == "HostPage.CreateLayer") break;
      if (inWalk && !record.operation.ends_with("GetActiveDocument") && !record.operation.ends_with("GetActivePage"))
        walk.push_back(record.operation + (record.arguments.empty() ? "" : "(" + record.arguments + ")"));
      if (record.operation == "HostLayers.GetFirstLayer") inWalk = true;
    }
    EXPECT_EQ(walk, c.walk);
  }
}

// Any host call failing ends the run with batch mode off; the next run still leaves exactly one
// job layer, carrying the number the counter holds.
TEST(QRCodeFailures, EveryFailingCallLeavesBatchModeOffAndTheNextRunOneJobLayer) {
  QRPage qr("[Pirelon]\nQR_DIAGONAL=1\n");
  qr.Run();  // from here on every run finds one old job layer
  const std::string counter = qr.StoredCounter();
  qr.page.app->calls.Clear();
  qr.Run();
  const std::vector<std::string> clean = qr.page.app->calls.Operations();
  ASSERT_GT(clean.size(), 100u);
  const std::vector<std::size_t> failing = CallsToFail(clean);
  // The first squares of both codes are among them.
  EXPECT_GE(std::count_if(failing.begin(), failing.end(),
                          [&](std::size_t k) { return clean[k - 1] == "HostLayer.CreateRectangle"; }),
            2);
  for (std::size_t k : failing) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + clean[k - 1]);
    // Each failing run starts as the clean one did, on "Layer 1" with the same job number (the
    // number decides how many squares there are), so its k-th call is the clean run's.
    qr.page.page().activeLayer = qr.page.Layer(u"Layer 1");
    WritePrivateProfileStringW(u"Pirelon", u"QRCODE", _bstr_t(counter.c_str()), kSettingsPath);
    qr.page.app->calls.Clear();
    qr.page.app->calls.FailCall("", static_cast<int>(k), E_FAIL);
    ExpectComError(E_FAIL, [&] { qr.Run(); });
    qr.page.app->calls.ClearFailures();
    EXPECT_FALSE(qr.page.app->batchMode());

    qr.Run();
    const auto jobLayers = qr.JobLayers();
    ASSERT_EQ(jobLayers.size(), 1u);
    EXPECT_EQ(std::string(_bstr_t(jobLayers[0]->name.c_str())), "QR:" + qr.StoredCounter());
    EXPECT_EQ(ShapesOfKind(*jobLayers[0], hostsim::ShapeKind::Text).size(), 2u);
  }
}

}  // namespace
