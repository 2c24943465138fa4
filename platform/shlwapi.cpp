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
  LPWSTR dot = nullptr;
  for (LPWSTR p = path; *p; ++p) {
    if (*p == u'.')
      dot = p;
    else if (IsSeparator(*p))
      dot = nullptr;
  }
  if (dot) *dot = 0;
}

BOOL PathRemoveFileSpecW(LPWSTR path) {
  if (!path || !*path) return FALSE;
  const std::size_t n = wcslen(path);
  // The root part that stays: "C:\", "C:", "\" or nothing.
  std::size_t root = 0;
  if (n >= 2 && path[1] == u':') root = n >= 3 && path[2] == u'\\' ? 3 : 2;
  else if (path[0] == u'\\') root = 1;
  std::size_t last = n;  // position of the last backslash after the root
  for (std::size_t i = root; i < n; ++i)
    if (path[i] == u'\\') last = i;
  if (last != n) {
    path[last] = 0;
    return TRUE;
  }
  if (root < n) {  // one name after the root, or a bare name
    path[root] = 0;
    return TRUE;
  }
  return FALSE;
}
