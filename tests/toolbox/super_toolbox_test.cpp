// The Vavez Ivavazu dialog through its command: created once and placed topmost, shown again
// with the language of each command, its texts in English and Chinese, the enable rules, and gone
// with the plug-in object.
#include <gtest/gtest.h>

#include <map>

#include "hostsim/handles.h"
#include "platform/dialog_user.h"
#include "platform/winuser.h"
#include "plugin/invoke_helpers.h"
#include "plugin/machine_root.h"
#include "plugin/plugin_handle.h"
#include "toolbox/resource.h"
#include "toolbox/super_toolbox.h"

namespace {

struct PlacementCase {
  int screenWidth, screenHeight;
  LONG width, height;
  LONG x, y;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.screenWidth << "x" << c.screenHeight << " dialog " << c.width << "x" << c.height;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

// Each corner is three quarters of the free width and half the free height, divided as integers:
// 1920 x 1080 with a 400 x 320 dialog gives (1920 - 400) * 3 / 4 = 1140 and (1080 - 320) / 2 =
// 380.
TEST_P(PlacementTest, ThreeQuartersOfTheFreeWidthHalfTheFreeHeight) {
  const PlacementCase& c = GetParam();
  const POINT at = SuperToolboxPosition(c.screenWidth, c.screenHeight, c.width, c.height);
  EXPECT_EQ(at.x, c.x);
  EXPECT_EQ(at.y, c.y);
}

// The second and third cases round odd remainders down: 645 * 3 / 4 = 483.75 becomes 483, and 761
// / 2 becomes 380. In the last case the free space is negative, so -13 / 2 gives -6 rather than
// -7.
INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(PlacementCase{1920, 1080, 400, 320, 1140, 380},
                                           PlacementCase{1024, 768, 379, 313, 483, 227},
                                           PlacementCase{1921, 1081, 400, 320, 1140, 380},
                                           // a screen smaller than the dialog: truncated toward zero
                                           PlacementCase{800, 600, 1000, 613, -150, -6}));

// g_exFunDlg is a global that outlives each fixture, so every test starts from a fresh machine,
// application and plug-in handle, but it relies on TearDown to drop the dialog.
class SuperToolboxTest : public ::testing::Test {
 protected:
  // The command runs only for a loaded plug-in: it holds the application as after a load.
  void SetUp() override { plugin_->application = hostsim::MakeApplicationHandle(app_); }
  // Resetting the global here lets the next test find g_exFunDlg null, as
  // FirstCommandCreatesPlacesAndShowsTheDialogTopmost asserts. Clearing application undoes SetUp.
  void TearDown() override {
    g_exFunDlg.reset();
    plugin_->application = nullptr;
  }
  // The LANGUAGE line is written before each run, and the tests below find its code again in
  // g_exFunDlg->language. Both asserts stop the test if the command fails or leaves no dialog.
  void Command(const char* language) {
    machine_.WriteSettingsFile(std::string("[Pirelon]\nLANGUAGE=") + language + "\n");
    ASSERT_EQ(RunCommand(*plugin_, u"DAD_SuperToolbox"), S_OK);
    ASSERT_NE(g_exFunDlg, nullptr);
  }
  HWND Item(int id) const { return g_exFunDlg->GetDlgItem(id); }
  // Snapshots the dialog and looks up the control by identifier. A missing one records a failure
  // and returns an empty view, so the calling test keeps going.
  machine::ControlView View(int id) const {
    const auto view = machine::ViewDialog(g_exFunDlg->m_hWnd);
    for (const auto& c : view->controls)
      if (c.id == id) return c;
    ADD_FAILURE() << "no control " << id;
    return {};
  }
  MachineRoot machine_;
  std::shared_ptr<hostsim::Application> app_ = hostsim::Application::Create();
  PluginHandle plugin_;
};

// The screen metrics are fixed so that the expected rectangle below can be computed.
TEST_F(SuperToolboxTest, FirstCommandCreatesPlacesAndShowsTheDialogTopmost) {
  machine::SetSystemMetric(SM_CXSCREEN, 1920);
  machine::SetSystemMetric(SM_CYSCREEN, 1080);
  ASSERT_EQ(g_exFunDlg, nullptr);
  OnSuperToolbox(*plugin_);
  ASSERT_NE(g_exFunDlg, nullptr);
  // 253 x 193 dialog units at base units 6 x 13: 379 x 313 pixels.
  const LONG w = 379, h = 313;
  RECT rect{};
  g_exFunDlg->GetWindowRect(&rect);
  // (1920 - 379) * 3 / 4 = 1155 and (1080 - 313) / 2 = 383, so the expected rectangle is {1155,
  // 383, 1534, 696}, the same rule that PlacementTest checks.
  EXPECT_EQ(rect, (RECT{(1920 - w) * 3 / 4, (1080 - h) / 2, (1920 - w) * 3 / 4 + w, (1080 - h) / 2 + h}));
  const auto view = machine::ViewDialog(g_exFunDlg->m_hWnd);
  EXPECT_TRUE(view->topmost);
  EXPECT_TRUE(view->visible);
  EXPECT_EQ(view->caption, u"Vavez Ivavazu");
  EXPECT_EQ(g_exFunDlg->plugin, plugin_.get());
  // No settings file is written in this test, yet the language reads "EN".
  EXPECT_STREQ(g_exFunDlg->language, "EN");
  EXPECT_STREQ(g_exFunDlg->GetRuntimeClass()->m_lpszClassName, "ExFunDlg");
  EXPECT_TRUE(g_exFunDlg->IsKindOf(&CDialogEx::classCDialogEx));
}

// With the first outline type selected, Outline Offset, Rounded Radius and Back & Forth start
// disabled. The count and space edits start enabled and hold their defaults.
TEST_F(SuperToolboxTest, InitialStateOfTheControls) {
  Command("EN");
  const std::map<int, std::u16string> texts = {{IDC_OUTLINE_OFFSET, u"0"}, {IDC_ROUNDED_RADIUS, u"0"},
                                               {IDC_X_COUNT, u"3"},        {IDC_Y_COUNT, u"4"},
                                               {IDC_X_SPACE, u"2"},        {IDC_Y_SPACE, u"2"}};
  for (const auto& [id, text] : texts) EXPECT_EQ(View(id).text, text) << id;
  const std::map<int, bool> enabled = {{IDC_OUTLINE_OFFSET, false}, {IDC_ROUNDED_RADIUS, false},
                                       {IDC_BACK_AND_FORTH, false}, {IDC_X_SPACE, true},
                                       {IDC_X_COUNT, true},         {IDC_Y_COUNT, true},
                                       {IDC_Y_SPACE, true},         {IDC_AUTO_FILL_PAGE, true}};
  for (const auto& [id, on] : enabled) EXPECT_EQ(View(id).enabled, on) << id;
  EXPECT_FALSE(View(IDC_AUTO_FILL_PAGE).checked);
  EXPECT_FALSE(View(IDC_BACK_AND_FORTH).checked);
  EXPECT_EQ(View(IDC_OUTLINE_TYPE).current, 0);
  EXPECT_EQ(View(IDC_OUTLINE_TYPE).items,
            (std::vector<std::u16string>{u"Step & Repeat", u"Rectangle", u"Hor & Ver Lines", u"Label Lines",
                                         u"Ellipse", u"Mobius Strip"}));
}

// Every text SetLanguage touches, as stored in the control.
const std::map<int, std::u16string> kEnglish = {
    {1007, u"Quick Arrange:"}, {1018, u"Outline Type:"}, {1020, u"Outline Offset:"}, {1023, u"Rounded Radius:"},
    {1006, u"Auto Fill Page"}, {1026, u"Back && Forth"}, {1012, u"Dir X Count:"},    {1014, u"Space:"},
    {1013, u"Dir Y Count:"},   {1015, u"Space:"},        {1001, u"Generate"},        {1027, u"Extra Function:"},
    {1002, u"Table To Label Lines"}, {1003, u"Split && Remove Duplicates"}, {1004, u"Reconnect Crease && Cut"},
    {1022, u"mm"}, {1016, u"mm"}, {1017, u"mm"}, {1025, u"mm"}};
// The keys are the same identifiers as kEnglish. Only the captions change, and the four "mm" unit
// labels stay as they are.
const std::map<int, std::u16string> kChinese = {
    {1007, u"快速排列:"}, {1018, u"轮廓类型:"},   {1020, u"轮廓偏移:"}, {1023, u"圆角半径:"},
    {1006, u"自动填充页面"}, {1026, u"往返双线"}, {1012, u"X方向数量:"}, {1014, u"间距:"},
    {1013, u"Y方向数量:"}, {1015, u"间距:"},      {1001, u"生成"},        {1027, u"额外功能:"},
    {1002, u"表格转标签线"}, {1003, u"打散并去重"}, {1004, u"重连切割与压痕"},
    {1022, u"mm"}, {1016, u"mm"}, {1017, u"mm"}, {1025, u"mm"}};
// Entries are in list-index order: index 4 (Ellipse) and index 5 (Mobius Strip) are the ones the
// tests below choose.
const std::vector<std::u16string> kEnglishItems = {u"Step & Repeat", u"Rectangle", u"Hor & Ver Lines",
                                                   u"Label Lines", u"Ellipse", u"Mobius Strip"};
const std::vector<std::u16string> kChineseItems = {u"步长与重复", u"矩形", u"横竖线", u"标签线", u"椭圆", u"莫比乌斯环"};

// Ellipse is reselected before every command, so a refilled list shows up as the current index
// falling back to 0. The first step is EN after EN, and FR counts as no change, so neither
// refreshes. FR still gets the English texts.
TEST_F(SuperToolboxTest, LanguageTransitionsPutInTheTextsAndKeepTheValues) {
  const struct {
    const char* code;
    const std::map<int, std::u16string>* texts;
    const std::vector<std::u16string>* items;
    bool refreshed;  // a change to "EN" or "CN" refills the list and resets the enable states
  } steps[] = {{"EN", &kEnglish, &kEnglishItems, false}, {"CN", &kChinese, &kChineseItems, true},
               {"EN", &kEnglish, &kEnglishItems, true},  {"FR", &kEnglish, &kEnglishItems, false},
               {"CN", &kChinese, &kChineseItems, true}};
  Command("EN");
  // Values the user set, which a switch leaves alone.
  machine::ReplaceText(Item(IDC_Y_SPACE), u"3.5");
  // Checking Auto Fill Page disables both count edits, which is why every step expects X Count
  // disabled.
  machine::Click(Item(IDC_AUTO_FILL_PAGE));
  for (const auto& step : steps) {
    SCOPED_TRACE(step.code);
    machine::ChooseListItem(Item(IDC_OUTLINE_TYPE), 4);  // Ellipse enables Outline Offset
    Command(step.code);
    EXPECT_STREQ(g_exFunDlg->language, step.code);
    for (const auto& [id, text] : *step.texts) EXPECT_EQ(View(id).text, text) << id;
    EXPECT_EQ(View(IDC_OUTLINE_TYPE).items, *step.items);
    // Without a refill, the Ellipse choice and the Outline Offset it enabled are both still in
    // place.
    if (!step.refreshed) {
      EXPECT_EQ(View(IDC_OUTLINE_TYPE).current, 4);  // nothing new shows
      EXPECT_TRUE(View(IDC_OUTLINE_OFFSET).enabled);
    } else {
      EXPECT_EQ(View(IDC_OUTLINE_TYPE).current, 0);  // refilled, back at the first item
      EXPECT_FALSE(View(IDC_OUTLINE_OFFSET).enabled);  // and the enable states of type 0
    }
    // Edit texts and check states the user set come through every switch of language.
    EXPECT_EQ(View(IDC_Y_SPACE).text, u"3.5");
    EXPECT_TRUE(View(IDC_AUTO_FILL_PAGE).checked);
    EXPECT_FALSE(View(IDC_X_COUNT).enabled);  // the count edits are not touched
  }
  // Shown with a single ampersand.
  Command("EN");
  // The controls store "&&", and the label shows one "&", because a single ampersand would mark a
  // mnemonic.
  EXPECT_EQ(View(IDC_BACK_AND_FORTH).shown, u"Back & Forth");
  EXPECT_EQ(View(IDC_SPLIT_REMOVE_DUPLICATES).shown, u"Split & Remove Duplicates");
}

// The resource as its Part draws it: the dialog's box, every control's identifier, kind and box in
// dialog units in template order (the tab order), and the styles of each kind of control.
TEST_F(SuperToolboxTest, TheTemplatePutsEveryControlInItsBox) {
  using K = ControlKind;
  // The array order is part of the check: controls must appear in this template order, which is
  // also the tab order.
  const struct {
    WORD id;
    ControlKind kind;
    short x, y, w, h;
  } expected[] = {
      {1007, K::GroupBox, 7, 7, 239, 89},     {1018, K::Label, 12, 20, 44, 8},
      {1019, K::DropDownList, 59, 18, 184, 30}, {1020, K::Label, 12, 36, 49, 8},
      {1021, K::Edit, 63, 32, 40, 14},        {1022, K::Label, 107, 35, 12, 8},
      {1006, K::CheckBox, 12, 50, 59, 10},    {1012, K::Label, 12, 64, 40, 8},
      {1008, K::Edit, 54, 61, 40, 14},        {1014, K::Label, 98, 64, 23, 8},
      {1010, K::Edit, 124, 61, 40, 14},       {1016, K::Label, 168, 64, 12, 8},
      {1013, K::Label, 12, 80, 40, 8},        {1009, K::Edit, 54, 76, 40, 14},
      {1015, K::Label, 98, 80, 23, 8},        {1011, K::Edit, 124, 76, 40, 14},
      {1017, K::Label, 168, 80, 12, 8},       {1001, K::PushButton, 198, 67, 43, 16},
      {1023, K::Label, 125, 35, 56, 8},       {1024, K::Edit, 184, 32, 40, 14},
      {1025, K::Label, 228, 35, 12, 8},       {1026, K::CheckBox, 72, 50, 57, 10},
      {1027, K::GroupBox, 7, 99, 239, 79},    {1002, K::PushButton, 12, 110, 82, 16},
      {1003, K::PushButton, 12, 128, 92, 16}, {1004, K::PushButton, 105, 128, 88, 16},
  };
  Command("EN");
  const auto view = machine::ViewDialog(g_exFunDlg->m_hWnd);
  ASSERT_TRUE(view);
  // 253 x 193 dialog units at base units 6 x 13 give 253 * 6 / 4 = 379 by 193 * 13 / 8 = 313
  // pixels, the size used in the first test.
  EXPECT_EQ(view->box.cx, 253);
  EXPECT_EQ(view->box.cy, 193);
  ASSERT_EQ(view->controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& c = view->controls[i];
    const auto& e = expected[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(c.id, e.id) << "template position " << i;
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.box.x, e.x);
    EXPECT_EQ(c.box.y, e.y);
    EXPECT_EQ(c.box.cx, e.w);
    EXPECT_EQ(c.box.cy, e.h);
  }
  const DialogTemplate& t = kSuperToolboxTemplate;
  EXPECT_EQ(t.id, 101);
  EXPECT_EQ(t.language, 2052);
  EXPECT_EQ(t.style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS);
  EXPECT_EQ(t.exStyle, 0u);
  EXPECT_EQ(std::u16string(t.fontName), u"MS Shell Dlg");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.weight, 400);
  EXPECT_EQ(t.charset, 1);
  // The style rules hold for each control: all are visible children, only labels start a group,
  // and everything but labels and group boxes is a tab stop. Edits alone carry a border and
  // horizontal auto-scroll.
  for (const DialogControlTemplate& c : t.controls) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    const bool label = c.kind == K::Label, edit = c.kind == K::Edit, group = c.kind == K::GroupBox;
    EXPECT_EQ((c.style & WS_GROUP) != 0, label);
    EXPECT_EQ((c.style & WS_TABSTOP) != 0, !label && !group);
    EXPECT_EQ(c.style & (WS_BORDER | ES_AUTOHSCROLL), edit ? WS_BORDER | ES_AUTOHSCROLL : 0u);
    EXPECT_EQ(c.style & ES_NUMBER, 0u);  // no digit-only edit: the filtering is ExEdit's
  }
}

// Each row gives an outline type and the enable state of four controls. Type 5 comes just before
// type 0, so the X Space text that Mobius Strip leaves can be checked after 0 re-enables the
// field.
TEST_F(SuperToolboxTest, OutlineTypeEnableTable) {
  Command("EN");
  const struct {
    int index;
    bool offset, radius, backAndForth, xSpace;
  } rows[] = {{1, true, true, false, true}, {2, true, false, true, true}, {3, true, false, true, true},
              {4, true, false, false, true}, {5, false, false, false, false}, {0, false, false, false, true}};
  // A non-zero value is put in first, so the "0" found at the end can only have been written by
  // type 5.
  machine::ReplaceText(Item(IDC_X_SPACE), u"4");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    ASSERT_TRUE(machine::ChooseListItem(Item(IDC_OUTLINE_TYPE), row.index));
    EXPECT_EQ(View(IDC_OUTLINE_OFFSET).enabled, row.offset);
    EXPECT_EQ(View(IDC_ROUNDED_RADIUS).enabled, row.radius);
    EXPECT_EQ(View(IDC_BACK_AND_FORTH).enabled, row.backAndForth);
    EXPECT_EQ(View(IDC_X_SPACE).enabled, row.xSpace);
    EXPECT_TRUE(View(IDC_Y_SPACE).enabled);
    EXPECT_TRUE(View(IDC_X_COUNT).enabled);
    EXPECT_TRUE(View(IDC_AUTO_FILL_PAGE).enabled);
  }
  // Mobius Strip set X Space to "0"; the next type enabled it again with the "0" in it.
  EXPECT_EQ(View(IDC_X_SPACE).text, u"0");
  // No current item (an index out of range) changes nothing.
  ASSERT_TRUE(machine::ChooseListItem(Item(IDC_OUTLINE_TYPE), 1));
  g_exFunDlg->outlineTypeCombo.SetCurSel(-1);
  g_exFunDlg->OnCbnSelchangeOutlineType();
  EXPECT_TRUE(View(IDC_ROUNDED_RADIUS).enabled);
}

// TypeText returning false shows that a disabled count edit takes no keystrokes. A second click
// turns both counts back on.
TEST_F(SuperToolboxTest, AutoFillPageDisablesBothCounts) {
  Command("EN");
  ASSERT_TRUE(machine::Click(Item(IDC_AUTO_FILL_PAGE)));
  EXPECT_FALSE(View(IDC_X_COUNT).enabled);
  EXPECT_FALSE(View(IDC_Y_COUNT).enabled);
  EXPECT_FALSE(machine::TypeText(Item(IDC_X_COUNT), u"5"));
  ASSERT_TRUE(machine::Click(Item(IDC_AUTO_FILL_PAGE)));
  EXPECT_TRUE(View(IDC_X_COUNT).enabled);
  EXPECT_TRUE(View(IDC_Y_COUNT).enabled);
}

// An edit, the list, a push button and a check box are each tried. Neither Enter nor Escape may
// close or hide the dialog or change X Count.
TEST_F(SuperToolboxTest, EnterAndEscapeDoNothingAnywhere) {
  Command("EN");
  for (int id : {IDC_X_COUNT, IDC_OUTLINE_TYPE, IDC_GENERATE, IDC_AUTO_FILL_PAGE}) {
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
      ASSERT_TRUE(machine::PressKey(Item(id), key));
      EXPECT_TRUE(g_exFunDlg->IsWindowVisible()) << id << " " << key;
    }
  }
  EXPECT_EQ(View(IDC_X_COUNT).text, u"3");
}

// The close box only hides the dialog: the next command shows the same object, with the typed
// count and the moved position kept.
TEST_F(SuperToolboxTest, CloseBoxHidesAndTheNextCommandShowsTheSameValues) {
  Command("EN");
  ExFunDlg* first = g_exFunDlg.get();
  machine::ReplaceText(Item(IDC_X_COUNT), u"7");
  g_exFunDlg->SetWindowPos(nullptr, 10, 20, 0, 0, SWP_NOSIZE);  // the user moved it
  ASSERT_TRUE(machine::ClickCloseBox(g_exFunDlg->m_hWnd));
  EXPECT_FALSE(g_exFunDlg->IsWindowVisible());
  Command("EN");
  // Same object, not a second dialog.
  EXPECT_EQ(g_exFunDlg.get(), first);
  EXPECT_TRUE(g_exFunDlg->IsWindowVisible());
  EXPECT_EQ(View(IDC_X_COUNT).text, u"7");
  RECT rect{};
  g_exFunDlg->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
}

// The command still reports S_OK when the dialog cannot be created, and it leaves neither a
// half-made dialog nor a swapped resource handle behind.
TEST_F(SuperToolboxTest, FailedCreationLeavesNoDialogBehind) {
  machine::SetDialogCreationFails(true);
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_SuperToolbox"), S_OK);
  machine::SetDialogCreationFails(false);
  EXPECT_EQ(g_exFunDlg, nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), nullptr);  // the framework's resources put back
  Command("CN");  // the next command tries again
  EXPECT_STREQ(g_exFunDlg->language, "CN");
}

// Unload destroys both the dialog object and its window. A second plug-in object then creates the
// dialog itself, and its last Release clears the global too.
TEST_F(SuperToolboxTest, UnloadOrLastReleaseDestroysTheDialogAndItsWindow) {
  OnSuperToolbox(*plugin_);
  const HWND window = g_exFunDlg->m_hWnd;
  EXPECT_EQ(plugin_->OnUnload(), S_OK);
  EXPECT_EQ(g_exFunDlg, nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(machine::FindDialog(u"Vavez Ivavazu"), nullptr);
  PluginHandle other;
  OnSuperToolbox(*other);
  other.release()->Release();
  EXPECT_EQ(g_exFunDlg, nullptr);
}

// plugin_ creates the dialog, so when a different object is released, the dialog survives and
// still points at plugin_.
TEST_F(SuperToolboxTest, AnotherObjectsEndLeavesTheDialogAlone) {
  PluginHandle other;
  OnSuperToolbox(*plugin_);
  other.release()->Release();
  ASSERT_NE(g_exFunDlg, nullptr);
  EXPECT_EQ(g_exFunDlg->plugin, plugin_.get());
}

}  // namespace
