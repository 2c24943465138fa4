// The dialog stand-in driven as a user drives a dialog: typed keys pass PreTranslateMessage before
// the control sees them, the message maps route notifications and keys to the handlers, data
// exchange binds the controls, and the windows keep text, enable, visible, check and list state.
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/afxwin.h"
#include "platform/dialog_user.h"
#include "platform/winuser.h"

namespace {

// These IDs match the ids in kControls and are used to look the controls up and bind them.
constexpr WORD kEdit = 10, kCheck = 11, kList = 12, kButton = 13, kLabel = 14;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Text uses "&&" for a literal ampersand and "&" before a mnemonic letter, so the shown text is
// "Salt & Pepper" and "Go".
const DialogControlTemplate kControls[] = {
    {kEdit, ControlKind::Edit, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {10, 10, 40, 14}, u""},
    {kCheck, ControlKind::CheckBox, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, {10, 30, 50, 10}, u"Salt && Pepper"},
    {kList, ControlKind::DropDownList, kChild | CBS_DROPDOWNLIST | WS_TABSTOP, {10, 45, 60, 30}, u""},
    {kButton, ControlKind::PushButton, kChild | BS_PUSHBUTTON | WS_TABSTOP, {70, 10, 40, 14}, u"&Go"},
    {kLabel, ControlKind::Label, kChild | SS_LEFT, {70, 30, 40, 8}, u"Label"},
};
// Resource ID 200 is what Create(200) looks up; the style has no WS_VISIBLE, so a new dialog
// starts hidden.
const DialogTemplate kTemplate{200, 1033, {0, 0, 120, 80}, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, u"Test Dialog",
                               u"MS Shell Dlg", 8, 400, 1, kControls};
// The address of a private static byte gives a distinct, stable handle to register the template
// under.
HINSTANCE TestModule() {
  static const char image = 0;
  return reinterpret_cast<HINSTANCE>(const_cast<char*>(&image));
}

class RecordingEdit : public CEdit {
 public:
  std::vector<std::string>* log = nullptr;
  // Logs each character, then passes it to Default unless it is 'x', so 'x' never reaches the
  // text.
  void OnChar(UINT ch, UINT, UINT) {
    log->push_back("edit char " + std::to_string(ch));
    if (ch != 'x') Default();  // refuses 'x'
  }
  void OnKeyUp(UINT key, UINT, UINT) { log->push_back("edit keyup " + std::to_string(key)); }

 protected:
  // Chaining to CEdit's map lets messages not listed here still reach the edit's own handling.
  const AFX_MSGMAP* GetMessageMap() const override {
    static const AFX_MSGMAP_ENTRY entries[] = {OnKeyEntry(WM_CHAR, &RecordingEdit::OnChar),
                                               OnKeyEntry(WM_KEYUP, &RecordingEdit::OnKeyUp)};
    static const AFX_MSGMAP map{CEdit::GetMessageMap(), entries, std::size(entries)};
    return &map;
  }
};

class TestDialog : public CDialog {
 public:
  // The edit writes to the dialog's log, so key handling and notifications land in one ordered
  // record.
  TestDialog() : CDialog(200) { edit.log = &log; }
  RecordingEdit edit;
  CButton check;
  CComboBox list;
  std::vector<std::string> log;
  bool swallowKeys = false;
  int exchanges = 0;

  void OnClicked() { log.push_back("button"); }
  void OnChecked() { log.push_back("check " + std::to_string(check.GetCheck())); }
  void OnSelChange() { log.push_back("list " + std::to_string(list.GetCurSel())); }
  BOOL OnInitDialog() override {
    // The base call runs data exchange, which binds list to its window before the strings are
    // added.
    CDialog::OnInitDialog();
    list.AddString(u"one");
    list.AddString(u"two");
    list.SetCurSel(0);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message == WM_KEYDOWN) log.push_back("pretranslate " + std::to_string(message->wParam));
    // Swallowing stops only the key-down; WM_CHAR and WM_KEYUP still reach the edit.
    if (swallowKeys && message->message == WM_KEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(message);
  }

 protected:
  void DoDataExchange(CDataExchange* exchange) override {
    // Counted so a test can check that OnInitDialog ran the exchange exactly once.
    ++exchanges;
    DDX_Control(exchange, kEdit, edit);
    DDX_Control(exchange, kCheck, check);
    DDX_Control(exchange, kList, list);
  }
  const AFX_MSGMAP* GetMessageMap() const override {
    static const AFX_MSGMAP_ENTRY entries[] = {OnCommandEntry(BN_CLICKED, kButton, &TestDialog::OnClicked),
                                               OnCommandEntry(BN_CLICKED, kCheck, &TestDialog::OnChecked),
                                               OnCommandEntry(CBN_SELCHANGE, kList, &TestDialog::OnSelChange)};
    static const AFX_MSGMAP map{CDialog::GetMessageMap(), entries, std::size(entries)};
    return &map;
  }
};

class DialogFrameworkTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The template must be registered and the resource handle set before Create can find it.
    AfxAddDialogResource(TestModule(), kTemplate);
    AfxSetResourceHandle(TestModule());
    ASSERT_TRUE(dialog_.Create(200));
    // Shown in place without resizing, because a hidden dialog takes no input.
    dialog_.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  }
  void TearDown() override {
    // The dialog is destroyed before the resource handle is cleared and the machine is torn down.
    dialog_.DestroyWindow();
    AfxSetResourceHandle(nullptr);
    MachineTest::TearDown();
  }
  HWND Item(int id) const { return dialog_.GetDlgItem(id); }
  TestDialog dialog_;
};

TEST_F(DialogFrameworkTest, TemplateMakesAHiddenTopLevelWindowWithItsControlsInDialogUnits) {
  TestDialog other;
  ASSERT_TRUE(other.Create(200));
  EXPECT_FALSE(other.IsWindowVisible());  // no WS_VISIBLE in the template
  RECT rect{};
  other.GetWindowRect(&rect);
  // The 120x80 dialog units scale by 6/4 across and 13/8 down: 120*6/4=180 and 80*13/8=130.
  EXPECT_EQ(rect, (RECT{0, 0, 120 * 6 / 4, 80 * 13 / 8}));
  WCHAR title[32];
  // The returned count of 11 excludes the terminator.
  EXPECT_EQ(GetWindowTextW(other.m_hWnd, title, 32), 11);
  EXPECT_EQ(std::u16string(title), u"Test Dialog");
  const auto view = machine::ViewDialog(other.m_hWnd);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->controls.size(), 5u);
  EXPECT_EQ(view->controls[1].text, u"Salt && Pepper");
  EXPECT_EQ(view->controls[1].shown, u"Salt & Pepper");
  EXPECT_EQ(view->controls[3].shown, u"Go");
  EXPECT_EQ(view->controls[2].items, (std::vector<std::u16string>{u"one", u"two"}));
  // A later Create sees the same count of 1, so controls are bound once per dialog.
  EXPECT_EQ(other.exchanges, 1);  // OnInitDialog's exchange bound the controls
  EXPECT_TRUE(other.edit.IsKindOf(&CWnd::classCWnd));
  EXPECT_FALSE(other.edit.IsKindOf(&CDialog::classCDialog));
  const HWND window = other.m_hWnd, edit = other.edit.m_hWnd;
  EXPECT_TRUE(other.DestroyWindow());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(edit));
  // Destroying the dialog also destroys its child edit and clears the bound wrapper's handle.
  EXPECT_FALSE(GetWindowRect(window, &rect));  // gone from the machine's windows too
  EXPECT_EQ(other.edit.m_hWnd, nullptr);
}

// Three failures: no resource handle, an unknown template ID, and the machine refusing the window;
// none of them leaves a handle behind.
TEST_F(DialogFrameworkTest, MissingTemplateOrRefusedWindowCreatesNothing) {
  TestDialog none;
  AfxSetResourceHandle(nullptr);
  EXPECT_FALSE(none.Create(200));
  AfxSetResourceHandle(TestModule());
  EXPECT_FALSE(none.Create(201));
  machine::SetDialogCreationFails(true);
  EXPECT_FALSE(none.Create(200));
  machine::SetDialogCreationFails(false);
  EXPECT_EQ(none.m_hWnd, nullptr);
}

TEST_F(DialogFrameworkTest, KeysPassPreTranslateBeforeTheControlAndCharactersGoThroughItsMap) {
  // Key-downs log virtual-key codes (49, 88, 50) while WM_CHAR logs characters, so 'x' shows as
  // 120; the refused 'x' leaves "12".
  ASSERT_TRUE(machine::TypeText(Item(kEdit), u"1x2"));
  EXPECT_EQ(dialog_.edit.GetWindowText(), u"12");
  const std::vector<std::string> expected = {
      "pretranslate 49", "edit char 49",  "edit keyup 49", "pretranslate 88",
      "edit char 120",   "edit keyup 88", "pretranslate 50", "edit char 50", "edit keyup 50"};
  EXPECT_EQ(dialog_.log, expected);
  dialog_.log.clear();
  dialog_.swallowKeys = true;
  // VK_BACK is 8, both as a key and as a character.
  machine::PressKey(Item(kEdit), VK_BACK);
  // The key-down went no further; its character and release still reach the edit.
  EXPECT_EQ(dialog_.log, (std::vector<std::string>{"pretranslate 8", "edit char 8", "edit keyup 8"}));
  EXPECT_EQ(dialog_.edit.GetWindowText(), u"1");
}

TEST_F(DialogFrameworkTest, EnterAndEscapeEndAPlainDialogAndTheCloseBoxHidesIt) {
  // The dialog is modeless, so Enter and Escape only hide it.
  for (UINT key : {VK_RETURN, VK_ESCAPE}) {
    dialog_.ShowWindow(SW_SHOWNORMAL);
    ASSERT_TRUE(machine::PressKey(Item(kEdit), key));
    EXPECT_FALSE(dialog_.IsWindowVisible()) << key;
    EXPECT_TRUE(IsWindow(dialog_.m_hWnd));  // modeless: hidden, not destroyed
  }
  dialog_.ShowWindow(SW_SHOWNORMAL);
  EXPECT_TRUE(machine::ClickCloseBox(dialog_.m_hWnd));
  EXPECT_FALSE(dialog_.IsWindowVisible());
  EXPECT_FALSE(machine::Click(Item(kButton)));  // a hidden dialog takes no clicks
}

TEST_F(DialogFrameworkTest, UserChoicesNotifyAndProgrammaticChangesDoNot) {
  // Only user actions notify: choosing item 1 logs "list 1", and two clicks on the auto check box
  // toggle it to 1 and back to 0.
  ASSERT_TRUE(machine::ChooseListItem(Item(kList), 1));
  ASSERT_TRUE(machine::Click(Item(kCheck)));
  ASSERT_TRUE(machine::Click(Item(kCheck)));
  ASSERT_TRUE(machine::Click(Item(kButton)));
  EXPECT_EQ(dialog_.log, (std::vector<std::string>{"list 1", "check 1", "check 0", "button"}));
  dialog_.log.clear();
  dialog_.list.SetCurSel(0);
  dialog_.check.SetCheck(BST_CHECKED);
  EXPECT_TRUE(dialog_.log.empty());
  EXPECT_EQ(dialog_.list.GetCurSel(), 0);
  // An out-of-range index returns CB_ERR and leaves no item current.
  EXPECT_EQ(dialog_.list.SetCurSel(5), CB_ERR);  // out of range: no current item
  EXPECT_EQ(dialog_.list.GetCurSel(), CB_ERR);
  // With two items, index 2 cannot be chosen.
  EXPECT_FALSE(machine::ChooseListItem(Item(kList), 2));
  dialog_.list.ResetContent();
  EXPECT_EQ(dialog_.list.GetCount(), 0);
}

TEST_F(DialogFrameworkTest, DisabledControlsTakeNoInput) {
  dialog_.edit.EnableWindow(FALSE);
  ::EnableWindow(Item(kButton), FALSE);
  EXPECT_FALSE(machine::TypeText(Item(kEdit), u"5"));
  EXPECT_FALSE(machine::Click(Item(kButton)));
  EXPECT_TRUE(dialog_.log.empty());
  EXPECT_EQ(dialog_.edit.GetWindowText(), u"");
  // EnableWindow returns nonzero when the window had been disabled before the call.
  EXPECT_FALSE(dialog_.edit.EnableWindow(TRUE) == FALSE);  // it was disabled before
  EXPECT_TRUE(machine::TypeText(Item(kEdit), u"5"));
}

// The edit's own processing: caret, selection, replacement and Backspace.
struct EditCase {
  // A selection may run backwards: {"125", 3, 1} selects "25" with the caret at 1, so typing "9"
  // gives "19" with the caret at 2. An end of -1 selects to the end, so Backspace empties "125"
  // and the following "4" gives "4". Backspace at 0 with nothing selected changes nothing.
  const char16_t* text;
  int selStart, selEnd;  // the caret at selEnd
  const char16_t* typed;
  const char16_t* result;
  int caret;
};

TEST_F(DialogFrameworkTest, EditKeepsCaretAndSelection) {
  const EditCase cases[] = {
      {u"", 0, 0, u"12", u"12", 2},        {u"125", 1, 1, u"0", u"1025", 2},
      {u"125", 0, 3, u"7", u"7", 1},       {u"125", 3, 1, u"9", u"19", 2},
      {u"125", 2, 2, u"\b", u"15", 1},     {u"125", 0, 0, u"\b", u"125", 0},
      {u"125", 1, 3, u"\b", u"1", 1},      {u"125", 0, -1, u"\b4", u"4", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed[0] == u'\b' ? "backspace" : "typed") + " case");
    dialog_.edit.SetWindowText(c.text);
    ASSERT_TRUE(machine::SelectText(Item(kEdit), c.selStart, c.selEnd));
    // Backspace is sent as a VK_BACK key press, and other characters are typed one at a time.
    for (const char16_t* ch = c.typed; *ch; ++ch) {
      if (*ch == u'\b')
        machine::PressKey(Item(kEdit), VK_BACK);
      else
        machine::TypeText(Item(kEdit), std::u16string_view(ch, 1));
    }
    EXPECT_EQ(dialog_.edit.GetWindowText(), c.result);
    int start = 0, end = 0;
    dialog_.edit.GetSel(start, end);
    EXPECT_EQ(start, c.caret);
    EXPECT_EQ(end, c.caret);
    POINT at{};
    // The caret must exist, so its reported position can be mapped back to an index.
    ASSERT_TRUE(GetCaretPos(&at));
    // The character at the caret's own position is the caret's index, on line 0.
    EXPECT_EQ(SendMessageW(Item(kEdit), EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y))),
              c.caret);
  }
}

TEST_F(DialogFrameworkTest, TopmostPlacementShowsAndKeepsTheSize) {
  // SWP_NOSIZE keeps the 180x130 size, so only the origin moves, to 300,200.
  EXPECT_TRUE(dialog_.SetWindowPos(HWND_TOPMOST, 300, 200, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW));
  RECT rect{};
  dialog_.GetWindowRect(&rect);
  EXPECT_EQ(rect, (RECT{300, 200, 300 + 180, 200 + 130}));
  const auto view = machine::ViewDialog(dialog_.m_hWnd);
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->topmost);
  EXPECT_TRUE(view->visible);
  // The dialog can be found by its title text.
  EXPECT_EQ(machine::FindDialog(u"Test Dialog"), dialog_.m_hWnd);
}

}  // namespace
