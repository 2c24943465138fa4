#pragma once
// The Vavez Ivavazu dialog: the layout generator (outline type, offset, corner radius, counts and
// spaces, Generate) and the three extra functions on the cut and crease layers, with its texts in
// English or Simplified Chinese.
#include "platform/afxwin.h"
#include "toolbox/ex_edit.h"

class CVGAppPlugin;

class ExFunDlg : public CDialogEx {
 public:
  ExFunDlg();
  ~ExFunDlg() override;

  static const CRuntimeClass classExFunDlg;
  const CRuntimeClass* GetRuntimeClass() const override { return &classExFunDlg; }

  // Enter and Escape do nothing: neither presses a button nor closes the dialog.
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnInitDialog() override;

  // Takes a language code; a change to "EN" or "CN" puts that language's texts in.
  void SetLanguage(const char* code);

  void OnBnClickedAutoFillPage();
  void OnCbnSelchangeOutlineType();
  void OnBnClickedGenerate();
  void OnBnClickedTableToLabelLines();
  void OnBnClickedSplitRemoveDuplicates();
  void OnBnClickedReconnectCreaseCut();

  CVGAppPlugin* plugin = nullptr;  // handed to every operation the dialog starts
  char language[8] = "EN";         // the language of the texts on show
  CComboBox outlineTypeCombo;
  ExEdit outlineOffsetEdit;
  ExEdit roundedRadiusEdit;
  CButton autoFillPageCheck;
  CButton backAndForthCheck;
  ExEdit xCountEdit;
  ExEdit xSpaceEdit;
  ExEdit yCountEdit;
  ExEdit ySpaceEdit;
  HICON icon = nullptr;

 protected:
  const AFX_MSGMAP* GetMessageMap() const override;
  void DoDataExchange(CDataExchange* exchange) override;

 private:
  void ApplyOutlineType(unsigned index);
};

// The outline types of the list, in its order.
enum OutlineType : unsigned {
  kStepAndRepeat = 0,
  kRectangle = 1,
  kHorVerLines = 2,
  kLabelLines = 3,
  kEllipse = 4,
  kMobiusStrip = 5,
  kOutlineTypeCount = 6,
};

// Which of the type-dependent controls each outline type enables.
struct OutlineTypeControls {
  bool outlineOffset;
  bool roundedRadius;
  bool backAndForth;
  bool xSpace;
};
extern const OutlineTypeControls kOutlineTypeControls[kOutlineTypeCount];
