/*
 * Window objects, message routing, data exchange and template dialogs, built on the window records
 * that dialog_detail keeps. An object and its window point at each other: the record's object
 * field names the CWnd, and the CWnd's m_hWnd names the window. SubclassWindow, Detach,
 * DestroyWindow and the destructor keep both sides in step. WindowProc walks a class's message map
 * chain, then falls back to OnCommand for WM_COMMAND, then to Default, which replays the current
 * message through the window kind's default procedure. Dialog templates live in a registry keyed
 * by module and id; AfxAddDialogResource fills it and CDialog::Create searches it.
 */
#include "platform/afxwin.h"

#include <map>
#include <utility>

#include "platform/dialog_state.h"
#include "platform/winerror.h"
#include "platform/winuser.h"

using dialog_detail::WindowData;

// The walk starts at this class itself, so a class counts as derived from itself; the null base of
// classCWnd ends the walk.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == base) return true;
  return false;
}

// Each record names its base, forming the chain IsKindOf walks; CDialogEx reaches CWnd through
// CDialog.
const CRuntimeClass CWnd::classCWnd{"CWnd", nullptr};
const CRuntimeClass CEdit::classCEdit{"CEdit", &CWnd::classCWnd};
const CRuntimeClass CComboBox::classCComboBox{"CComboBox", &CWnd::classCWnd};
const CRuntimeClass CButton::classCButton{"CButton", &CWnd::classCWnd};
const CRuntimeClass CDialog::classCDialog{"CDialog", &CWnd::classCWnd};
const CRuntimeClass CDialogEx::classCDialogEx{"CDialogEx", &CDialog::classCDialog};

// ---- CWnd

CWnd::~CWnd() {
  // The record's back pointer is cleared only while it still names this object, so a window now
  // held by another object keeps it.
  if (auto* w = dialog_detail::Find(m_hWnd); w && w->object == this) w->object = nullptr;
}

BOOL CWnd::SubclassWindow(HWND window) {
  WindowData* w = dialog_detail::Find(window);
  // Refuses a window with no record, a window that already has an object, and an object that
  // already holds a window, which keeps the tie one-to-one.
  if (!w || w->object || m_hWnd) return FALSE;
  w->object = this;
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  if (auto* w = dialog_detail::Find(m_hWnd); w && w->object == this) w->object = nullptr;
  // Only the tie is undone: the handle goes back to the caller and the window itself stays.
  return std::exchange(m_hWnd, nullptr);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return SendMessageW(m_hWnd, message, wParam, lParam);
}

void CWnd::SetWindowText(const std::u16string& text) { SetWindowTextW(m_hWnd, text.c_str()); }

std::u16string CWnd::GetWindowText() const {
  const WindowData* w = dialog_detail::Find(m_hWnd);
  // The text is read from the window record, not by message; a handle with no record gives an
  // empty string.
  return w ? w->text : std::u16string();
}

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

void CWnd::GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
HWND CWnd::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  // The result of WM_SETICON is the previously set icon, passed back as a handle.
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

BOOL CWnd::DestroyWindow() {
  WindowData* w = dialog_detail::Find(m_hWnd);
  // A handle with no record gives FALSE and leaves m_hWnd as it was.
  if (!w) return FALSE;
  const HWND window = m_hWnd;
  // The controls' objects let go of their windows first.
  for (WindowData* c : dialog_detail::ControlsOf(window))
    if (c->object) c->object->m_hWnd = nullptr;
  // Only a dialog window is torn down; for any other window only this object's handle is cleared.
  if (w->isDialog) dialog_detail::DestroyDialogWindow(window);
  m_hWnd = nullptr;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

const AFX_MSGMAP* CWnd::GetMessageMap() const {
  // No entries and no base, so the chain walk in WindowProc ends at this map.
  static const AFX_MSGMAP map{nullptr, nullptr, 0};
  return &map;
}

bool CWnd::Dispatch(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam, LPARAM lParam) {
  if (entry.message != message) return false;
  if (message == WM_COMMAND) {
    // A WM_COMMAND entry must match both the notification code (high word) and the control id (low
    // word): BN_CLICKED from control 1001 needs an entry with code BN_CLICKED and id 1001.
    if (entry.code != HIWORD(wParam) || entry.id != LOWORD(wParam) || !entry.command) return false;
    (this->*entry.command)();
    return true;
  }
  if (!entry.key) return false;
  // Key messages pass wParam as the key and split lParam into a repeat count and flags: lParam
  // 0x001C0001 gives repeat 1 and flags 0x1C.
  const auto flags = static_cast<std::uintptr_t>(lParam);
  (this->*entry.key)(static_cast<UINT>(wParam), LOWORD(flags), HIWORD(flags));
  return true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is kept in current_ so that Default can replay it; the outer one is put back
  // afterwards, so a handler that sends another message to the same window still gets its own
  // message from Default.
  const MSG outer = std::exchange(current_, MSG{m_hWnd, message, wParam, lParam});
  LRESULT result = 0;
  bool handled = false;
  // The derived map is searched before its base, and the first entry that takes the message ends
  // the search, so a derived entry hides a base entry for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map && !handled; map = map->base)
    for (std::size_t i = 0; i < map->count && !handled; ++i) handled = Dispatch(map->entries[i], message, wParam, lParam);
  if (!handled) {
    // A WM_COMMAND taken by OnCommand returns 0 without default processing.
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
      result = 0;
    else
      result = Default();
  }
  current_ = outer;
  return result;
}

LRESULT CWnd::Default() {
  WindowData* w = dialog_detail::Find(m_hWnd);
  // With no window record there is no default processing and the result is 0.
  return w ? dialog_detail::DefaultProc(*w, current_.message, current_.wParam, current_.lParam) : 0;
}

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

// ---- controls

void CEdit::SetSel(int start, int end) {
  // start is sign-extended through INT_PTR, so -1 reaches the control with all bits set.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), static_cast<LPARAM>(end));
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // EM_GETSEL writes both positions through the addresses passed in wParam and lParam.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

int CComboBox::AddString(const std::u16string& item) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
}
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) {
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index))));
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int state) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // A control that is already bound is skipped, so repeated UpdateData calls do not bind it again.
  if (control.m_hWnd) return;
  control.SubclassWindow(exchange->m_pDlgWnd->GetDlgItem(id));
}

// ---- dialogs

CDialog::CDialog(UINT templateId, CWnd*) : templateId_(templateId) {}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  // A dialog whose window already exists is refused.
  if (m_hWnd) return FALSE;
  templateId_ = templateId;
  const DialogTemplate* dialog = AfxFindDialogResource(AfxGetResourceHandle(), static_cast<WORD>(templateId));
  if (!dialog) {
    // The template is searched only in the current resource module; when it is missing,
    // GetLastError reports ERROR_RESOURCE_NAME_NOT_FOUND.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  WindowData* w = dialog_detail::CreateDialogWindow(*dialog, parent ? parent->m_hWnd : nullptr);
  if (!w) return FALSE;
  // The window is bound before OnInitDialog runs, so data exchange there can already reach the
  // controls through GetDlgItem.
  SubclassWindow(w->handle);
  OnInitDialog();
  return TRUE;
}

BOOL CDialog::OnInitDialog() {
  // FALSE: the controls are filled from the members.
  UpdateData(FALSE);
  return TRUE;
}

BOOL CDialog::UpdateData(BOOL save) {
  CDataExchange exchange(this, save);
  DoDataExchange(&exchange);
  // DoDataExchange has no way to report failure here, so this always returns TRUE and OnOK always
  // hides the dialog.
  return TRUE;
}

// The result code is dropped.
void CDialog::EndDialog(int) { ShowWindow(SW_HIDE); }

BOOL CDialog::PreTranslateMessage(MSG* message) {
  // Only key-down counts, so the matching key-up passes on untouched; Enter becomes a click on
  // IDOK and Escape a click on IDCANCEL, both sent to the dialog window.
  if (message->message != WM_KEYDOWN) return FALSE;
  if (message->wParam == VK_RETURN) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    return TRUE;
  }
  if (message->wParam == VK_ESCAPE) {
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    return TRUE;
  }
  return FALSE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  // Only button clicks are taken; any other command returns FALSE, and WindowProc then passes it
  // to Default.
  if (HIWORD(wParam) != BN_CLICKED) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    OnOK();
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    OnCancel();
    return TRUE;
  }
  return FALSE;
}

// ---- resources

namespace {
HINSTANCE& ResourceHandle() {
  // Function-local statics exist before first use, so a registration made during another file's
  // static initialisation finds them.
  static HINSTANCE module = nullptr;
  return module;
}
std::map<std::pair<HINSTANCE, WORD>, const DialogTemplate*>& DialogResources() {
  // A later registration for the same module and id replaces the earlier one; only a pointer is
  // kept, so the template must outlive its entry.
  static std::map<std::pair<HINSTANCE, WORD>, const DialogTemplate*> resources;
  return resources;
}
}  // namespace

HINSTANCE AfxGetResourceHandle() { return ResourceHandle(); }
void AfxSetResourceHandle(HINSTANCE module) { ResourceHandle() = module; }

HINSTANCE AfxFindResourceHandle(LPCWSTR name) {
  // Only integer ids are searched; a named resource gives null. An icon or a dialog template of
  // that id in the current module is enough.
  if (!IS_INTRESOURCE(name)) return nullptr;
  const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  HINSTANCE module = ResourceHandle();
  return LoadIconW(module, name) || AfxFindDialogResource(module, id) ? module : nullptr;
}

void AfxAddDialogResource(HINSTANCE module, const DialogTemplate& dialog) { DialogResources()[{module, dialog.id}] = &dialog; }

const DialogTemplate* AfxFindDialogResource(HINSTANCE module, WORD id) {
  const auto it = DialogResources().find({module, id});
  return it == DialogResources().end() ? nullptr : it->second;
}

// A single & is the mnemonic marker and is dropped, while && shows one &: "Save &As" gives "Save
// As", "A && B" gives "A & B", and a trailing & vanishes.
std::u16string ShownControlText(std::u16string_view resourceText) {
  std::u16string shown;
  for (std::size_t i = 0; i < resourceText.size(); ++i) {
    if (resourceText[i] == u'&') {
      if (i + 1 < resourceText.size() && resourceText[i + 1] == u'&') shown += u'&';
      ++i;
      if (i < resourceText.size() && resourceText[i] != u'&') shown += resourceText[i];
      continue;
    }
    shown += resourceText[i];
  }
  return shown;
}
