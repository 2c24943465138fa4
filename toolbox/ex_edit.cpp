/*
 * Handles the numeric edit's messages. OnChar passes a character on to the default handling only
 * when it keeps the text a possible signed decimal; any other character is swallowed. OnKeyUp
 * inserts a released digit key at the caret until OnChar has seen a digit character. Both use
 * CharacterAtCaret, and the number getters read the window text.
 */
#include "toolbox/ex_edit.h"

#include <algorithm>
#include <string>

#include "toolbox/number_text.h"

const CRuntimeClass ExEdit::classExEdit{"ExEdit", &CEdit::classCEdit};

// The map chains to CEdit's, so messages handled here still leave every other message to the base
// edit.
const AFX_MSGMAP* ExEdit::GetMessageMap() const {
  static const AFX_MSGMAP_ENTRY entries[] = {
      OnKeyEntry(WM_CHAR, &ExEdit::OnChar),
      OnKeyEntry(WM_KEYUP, &ExEdit::OnKeyUp),
  };
  static const AFX_MSGMAP map{CEdit::GetMessageMap(), entries, std::size(entries)};
  return &map;
}

void ExEdit::SetInt(int value) {
  if (value <= 0) return;
  std::u16string text;
  // std::to_string gives only ASCII digits here, so widening each char gives the same text.
  for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
  SetWindowText(text);
}

double ExEdit::GetDouble() const { return ReadDecimal(GetWindowText()); }
int ExEdit::GetInt() const { return ReadInteger(GetWindowText()); }

LRESULT ExEdit::CharacterAtCaret() const {
  POINT caret{};
  GetCaretPos(&caret);
  // EM_CHARFROMPOS takes the caret's client position packed as two WORDs.
  return SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(caret.x), static_cast<WORD>(caret.y)));
}

void ExEdit::OnChar(UINT ch, UINT, UINT) {
  const std::u16string text = GetWindowText();
  bool accept = false;
  if (ch == u'-') {
    // A minus is taken only while the text has none and the caret reports index 0, so it can only
    // lead the number.
    accept = text.find(u'-') == std::u16string::npos && CharacterAtCaret() == 0;
  } else if (ch == u'.') {
    // The text's last character decides, wherever the caret stands.
    accept = !text.empty() && text.find(u'.') == std::u16string::npos && text.back() >= u'0' && text.back() <= u'9';
  } else if (ch >= u'0' && ch <= u'9') {
    // The first digit that arrives as a character turns key-up insertion off for the rest of the
    // edit's life.
    insertDigitOnKeyUp = FALSE;
    accept = true;
  } else if (ch == VK_BACK) {
    accept = true;
  }
  // Not calling Default drops the character, so the text is left unchanged.
  if (accept) Default();
}

void ExEdit::OnKeyUp(UINT key, UINT, UINT) {
  if (!insertDigitOnKeyUp || key < '0' || key > '9') return;
  std::u16string text = GetWindowText();
  // The low word of the reply is taken as the character index.
  const auto index = static_cast<std::size_t>(LOWORD(static_cast<std::uintptr_t>(CharacterAtCaret())));
  // The index is capped at the text length, so a caret reported past the end appends the digit.
  text.insert(std::min(index, text.size()), 1, static_cast<char16_t>(key));
  SetWindowText(text);
  const auto end = static_cast<int>(text.size());
  // The caret is put after the last character and scrolled into view.
  SetSel(end, end);
  SendMessage(EM_SCROLLCARET);
}
