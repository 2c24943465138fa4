/*
 * Builds and drives the toolbox dialog. OnInitDialog fills the outline list in English, writes
 * default values and enables the controls for Step & Repeat. A selection change then calls
 * ApplyOutlineType, which reads kOutlineTypeControls by the list index. SetLanguage rewrites every
 * text and refills the list, then returns to the first type, so the list selection and the enabled
 * controls stay in step. Each button hands its work to RunToolboxOperation, and only when a plugin
 * has been set.
 */
#include "toolbox/ex_fun_dlg.h"

#include <cstring>

#include "platform/winuser.h"
#include "toolbox/resource.h"
#include "toolbox/toolbox_operations.h"

const CRuntimeClass ExFunDlg::classExFunDlg{"ExFunDlg", &CDialogEx::classCDialogEx};

// The rows must follow the OutlineType order, because ApplyOutlineType indexes this table with the
// list's selection.
const OutlineTypeControls kOutlineTypeControls[kOutlineTypeCount] = {
    // outline offset, rounded radius, back and forth, X space
    {false, false, false, true},  // Step & Repeat
    {true, true, false, true},    // Rectangle
    {true, false, true, true},    // Hor & Ver Lines
    {true, false, true, true},    // Label Lines
    {true, false, false, true},   // Ellipse
    {false, false, false, false}, // Mobius Strip: its columns touch
};

namespace {

struct ControlText {
  WORD id;
  const char16_t* text;
};

// A language's texts in the order they are put in: the two before the list, then the rest
// (the "mm" labels stay).
struct LanguageTexts {
  // The array sizes fix how many texts a language must give: two before the list, one per outline
  // type, and thirteen after.
  ControlText beforeList[2];
  const char16_t* items[kOutlineTypeCount];
  ControlText afterList[13];
};

const LanguageTexts kEnglish{
    {{IDC_QUICK_ARRANGE_GROUP, u"Quick Arrange:"}, {IDC_OUTLINE_TYPE_LABEL, u"Outline Type:"}},
    {u"Step & Repeat", u"Rectangle", u"Hor & Ver Lines", u"Label Lines", u"Ellipse", u"Mobius Strip"},
    {{IDC_OUTLINE_OFFSET_LABEL, u"Outline Offset:"},
     {IDC_ROUNDED_RADIUS_LABEL, u"Rounded Radius:"},
     {IDC_AUTO_FILL_PAGE, u"Auto Fill Page"},
     {IDC_BACK_AND_FORTH, u"Back && Forth"},
     {IDC_X_COUNT_LABEL, u"Dir X Count:"},
     {IDC_X_SPACE_LABEL, u"Space:"},
     {IDC_Y_COUNT_LABEL, u"Dir Y Count:"},
     {IDC_Y_SPACE_LABEL, u"Space:"},
     {IDC_GENERATE, u"Generate"},
     {IDC_EXTRA_FUNCTION_GROUP, u"Extra Function:"},
     {IDC_TABLE_TO_LABEL_LINES, u"Table To Label Lines"},
     {IDC_SPLIT_REMOVE_DUPLICATES, u"Split && Remove Duplicates"},
     {IDC_RECONNECT_CREASE_CUT, u"Reconnect Crease && Cut"}},
};

// The labels end with the ASCII colon.
const LanguageTexts kChinese{
    {{IDC_QUICK_ARRANGE_GROUP, u"快速排列:"}, {IDC_OUTLINE_TYPE_LABEL, u"轮廓类型:"}},
    {u"步长与重复", u"矩形", u"横竖线", u"标签线", u"椭圆", u"莫比乌斯环"},
    {{IDC_OUTLINE_OFFSET_LABEL, u"轮廓偏移:"},
     {IDC_ROUNDED_RADIUS_LABEL, u"圆角半径:"},
     {IDC_AUTO_FILL_PAGE, u"自动填充页面"},
     {IDC_BACK_AND_FORTH, u"往返双线"},
     {IDC_X_COUNT_LABEL, u"X方向数量:"},
     {IDC_X_SPACE_LABEL, u"间距:"},
     {IDC_Y_COUNT_LABEL, u"Y方向数量:"},
     {IDC_Y_SPACE_LABEL, u"间距:"},
     {IDC_GENERATE, u"生成"},
     {IDC_EXTRA_FUNCTION_GROUP, u"额外功能:"},
     {IDC_TABLE_TO_LABEL_LINES, u"表格转标签线"},
     {IDC_SPLIT_REMOVE_DUPLICATES, u"打散并去重"},
     {IDC_RECONNECT_CREASE_CUT, u"重连切割与压痕"}},
};

void FillList(CComboBox& list, const LanguageTexts& texts) {
  for (const char16_t* item : texts.items) list.AddString(item);
  // Selecting the first item matches the ApplyOutlineType(kStepAndRepeat) that follows every fill.
  list.SetCurSel(0);
}

}  // namespace

ExFunDlg::ExFunDlg() : CDialogEx(IDD_SUPER_TOOLBOX, nullptr) {
  icon = LoadIconW(AfxFindResourceHandle(MAKEINTRESOURCEW(IDI_SUPER_TOOLBOX)), MAKEINTRESOURCEW(IDI_SUPER_TOOLBOX));
}

// The window is destroyed with the object, so it cannot outlive the members it is tied to.
ExFunDlg::~ExFunDlg() { DestroyWindow(); }

const AFX_MSGMAP* ExFunDlg::GetMessageMap() const {
  static const AFX_MSGMAP_ENTRY entries[] = {
      OnCommandEntry(BN_CLICKED, IDC_AUTO_FILL_PAGE, &ExFunDlg::OnBnClickedAutoFillPage),
      OnCommandEntry(CBN_SELCHANGE, IDC_OUTLINE_TYPE, &ExFunDlg::OnCbnSelchangeOutlineType),
      OnCommandEntry(BN_CLICKED, IDC_GENERATE, &ExFunDlg::OnBnClickedGenerate),
      OnCommandEntry(BN_CLICKED, IDC_TABLE_TO_LABEL_LINES, &ExFunDlg::OnBnClickedTableToLabelLines),
      OnCommandEntry(BN_CLICKED, IDC_SPLIT_REMOVE_DUPLICATES, &ExFunDlg::OnBnClickedSplitRemoveDuplicates),
      OnCommandEntry(BN_CLICKED, IDC_RECONNECT_CREASE_CUT, &ExFunDlg::OnBnClickedReconnectCreaseCut),
  };
  static const AFX_MSGMAP map{CDialogEx::GetMessageMap(), entries, std::size(entries)};
  return &map;
}

// Ties each member control to its dialog item. The member calls in OnInitDialog come after the
// base OnInitDialog.
void ExFunDlg::DoDataExchange(CDataExchange* exchange) {
  CDialogEx::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_OUTLINE_TYPE, outlineTypeCombo);
  DDX_Control(exchange, IDC_OUTLINE_OFFSET, outlineOffsetEdit);
  DDX_Control(exchange, IDC_ROUNDED_RADIUS, roundedRadiusEdit);
  DDX_Control(exchange, IDC_AUTO_FILL_PAGE, autoFillPageCheck);
  DDX_Control(exchange, IDC_BACK_AND_FORTH, backAndForthCheck);
  DDX_Control(exchange, IDC_X_COUNT, xCountEdit);
  DDX_Control(exchange, IDC_X_SPACE, xSpaceEdit);
  DDX_Control(exchange, IDC_Y_COUNT, yCountEdit);
  DDX_Control(exchange, IDC_Y_SPACE, ySpaceEdit);
}

// The count and space defaults give 3 columns and 4 rows, 2 apart, before the user types anything.
BOOL ExFunDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  FillList(outlineTypeCombo, kEnglish);
  outlineOffsetEdit.SetWindowText(u"0");
  roundedRadiusEdit.SetWindowText(u"0");
  xCountEdit.SetWindowText(u"3");
  yCountEdit.SetWindowText(u"4");
  xSpaceEdit.SetWindowText(u"2");
  ySpaceEdit.SetWindowText(u"2");
  ApplyOutlineType(kStepAndRepeat);
  return TRUE;
}

BOOL ExFunDlg::PreTranslateMessage(MSG* message) {
  // Catching the key-down before dispatch keeps the dialog's default Enter and Escape handling
  // from running.
  if (message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE)) return TRUE;
  return CDialogEx::PreTranslateMessage(message);
}

void ExFunDlg::SetLanguage(const char* code) {
  // Sending the same code again changes nothing, and that includes an unknown code stored earlier.
  if (std::strcmp(code, language) == 0) return;
  // strncpy leaves no terminator when the code fills the buffer, so the next line sets one. A code
  // of eight characters or more keeps only its first seven.
  std::strncpy(language, code, sizeof language - 1);
  language[sizeof language - 1] = '\0';
  const LanguageTexts* texts = nullptr;
  if (std::strcmp(language, "EN") == 0) texts = &kEnglish;
  if (std::strcmp(language, "CN") == 0) texts = &kChinese;
  // The code is still stored, so repeating it returns at the comparison above.
  if (!texts) return;  // kept, and the texts on show stay
  for (const ControlText& t : texts->beforeList) ::SetWindowTextW(GetDlgItem(t.id), t.text);
  // Emptying the list first keeps the refill from adding the new names after the old ones.
  outlineTypeCombo.ResetContent();
  FillList(outlineTypeCombo, *texts);
  for (const ControlText& t : texts->afterList) ::SetWindowTextW(GetDlgItem(t.id), t.text);
  // The refill selects the first item again, so the controls are set back to Step & Repeat.
  ApplyOutlineType(kStepAndRepeat);
}

void ExFunDlg::ApplyOutlineType(unsigned index) {
  // The index must be below kOutlineTypeCount. Both callers check this before calling.
  const OutlineTypeControls& on = kOutlineTypeControls[index];
  outlineOffsetEdit.EnableWindow(on.outlineOffset);
  roundedRadiusEdit.EnableWindow(on.roundedRadius);
  backAndForthCheck.EnableWindow(on.backAndForth);
  xSpaceEdit.EnableWindow(on.xSpace);
  // Mobius Strip also forces the disabled X space to 0, and that value stays when another type is
  // chosen.
  if (index == kMobiusStrip) xSpaceEdit.SetWindowText(u"0");
}

void ExFunDlg::OnCbnSelchangeOutlineType() {
  const auto index = static_cast<unsigned>(outlineTypeCombo.GetCurSel());  // no item: CB_ERR, far out of range
  if (index < kOutlineTypeCount) ApplyOutlineType(index);
}

void ExFunDlg::OnBnClickedAutoFillPage() {
  // A ticked Auto Fill Page disables both count edits, and unticking enables them again.
  const BOOL counts = autoFillPageCheck.GetCheck() == 0;
  xCountEdit.EnableWindow(counts);
  yCountEdit.EnableWindow(counts);
}

void ExFunDlg::OnBnClickedTableToLabelLines() {
  // The operation's name goes to RunToolboxOperation, which uses it when reporting an
  // out-of-memory failure.
  if (plugin) RunToolboxOperation(*plugin, u"Table To Label Lines", [&] { TableToLabelLines(*plugin); });
}

void ExFunDlg::OnBnClickedSplitRemoveDuplicates() {
  if (plugin) RunToolboxOperation(*plugin, u"Split & Remove Duplicates", [&] { SplitAndRemoveDuplicates(*plugin); });
}

void ExFunDlg::OnBnClickedReconnectCreaseCut() {
  if (plugin) RunToolboxOperation(*plugin, u"Reconnect Crease & Cut", [&] { ReconnectCreaseAndCut(*plugin); });
}
