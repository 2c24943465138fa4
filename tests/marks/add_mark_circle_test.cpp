// Add Mark Circle end to end on the simulated host: which layout runs, the button face, the
// Crease and Cut layers, repeated runs, locked and printing layers, the Chinese layer names,
// pages without an active page or layer, and host failures in the middle of the work.
#include <gtest/gtest.h>

#include <optional>

#include "marks/circle_marks.h"
#include "marks/plot_layers.h"
#include "platform/codepage.h"
#include "plugin/command_handlers.h"
#include "plugin/layer_names.h"
#include "tests/marks/mark_page.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"

namespace {

using hostsim::Shape;

// The faces the button gets: the full one for four-point layouts and the half one for two-point
// layouts. kOldFace is the face before any run, and it stays when nothing is drawn.
constexpr const char16_t* kFullFace = u"C:\\Program Files\\Tavro Host\\Plugins64\\AddMarkCircle.bmp";
constexpr const char16_t* kHalfFace = u"C:\\Program Files\\Tavro Host\\Plugins64\\AddMarkCircleHalf.bmp";
constexpr const char16_t* kOldFace = u"old.bmp";

// The plug-in's bar with a button of another command before the Add Mark Circle button.
std::shared_ptr<hostsim::Control> AddBarWithButton(hostsim::Application& app) {
  // Assumes MarkPage's application already has this bar. Another command's button goes first, so
  // the search must look past it; the Add Mark Circle button is returned so that tests can read
  // its iconPath.
  auto bar = app.FindCommandBar(u"Tavro Standard");
  bar->controls.push_back(std::make_shared<hostsim::Control>(hostsim::Control{u"DAD_AddQRCode", u"", u"qr.bmp"}));
  auto button = std::make_shared<hostsim::Control>(hostsim::Control{u"DAD_AddMarkCircle", u"", kOldFace});
  bar->controls.push_back(button);
  return button;
}

// A line that stands for the user's own shape, so tests can tell layers that are cleared from
// layers that are kept.
void AddUserShape(hostsim::Layer& layer) { layer.Add(Shape::Line({0, 0}, {1, 1})); }

// mode and segments go into MARK_POINT_MODE and PAGE_SEG_ENABLE. marks and numbers are the shapes
// expected on Mark Layer and Extra Layer, and face is the icon expected afterwards.
struct ModeCase {
  const char* name;
  std::int32_t mode;
  bool segments;
  std::size_t marks;
  std::size_t numbers;
  const char16_t* face;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class MarkPointModes : public testing::TestWithParam<ModeCase> {};

TEST_P(MarkPointModes, RunTheirLayoutShowItOnTheButtonAndSetUpCreaseAndCut) {
  const ModeCase& c = GetParam();
  MarkPage page;
  auto button = AddBarWithButton(*page.app);
  page.plugin->MARK_POINT_MODE = c.mode;
  page.plugin->PAGE_SEG_ENABLE = c.segments;
  OnAddMarkCircle(*page.plugin);

  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), c.marks);
  EXPECT_EQ(page.Shapes(u"Extra Layer").size(), c.numbers);
  EXPECT_EQ(button->iconPath, c.face);
  std::vector<std::u16string> layers{u"Layer 1"};
  // Assist, Mark and Extra are only made when marks are drawn. Crease and Cut come last in every
  // mode, even one that draws nothing.
  if (c.marks > 0) layers.insert(layers.end(), {u"Assist Layer", u"Mark Layer", u"Extra Layer"});
  layers.insert(layers.end(), {u"Crease Layer", u"Cut Layer"});
  EXPECT_EQ(page.LayerNames(), layers);
  EXPECT_FALSE(page.Layer(u"Crease Layer")->printable);
  EXPECT_FALSE(page.Layer(u"Cut Layer")->printable);
  // The command hands the page back with its starting layer active.
  EXPECT_EQ(page.page().activeLayer, page.Layer(u"Layer 1"));
  EXPECT_FALSE(page.app->batchMode());
  // The drawer and each layer set-up redraw once.
  EXPECT_EQ(page.app->refreshes, c.marks > 0 ? 3 : 2);
}

// Mode 0 draws four marks, or eight marks and three numbers with segments. Mode 1 draws two marks
// whatever the segment setting. Modes 2 and -1 draw nothing and leave the face alone. The last
// argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Modes, MarkPointModes,
    testing::Values(ModeCase{"FourPoint", 0, false, 4, 0, kFullFace}, ModeCase{"Segmented", 0, true, 8, 3, kFullFace},
                    ModeCase{"TwoPoint", 1, false, 2, 0, kHalfFace},
                    ModeCase{"TwoPointIgnoresSegments", 1, true, 2, 0, kHalfFace},
                    ModeCase{"ModeTwoDrawsNothing", 2, false, 0, 0, kOldFace},
                    ModeCase{"ModeMinusOneDrawsNothing", -1, true, 0, 0, kOldFace}),
    [](const testing::TestParamInfo<ModeCase>& param) { return param.param.name; });

// Only the first Add Mark Circle button on the bar gets the new face; a later one with the same
// command keeps kOldFace.
TEST(AddMarkCircle, ChangesTheFaceOfTheFirstButtonOnlyAndDrawsWithoutAny) {
  MarkPage page;
  auto first = AddBarWithButton(*page.app);
  auto second = std::make_shared<hostsim::Control>(hostsim::Control{u"DAD_AddMarkCircle", u"", kOldFace});
  page.app->FindCommandBar(u"Tavro Standard")->controls.push_back(second);
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(first->iconPath, kFullFace);
  EXPECT_EQ(second->iconPath, kOldFace);

  // The user removed the button: the marks come all the same.
  auto& controls = page.app->FindCommandBar(u"Tavro Standard")->controls;
  // Removes every control after the first, which takes out both Add Mark Circle buttons and leaves
  // only the QR code button.
  controls.erase(controls.begin() + 1, controls.end());
  page.plugin->MARK_POINT_MODE = 1;
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 2u);
  EXPECT_EQ(controls.at(0)->iconPath, u"qr.bmp");
}

TEST(AddMarkCircle, AFailingButtonSearchEndsTheCommandBeforeAnyMark) {
  MarkPage page;
  AddBarWithButton(*page.app);
  // FailCall fails the given occurrence of an operation, here the second GetCommandId. The test
  // shows that no layer is made and batch mode is never switched on.
  page.app->calls.FailCall("HostControl.GetCommandId", 2, E_FAIL);
  EXPECT_THROW(OnAddMarkCircle(*page.plugin), _com_error);
  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1"}));
  EXPECT_TRUE(page.app->batchModeHistory().empty());
}

TEST(AddMarkCircle, DoesNothingWithoutAnActivePage) {
  MarkPage page;
  auto button = AddBarWithButton(*page.app);
  page.document->activePage = nullptr;
  OnAddMarkCircle(*page.plugin);
  // With no active page the command stops after asking for it. It makes no further host call, and
  // so changes no face and sets no batch mode.
  EXPECT_EQ(page.app->calls.Operations(), (std::vector<std::string>{"HostApplication.GetActiveDocument", "HostDocument.GetActivePage"}));

  // With no document at all it stops one call sooner, after GetActiveDocument.
  page.app->CloseDocument(page.document);
  page.app->calls.Clear();
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(page.app->calls.Operations(), (std::vector<std::string>{"HostApplication.GetActiveDocument"}));
  EXPECT_EQ(button->iconPath, kOldFace);
  EXPECT_TRUE(page.app->batchModeHistory().empty());
}

TEST(AddMarkCircle, ASecondRunReplacesTheFirstAndKeepsCreaseAndCut) {
  MarkPage page;
  OnAddMarkCircle(*page.plugin);
  AddUserShape(*page.Layer(u"Mark Layer"));
  AddUserShape(*page.Layer(u"Assist Layer"));
  AddUserShape(*page.Layer(u"Extra Layer"));
  AddUserShape(*page.Layer(u"Crease Layer"));
  AddUserShape(*page.Layer(u"Cut Layer"));
  const auto crease = page.Layer(u"Crease Layer");

  // The second run clears Assist and Mark and draws them anew. It empties Extra, which four-point
  // draws nothing on. It keeps the same Crease layer object, and the user's shapes on Crease and
  // Cut stay; the page still has Layer 1 and the five layers.
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(page.LayerNames().size(), 6u);
  EXPECT_EQ(page.Shapes(u"Assist Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u);
  EXPECT_TRUE(page.Shapes(u"Extra Layer").empty());
  EXPECT_EQ(page.Layer(u"Crease Layer"), crease);
  EXPECT_EQ(page.Shapes(u"Crease Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Cut Layer").size(), 1u);
}

TEST(AddMarkCircle, SwitchingLayoutsLeavesOnlyTheLastRunsShapes) {
  MarkPage page;
  page.plugin->PAGE_SEG_ENABLE = true;
  OnAddMarkCircle(*page.plugin);
  ASSERT_EQ(page.Shapes(u"Extra Layer").size(), 3u);

  page.plugin->PAGE_SEG_ENABLE = false;
  OnAddMarkCircle(*page.plugin);
  // Each run clears the layers it draws on, so the numbers of a segmented run do not survive a run
  // without segments.
  EXPECT_TRUE(page.Shapes(u"Extra Layer").empty()) << "the segment numbers go";
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u);

  page.plugin->MARK_POINT_MODE = 1;
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 2u);
  EXPECT_EQ(page.Shapes(u"Assist Layer").size(), 1u);
  // The assist curve's number of sub-paths depends on the layout: 10 for two-point, 36 for
  // segmented four-point, and 20 without PAGE_SEG_LEN in the test at the end.
  EXPECT_EQ(page.Shapes(u"Assist Layer")[0]->curve.subPaths().size(), 10u);

  page.plugin->MARK_POINT_MODE = 0;
  page.plugin->PAGE_SEG_ENABLE = true;
  OnAddMarkCircle(*page.plugin);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 8u);
  EXPECT_EQ(page.Shapes(u"Assist Layer")[0]->curve.subPaths().size(), 36u);
}

TEST(AddMarkCircle, FixesTheFlagsOfLayersThatWereLockedOrPrinting) {
  MarkPage page;
  for (auto name : {u"Assist Layer", u"Mark Layer", u"Extra Layer", u"Crease Layer", u"Cut Layer"}) {
    // The five layers already exist, all locked and carrying a user shape. Only Assist is
    // printing, and Mark is made not printing below.
    auto layer = page.page().AddLayer(name);
    layer->editable = false;
    layer->printable = name == std::u16string_view(u"Assist Layer");
    AddUserShape(*layer);
  }
  page.Layer(u"Mark Layer")->printable = false;
  // The starting layer is set back to Layer 1 after the layers are added, so the check is about
  // flags rather than which layer is active.
  page.page().activeLayer = page.Layer(u"Layer 1");
  OnAddMarkCircle(*page.plugin);

  EXPECT_EQ(page.LayerNames().size(), 6u) << "no layer is created twice";
  // Existing layers are reused and their flags forced: Assist not printing, Mark and Extra
  // printing, and Crease and Cut editable but not printing.
  EXPECT_FALSE(page.Layer(u"Assist Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Mark Layer")->printable);
  EXPECT_TRUE(page.Layer(u"Extra Layer")->printable);
  EXPECT_TRUE(page.Shapes(u"Extra Layer").empty()) << "the user's shape is gone";
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u);
  for (auto name : {u"Crease Layer", u"Cut Layer"}) {
    EXPECT_TRUE(page.Layer(name)->editable);
    EXPECT_FALSE(page.Layer(name)->printable);
    EXPECT_EQ(page.Shapes(name).size(), 1u) << "the plot paths stay";
  }
}

// Sets the ANSI code page for the length of a test and puts 1252 back when it ends, even when an
// assertion fails partway.
class AnsiCodePage {
 public:
  explicit AnsiCodePage(UINT codePage) { SetAnsiCodePage(codePage); }
  ~AnsiCodePage() { SetAnsiCodePage(1252); }
};

// Under code page 936 with the Chinese names set, the command works only on layers with those
// names. The English-named layers keep their user shapes and their flags, and the new layers are
// appended after them.
TEST(AddMarkCircle, WorksOnTheChineseLayersAndLeavesTheEnglishOnesAlone) {
  AnsiCodePage chinese(936);
  MarkPage page;
  for (auto name : {u"Mark Layer", u"Crease Layer"}) AddUserShape(*page.page().AddLayer(name));
  page.page().activeLayer = page.Layer(u"Layer 1");
  const LayerNames& cn = kChineseLayerNames;
  page.plugin->assistLayerName = cn.assist;
  page.plugin->markLayerName = cn.mark;
  page.plugin->extraLayerName = cn.extra;
  page.plugin->creaseLayerName = cn.crease;
  page.plugin->cutLayerName = cn.cut;
  page.plugin->PAGE_SEG_ENABLE = true;
  OnAddMarkCircle(*page.plugin);

  EXPECT_EQ(page.LayerNames(), (std::vector<std::u16string>{u"Layer 1", u"Mark Layer", u"Crease Layer", u"辅助层",
                                                            u"标记层", u"附加层", u"压痕层", u"切割层"}));
  EXPECT_EQ(page.Shapes(u"标记层").size(), 8u);
  EXPECT_EQ(page.Shapes(u"附加层").size(), 3u);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Crease Layer").size(), 1u);
  EXPECT_TRUE(page.Layer(u"Mark Layer")->editable);
  EXPECT_TRUE(page.Layer(u"Crease Layer")->printable);
}

TEST(AddMarkCircle, OnAPageWithoutAnActiveLayerDrawsAndFailsAtTheEndWithBatchModeOff) {
  MarkPage page;
  // With no active layer the drawing still runs, and the command fails only when it needs the
  // starting layer at the end, reporting E_POINTER.
  page.page().activeLayer = nullptr;
  std::optional<HRESULT> failure;
  try {
    OnAddMarkCircle(*page.plugin);
  } catch (const _com_error& e) {
    failure = e.Error();
  }
  EXPECT_EQ(failure, E_POINTER);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u) << "everything is drawn before the start layer is needed";
  // Extra is left not editable, so the drawer's flags were set before the failure; compare the
  // failure in the middle of a drawer, where Mark stays editable.
  EXPECT_FALSE(page.Layer(u"Extra Layer")->editable);
  EXPECT_EQ(page.Layer(u"Crease Layer"), nullptr) << "the set-up does not run after a failed drawer";
  EXPECT_FALSE(page.app->batchMode());

  // The set-up alone: the layer is made and made not printing, then the same failure.
  page.page().activeLayer = nullptr;
  // EnsureCreaseLayer called alone creates the layer and makes it not printing before it fails the
  // same way, and it still turns batch mode off.
  EXPECT_THROW(EnsureCreaseLayer(*page.plugin), _com_error);
  ASSERT_NE(page.Layer(u"Crease Layer"), nullptr);
  EXPECT_FALSE(page.Layer(u"Crease Layer")->printable);
  EXPECT_FALSE(page.app->batchMode());
}

TEST(LayerSetUp, TakesItsStepsInOrder) {
  MarkPage page;
  // Only these operations are kept. steps() returns each one with its arguments and then clears
  // the record for the next call.
  const std::vector<std::string> interesting{"HostApplication.SetBatchMode", "HostPage.GetActiveLayer",
                                             "HostLayers.FindLayer",         "HostPage.CreateLayer",
                                             "HostLayer.SetEditable",        "HostLayer.SetPrintable",
                                             "HostLayer.Activate",           "HostApplication.Refresh",
                                             "HostWindow.RefreshWindow"};
  auto steps = [&] {
    std::vector<std::string> seen;
    for (const auto& record : page.app->calls.records())
      if (std::find(interesting.begin(), interesting.end(), record.operation) != interesting.end())
        seen.push_back(record.operation + "(" + record.arguments + ")");
    page.app->calls.Clear();
    return seen;
  };
  // On the first run the layer is missing, so it is created and looked up again. A new layer gets
  // no SetEditable, only SetPrintable(0). Batch mode goes off before the two redraws.
  EnsureCutLayer(*page.plugin);
  EXPECT_EQ(steps(), (std::vector<std::string>{
                         "HostApplication.SetBatchMode(1)", "HostPage.GetActiveLayer()",
                         "HostLayers.FindLayer(\"Cut Layer\")", "HostPage.CreateLayer(\"Cut Layer\")",
                         "HostLayers.FindLayer(\"Cut Layer\")", "HostLayer.SetPrintable(0)", "HostLayer.Activate()",
                         "HostApplication.SetBatchMode(0)", "HostApplication.Refresh()", "HostWindow.RefreshWindow()"}));
  // On the second run the layer is found. It is made editable and then not printing, with a fresh
  // FindLayer before each flag.
  EnsureCutLayer(*page.plugin);
  EXPECT_EQ(steps(), (std::vector<std::string>{
                         "HostApplication.SetBatchMode(1)", "HostPage.GetActiveLayer()",
                         "HostLayers.FindLayer(\"Cut Layer\")", "HostLayers.FindLayer(\"Cut Layer\")",
                         "HostLayer.SetEditable(1)", "HostLayers.FindLayer(\"Cut Layer\")", "HostLayer.SetPrintable(0)",
                         "HostLayer.Activate()", "HostApplication.SetBatchMode(0)", "HostApplication.Refresh()",
                         "HostWindow.RefreshWindow()"}));
}

TEST(AddMarkCircle, AFailureInTheMiddleOfADrawerKeepsWhatWasDoneAndSwitchesBatchModeOff) {
  MarkPage page;
  // The third CreateEllipse fails partway through the marks. The assist curve and the first two
  // mark shapes stay, and nothing after them runs.
  page.app->calls.FailCall("HostLayer.CreateEllipse", 3, E_FAIL);
  EXPECT_THROW(OnAddMarkCircle(*page.plugin), _com_error);
  EXPECT_EQ(page.Shapes(u"Assist Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 2u) << "the top-left mark and the top-right circle stay";
  EXPECT_TRUE(page.Layer(u"Mark Layer")->editable) << "the flags are not set";
  EXPECT_EQ(page.Layer(u"Crease Layer"), nullptr);
  EXPECT_FALSE(page.app->batchMode());
}

// Every host call of the command failing in turn: the failure leaves the command with the
// host's status, and batch mode is never left on.
class EveryCallFailing : public testing::TestWithParam<ModeCase> {};

// A clean run first counts the host calls. Then each call in turn, from the first to the last, is
// made to fail with a planted status.
TEST_P(EveryCallFailing, EndsTheCommandWithBatchModeOff) {
  const ModeCase& c = GetParam();
  auto run = [&](MarkPage& page) {
    AddBarWithButton(*page.app);
    page.plugin->MARK_POINT_MODE = c.mode;
    page.plugin->PAGE_SEG_ENABLE = c.segments;
    OnAddMarkCircle(*page.plugin);
  };
  std::size_t calls = 0;
  {
    MarkPage page;
    run(page);
    calls = page.app->calls.records().size();
  }
  // Requires a substantial run, so that failing each call in turn covers drawing as well as
  // set-up.
  ASSERT_GT(calls, 50u);
  // The command must end with exactly this status, so it neither swallows the host's failure nor
  // replaces it. Batch mode must be off after every one of the failures.
  constexpr HRESULT kPlanted = static_cast<HRESULT>(0x80041234u);
  for (std::size_t n = 1; n <= calls; ++n) {
    MarkPage page;
    page.app->calls.FailCall("", static_cast<int>(n), kPlanted);
    HRESULT status = S_OK;
    try {
      run(page);
    } catch (const _com_error& e) {
      status = e.Error();
    }
    EXPECT_EQ(status, kPlanted) << "call " << n << " " << page.app->calls.records().at(n - 1).operation;
    EXPECT_FALSE(page.app->batchMode()) << "call " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryCallFailing,
                         testing::Values(ModeCase{"FourPoint", 0, false, 4, 0, kFullFace},
                                         ModeCase{"Segmented", 0, true, 8, 3, kFullFace},
                                         ModeCase{"TwoPoint", 1, false, 2, 0, kHalfFace}),
                         [](const testing::TestParamInfo<ModeCase>& param) { return param.param.name; });

// RunCommand reads the settings file and returns S_OK even when the second CreateText fails. That
// run leaves one number on Extra, and the next run draws everything again.
TEST(AddMarkCircleCommand, ReadsTheSettingsFileAndSurvivesAHostFailure) {
  MachineRoot machine;
  machine.WriteSettingsFile("[Pirelon]\nMARK_POINT_MODE=0\nPAGE_SEG_ENABLE=1\nPAGE_SEG_LEN=50\nDIAMETER=3.5\n");
  MarkPage page;
  page.app->calls.FailCall("HostLayer.CreateText", 2, E_FAIL);
  EXPECT_EQ(RunCommand(*page.plugin, u"DAD_AddMarkCircle"), S_OK);
  EXPECT_EQ(page.Shapes(u"Extra Layer").size(), 1u);
  EXPECT_FALSE(page.app->batchMode());

  EXPECT_EQ(RunCommand(*page.plugin, u"DAD_AddMarkCircle"), S_OK);
  // 279 mm in 50 mm segments: five whole ones and 29 mm added to the last.
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 12u);
  EXPECT_EQ(page.Shapes(u"Extra Layer").size(), 5u);
  // The width of the mark shape at index 1 follows DIAMETER=3.5 from the settings file.
  EXPECT_NEAR(Mm(page.Shapes(u"Mark Layer")[1]->BoundingBox().Width()), 3.5, kMmTolerance);
  EXPECT_FALSE(page.Layer(u"Cut Layer")->printable);
}

// With PAGE_SEG_LEN missing, segments are on but the page is one segment. It gets four marks and a
// single number, "1".
TEST(AddMarkCircleCommand, WithoutThePageSegmentLengthKeyDrawsOneNumberedSegment) {
  MachineRoot machine;
  machine.WriteSettingsFile("[Pirelon]\nPAGE_SEG_ENABLE=1\n");
  MarkPage page;
  EXPECT_EQ(RunCommand(*page.plugin, u"DAD_AddMarkCircle"), S_OK);
  EXPECT_EQ(page.Shapes(u"Mark Layer").size(), 4u);
  ASSERT_EQ(page.Shapes(u"Extra Layer").size(), 1u);
  EXPECT_EQ(page.Shapes(u"Extra Layer")[0]->text().text, u"1");
  EXPECT_EQ(page.Shapes(u"Assist Layer")[0]->curve.subPaths().size(), 20u);
}

}  // namespace
