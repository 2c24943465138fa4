/*
 * Answers the save-file dialog from the machine's scripted queue instead of showing one. Every
 * call with a valid structure is first logged to saveDialogs with copies of its arguments. The
 * front queued answer is then taken, and a null answer or an empty queue acts as cancel. An
 * accepted path gets the default extension, a folder check and a size check before it is written
 * back with its name and extension offsets.
 */
#include "platform/commdlg.h"

#include "platform/machine_state.h"

namespace {
DWORD g_dialogError = 0;

std::vector<std::u16string> FilterList(LPCWSTR filter) {
  std::vector<std::u16string> out;
  if (!filter) return out;
  // The filter is a run of NUL-terminated strings closed by an empty one, so each step skips one
  // string and its NUL.
  for (LPCWSTR p = filter; *p; p += out.back().size() + 1) out.emplace_back(p);
  return out;
}

std::optional<std::u16string> Text(LPCWSTR text) {
  if (!text) return std::nullopt;
  return std::u16string(text);
}

// Why Windows would not take `path` (its file name from `nameAt`) under `flags`; empty when it would.
std::u16string Refusal(const std::u16string& path, std::size_t nameAt, DWORD flags) {
  if (!(flags & OFN_PATHMUSTEXIST)) return {};
  const auto native = machine::ToNative(path);
  if (!native) return u"the path is not on this machine";
  std::error_code ec;
  if (std::filesystem::is_directory(native->parent_path(), ec)) return {};
  // A nameAt of 0 means the answer has no separator, so the name is relative to the current
  // folder.
  if (nameAt == 0) return u"the current folder does not exist";
  return u"the folder " + path.substr(0, nameAt - 1) + u" does not exist";
}
}  // namespace

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) {
  g_dialogError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    g_dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    g_dialogError = CDERR_INITIALIZATION;
    return FALSE;
  }
  auto& s = machine::detail::state();
  std::u16string initial;
  // Reads the caller's initial text up to its NUL, never past nMaxFile units.
  for (DWORD i = 0; i < ofn->nMaxFile && ofn->lpstrFile[i]; ++i) initial.push_back(ofn->lpstrFile[i]);
  s.saveDialogs.push_back({ofn->lStructSize, ofn->hwndOwner, FilterList(ofn->lpstrFilter), ofn->nFilterIndex,
                           initial, ofn->nMaxFile, Text(ofn->lpstrInitialDir), Text(ofn->lpstrTitle), ofn->Flags,
                           Text(ofn->lpstrDefExt), std::nullopt, {}});

  if (s.saveAnswers.empty()) return FALSE;
  std::optional<std::u16string> answer = s.saveAnswers.front();
  s.saveAnswers.erase(s.saveAnswers.begin());
  if (!answer) return FALSE;
  machine::SaveDialogRecord& record = s.saveDialogs.back();
  record.answer = answer;

  std::u16string path = *answer;
  std::size_t nameAt = path.find_last_of(u"\\/:");
  nameAt = nameAt == std::u16string::npos ? 0 : nameAt + 1;
  std::size_t dot = path.find_last_of(u'.');
  // A dot before nameAt lies in a folder name and is no extension. For "C:\out\report" with
  // lpstrDefExt "csv", nameAt is 7 and no dot counts, so the path becomes "C:\out\report.csv" and
  // dot becomes 13.
  if ((dot == std::u16string::npos || dot < nameAt) && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
    path += u'.';
    path += ofn->lpstrDefExt;
    dot = path.find_last_of(u'.');
  }
  // Windows keeps the dialog open over such an answer; the scripted user then cancels.
  record.refusal = Refusal(path, nameAt, ofn->Flags);
  if (!record.refusal.empty()) return FALSE;
  // The 17 units of that example need an nMaxFile of at least 18, to leave room for the
  // terminator.
  if (path.size() + 1 > ofn->nMaxFile) {
    g_dialogError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) {  // the size needed, in the buffer's first two bytes
      ofn->lpstrFile[0] = static_cast<WCHAR>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
      ofn->lpstrFile[1] = 0;
    }
    return FALSE;
  }
  path.copy(ofn->lpstrFile, path.size());
  ofn->lpstrFile[path.size()] = 0;
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  // This points past the last dot, or at the path's end when there is no extension; the example
  // above gives nFileOffset 7 and nFileExtension 14.
  ofn->nFileExtension = static_cast<WORD>(dot == std::u16string::npos || dot < nameAt ? path.size() : dot + 1);
  return TRUE;
}

DWORD CommDlgExtendedError() { return g_dialogError; }
