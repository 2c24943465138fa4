#include "platform/shlwapi.h"

#include "platform/wstring.h"

namespace {
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }
}  // namespace

LPWSTR PathFindFileNameW(LPCWSTR path) {
  if (!path) return nullptr;
  LPCWSTR name = path;
  for (LPCWSTR p = path; *p; ++p)
    if (IsSeparator(*p) && p[1] && p[1] != u'\\' && p[1] != u'/') name = p + 1;
  return const_cast<LPWSTR>(name);
}

void PathRemoveExtensionW(LPWSTR path) {
  if (!path) return;
  // Only a backslash ends a component here, and a blank after a dot means the dot starts no
  // extension; a later dot may still start one.
  LPWSTR dot = nullptr;
  for (LPWSTR p = path; *p; ++p) {
    if (*p == u'.')
      dot = p;
    else if (*p == u'\\' || *p == u' ')
      dot = nullptr;
  }
  if (dot) *dot = 0;
}

BOOL PathRemoveFileSpecW(LPWSTR path) {
  if (!path) return FALSE;
  // Up to two leading backslashes stay ("\\server" keeps "\\"); after that the path is cut at
  // its last backslash, or just after its last colon and the backslash that follows it ("C:\").
  std::size_t cut = 0;
  while (cut < 2 && path[cut] == u'\\') ++cut;
  for (std::size_t i = cut; path[i]; ++i) {
    if (path[i] == u'\\') {
      cut = i;
    } else if (path[i] == u':') {
      cut = i + 1;
      if (path[cut] == u'\\') i = cut++;
    }
  }
  if (!path[cut]) return FALSE;
  path[cut] = 0;
  return TRUE;
}
