#pragma once
// The toolbox's numeric edit: lets through only what can form a signed decimal number, and
// writes and reads its text as a number. Until the first digit arrives as a character, the
// release of a digit key inserts that digit; from then on digits come only as characters.
#include "platform/afxwin.h"

class ExEdit : public CEdit {
 public:
  static const CRuntimeClass classExEdit;
  const CRuntimeClass* GetRuntimeClass() const override { return &classExEdit; }

  // Values above 0 become the text; 0 and below leave it.
  void SetInt(int value);
  double GetDouble() const;
  int GetInt() const;

  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);

  BOOL insertDigitOnKeyUp = TRUE;

 protected:
  const AFX_MSGMAP* GetMessageMap() const override;

 private:
  // The character index at the caret, as the edit reports it for the caret's client position.
  LRESULT CharacterAtCaret() const;
};
