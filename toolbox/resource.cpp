/*
 * Describes the Vavez Ivavazu dialog as data in code rather than as a compiled resource: shared
 * style masks, a table of controls in tab order, and the template that holds them.
 * ToolboxResourceModule makes a module handle and registers the template under it on its first
 * call. Once that handle is set as the resource handle, the framework can find IDD_SUPER_TOOLBOX.
 */
#include "toolbox/resource.h"

#include "platform/afxwin.h"

namespace {

// Every control is a visible child window; each mask below adds only what its kind of control
// needs.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP makes each label start a new group for arrow-key navigation.
constexpr DWORD kLabel = kChild | SS_LEFT | WS_GROUP;
// ES_AUTOHSCROLL lets the text scroll, so typing is not stopped at the box's width.
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheck = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
// For a drop-down list, the template height covers the dropped list too, which is why the table
// gives it 30 rather than an edit's 14.
constexpr DWORD kList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

using K = ControlKind;

// Template order, which is also the tab order.
constexpr DialogControlTemplate kControls[] = {
    {IDC_QUICK_ARRANGE_GROUP, K::GroupBox, kGroup, {7, 7, 239, 89}, u"Quick Arrange:"},
    {IDC_OUTLINE_TYPE_LABEL, K::Label, kLabel, {12, 20, 44, 8}, u"Outline Type:"},
    {IDC_OUTLINE_TYPE, K::DropDownList, kList, {59, 18, 184, 30}, u""},
    {IDC_OUTLINE_OFFSET_LABEL, K::Label, kLabel, {12, 36, 49, 8}, u"Outline Offset:"},
    {IDC_OUTLINE_OFFSET, K::Edit, kEdit, {63, 32, 40, 14}, u""},
    {IDC_OUTLINE_OFFSET_UNIT, K::Label, kLabel, {107, 35, 12, 8}, u"mm"},
    {IDC_AUTO_FILL_PAGE, K::CheckBox, kCheck, {12, 50, 59, 10}, u"Auto Fill Page"},
    {IDC_X_COUNT_LABEL, K::Label, kLabel, {12, 64, 40, 8}, u"Dir X Count:"},
    {IDC_X_COUNT, K::Edit, kEdit, {54, 61, 40, 14}, u""},
    {IDC_X_SPACE_LABEL, K::Label, kLabel, {98, 64, 23, 8}, u"Space:"},
    {IDC_X_SPACE, K::Edit, kEdit, {124, 61, 40, 14}, u""},
    {IDC_X_SPACE_UNIT, K::Label, kLabel, {168, 64, 12, 8}, u"mm"},
    {IDC_Y_COUNT_LABEL, K::Label, kLabel, {12, 80, 40, 8}, u"Dir Y Count:"},
    {IDC_Y_COUNT, K::Edit, kEdit, {54, 76, 40, 14}, u""},
    {IDC_Y_SPACE_LABEL, K::Label, kLabel, {98, 80, 23, 8}, u"Space:"},
    {IDC_Y_SPACE, K::Edit, kEdit, {124, 76, 40, 14}, u""},
    {IDC_Y_SPACE_UNIT, K::Label, kLabel, {168, 80, 12, 8}, u"mm"},
    {IDC_GENERATE, K::PushButton, kButton, {198, 67, 43, 16}, u"Generate"},
    {IDC_ROUNDED_RADIUS_LABEL, K::Label, kLabel, {125, 35, 56, 8}, u"Rounded Radius:"},
    {IDC_ROUNDED_RADIUS, K::Edit, kEdit, {184, 32, 40, 14}, u""},
    {IDC_ROUNDED_RADIUS_UNIT, K::Label, kLabel, {228, 35, 12, 8}, u"mm"},
    {IDC_BACK_AND_FORTH, K::CheckBox, kCheck, {72, 50, 57, 10}, u"Back && Forth"},
    {IDC_EXTRA_FUNCTION_GROUP, K::GroupBox, kGroup, {7, 99, 239, 79}, u"Extra Function:"},
    {IDC_TABLE_TO_LABEL_LINES, K::PushButton, kButton, {12, 110, 82, 16}, u"Table To Label Lines"},
    {IDC_SPLIT_REMOVE_DUPLICATES, K::PushButton, kButton, {12, 128, 92, 16}, u"Split && Remove Duplicates"},
    {IDC_RECONNECT_CREASE_CUT, K::PushButton, kButton, {105, 128, 88, 16}, u"Reconnect Crease && Cut"},
};

}  // namespace

// DS_SETFONT makes the font name and size given here apply to the dialog and its controls.
const DialogTemplate kSuperToolboxTemplate{
    IDD_SUPER_TOOLBOX,
    2052,
    {0, 0, 253, 193},
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
    0,
    u"Vavez Ivavazu",
    u"MS Shell Dlg",
    8,
    400,
    1,
    kControls,
};

HINSTANCE ToolboxResourceModule() {
  static const char module = 0;  // its address stands for the module's image
  // Function-local static initialisation runs once, so the template is registered a single time
  // however often the handle is asked for.
  static const HINSTANCE handle = [] {
    // The const_cast is needed only because the byte is const; it is never written through.
    auto* h = reinterpret_cast<HINSTANCE>(const_cast<char*>(&module));
    AfxAddDialogResource(h, kSuperToolboxTemplate);
    return h;
  }();
  return handle;
}
