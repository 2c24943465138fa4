#pragma once
// The dialog framework the toolbox is written against: window objects attached to the dialog
// stand-in's windows, run-time class information, message maps that route WM_COMMAND
// notifications, WM_CHAR, WM_KEYDOWN and WM_KEYUP to member handlers, data exchange binding
// controls to members, and modeless dialogs made from a module's template resource.
#include <cstddef>
#include <string>

#include "platform/dialog_messages.h"
#include "platform/dialog_template.h"

class CWnd;

struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

// Handler forms a message map can name; a derived class's handlers are stored as its base's.
using AfxCommandHandler = void (CWnd::*)();
using AfxKeyHandler = void (CWnd::*)(UINT key, UINT repeat, UINT flags);

struct AFX_MSGMAP_ENTRY {
  UINT message;  // WM_COMMAND, WM_CHAR, WM_KEYDOWN or WM_KEYUP
  WORD code;     // the notification code, for WM_COMMAND
  WORD id;       // the control id, for WM_COMMAND
  AfxCommandHandler command;
  AfxKeyHandler key;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* base;
  const AFX_MSGMAP_ENTRY* entries;
  std::size_t count;
};

// Entries for a class's map.
template <class T>
AFX_MSGMAP_ENTRY OnCommandEntry(WORD code, WORD id, void (T::*handler)()) {
  return {WM_COMMAND, code, id, static_cast<AfxCommandHandler>(handler), nullptr};
}
template <class T>
AFX_MSGMAP_ENTRY OnKeyEntry(UINT message, void (T::*handler)(UINT, UINT, UINT)) {
  return {message, 0, 0, nullptr, static_cast<AfxKeyHandler>(handler)};
}

class CWnd {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  virtual ~CWnd();

  static const CRuntimeClass classCWnd;
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCWnd; }
  bool IsKindOf(const CRuntimeClass* type) const { return GetRuntimeClass()->IsDerivedFrom(type); }

  HWND m_hWnd = nullptr;

  // Makes this object the handler of an existing window's messages (default processing stays
  // with the window's kind). A window takes one object, and an object one window.
  BOOL SubclassWindow(HWND window);
  HWND Detach();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SetWindowText(const std::u16string& text);
  std::u16string GetWindowText() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(RECT* rect) const;
  HWND GetDlgItem(int id) const;
  HICON SetIcon(HICON icon, BOOL big);
  virtual BOOL DestroyWindow();

  // Called by the message loop before the message is dispatched; TRUE swallows the message.
  virtual BOOL PreTranslateMessage(MSG* message);
  // The message maps first; what no entry handles goes to Default.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The current message's default processing by the window's kind.
  LRESULT Default();
  // WM_COMMAND that no map entry handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

 private:
  bool Dispatch(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam, LPARAM lParam);
  MSG current_{};
};

class CEdit : public CWnd {
 public:
  static const CRuntimeClass classCEdit;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCEdit; }
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
};

class CComboBox : public CWnd {
 public:
  static const CRuntimeClass classCComboBox;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCComboBox; }
  int AddString(const std::u16string& item);
  void ResetContent();
  int GetCurSel() const;  // CB_ERR without a current item
  int SetCurSel(int index);
  int GetCount() const;
};

class CButton : public CWnd {
 public:
  static const CRuntimeClass classCButton;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCButton; }
  int GetCheck() const;
  void SetCheck(int state);
};

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL save) : m_pDlgWnd(dialog), m_bSaveAndValidate(save) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds the control of that id to the member the first time; later exchanges find it bound.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  static const CRuntimeClass classCDialog;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCDialog; }

  // A modeless window from the template of that id in the current resource module; runs
  // OnInitDialog. FALSE when the template is missing or the window cannot be made.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  BOOL UpdateData(BOOL save = TRUE);
  // A modeless dialog is hidden, not destroyed.
  void EndDialog(int result);

  // Enter and Escape: IDOK and IDCANCEL to the dialog, as the dialog manager does.
  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  virtual void DoDataExchange(CDataExchange* exchange);
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  UINT templateId_;
};

class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;
  static const CRuntimeClass classCDialogEx;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCDialogEx; }
};

// The module state's resource handle: where Create and the resource search look.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
// The module that holds that resource: the current resource module when it does, else null.
HINSTANCE AfxFindResourceHandle(LPCWSTR name);
// A module's dialog resources, as its loader leaves them for the resource search.
void AfxAddDialogResource(HINSTANCE module, const DialogTemplate& dialog);
const DialogTemplate* AfxFindDialogResource(HINSTANCE module, WORD id);
