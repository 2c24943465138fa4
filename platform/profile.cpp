#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/file_mode.h"
#include "platform/machine.h"
#include "platform/machine_state.h"
#include "platform/profile_cache.h"
#include "platform/terminated_copy.h"
#include "platform/winerror.h"

namespace {
using profile::LineKind;
using profile::ProfileText;

std::u16string Trimmed(LPCWSTR name) {
  std::u16string_view s(name);
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return std::u16string(s);
}

bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }
bool IsQuoted(std::u16string_view text) {
  return text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front();
}

std::optional<std::filesystem::path> ProfilePath(LPCWSTR file) {
  if (file && std::u16string_view(file).find_first_of(u"\\/:") == std::u16string_view::npos) {
    const std::u16string inWindows = u"C:\\Windows\\" + std::u16string(file);
    return machine::detail::MapPathArgument(inWindows.c_str());
  }
  return machine::detail::MapPathArgument(file);
}

std::shared_ptr<const ProfileText> LoadFile(LPCWSTR file) {
  const auto path = ProfilePath(file);
  return path ? profile::Load(*path) : nullptr;
}

// What a read finds, before it is cut to the caller's buffer.
struct Found {
  bool list = false;   // names, each terminated
  std::u16string text;  // the names, or a value or default with its quotes
};

std::u16string SectionNames(const ProfileText& text) {
  std::u16string names;
  for (const profile::Line& line : text.lines())
    if (line.kind == LineKind::Section) names.append(line.name).push_back(0);
  return names;
}

std::u16string KeyNames(const ProfileText& text, std::u16string_view section) {
  std::u16string names;
  if (const auto place = text.FindSection(section))
    for (std::size_t i = place->header + 1; i < place->end; ++i)
      if (text.lines()[i].kind == LineKind::Key) names.append(text.lines()[i].name).push_back(0);
  return names;
}

std::u16string DefaultText(LPCWSTR defaultText) {
  std::u16string text = defaultText ? defaultText : u"";
  while (!text.empty() && text.back() == u' ') text.pop_back();
  return text;
}

Found Find(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPCWSTR file) {
  const auto text = LoadFile(file);
  if (!section) return {true, text ? SectionNames(*text) : std::u16string()};
  if (!key) {
    std::u16string names = text ? KeyNames(*text, Trimmed(section)) : std::u16string();
    if (!names.empty()) return {true, std::move(names)};
  } else if (text) {
    if (const auto place = text->FindSection(Trimmed(section)))
      if (const profile::Line* line = text->FindKey(*place, Trimmed(key))) return {false, line->value};
  }
  return {false, DefaultText(defaultText)};
}

DWORD CopyList(std::u16string_view names, LPWSTR buffer, DWORD size) {
  if (names.size() + 1 < size) {
    names.copy(buffer, names.size());
    buffer[names.size()] = 0;
    return static_cast<DWORD>(names.size());
  }
  if (size == 1) {
    buffer[0] = 0;
    return 0;
  }
  const std::size_t n = size - 2;
  names.copy(buffer, n);
  buffer[n] = buffer[n + 1] = 0;
  return static_cast<DWORD>(n);
}

// The text after its opening quote is copied as far as it fits, closing quote included; when the
// buffer is large enough to have held the closing quote, the last unit copied is dropped for it.
DWORD CopyValue(std::u16string_view text, LPWSTR buffer, DWORD size) {
  if (!IsQuoted(text)) return static_cast<DWORD>(CopyTerminated(text, buffer, size));
  std::size_t n = CopyTerminated(text.substr(1), buffer, size);
  if (size >= text.size() - 1 && n > 0) buffer[--n] = 0;
  return static_cast<DWORD>(n);
}

UINT ParseInteger(std::u16string_view text) {
  std::size_t i = 0;
  // Blanks and control characters before the number do not count (a quoted value keeps them).
  while (i < text.size() && text[i] <= u' ') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  UINT base = 10;
  if (i + 1 < text.size() && text[i] == u'0') {
    const char16_t prefix = text[i + 1];
    base = prefix == u'x' ? 16 : prefix == u'o' ? 8 : prefix == u'b' ? 2 : 10;
    if (base != 10) i += 2;
  }
  UINT n = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    UINT digit = base;
    if (c >= u'0' && c <= u'9') digit = static_cast<UINT>(c - u'0');
    else if (c >= u'a' && c <= u'f') digit = static_cast<UINT>(c - u'a' + 10);
    else if (c >= u'A' && c <= u'F') digit = static_cast<UINT>(c - u'A' + 10);
    if (digit >= base) break;
    n = n * base + digit;
  }
  return negative ? 0u - n : n;
}

// Writes the new content over the same file from the first changed byte, then cuts it to size.
bool Rewrite(const std::filesystem::path& path, const std::string& old, const std::string& content, bool exists) {
  const int fd = exists ? open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                        : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t from = 0;
  while (from < old.size() && from < content.size() && old[from] == content[from]) ++from;
  bool ok = true;
  for (std::size_t at = from; ok && at < content.size();) {
    const ssize_t n = pwrite(fd, content.data() + at, content.size() - at, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += static_cast<std::size_t>(n);
  }
  ok = ok && ftruncate(fd, static_cast<off_t>(content.size())) == 0;
  ok = close(fd) == 0 && ok;
  return ok;
}

// The change one write makes to the text; false when there is nothing to change.
bool Apply(ProfileText& text, std::u16string_view section, LPCWSTR key, LPCWSTR value) {
  const auto place = text.FindSection(section);
  if (!key) {
    if (!place) return false;
    text.Replace(text.lines()[place->header].begin, text.EndOf(*place), u"");
    return true;
  }
  const std::u16string name = Trimmed(key);
  const profile::Line* line = place ? text.FindKey(*place, name) : nullptr;
  if (!value) {
    if (!line) return false;
    text.Replace(line->begin, line->next, u"");
    return true;
  }
  const std::u16string eol(text.LineBreak());
  const std::u16string entry = name + u"=" + value;
  if (line) {
    text.Replace(line->nameEnd, line->end, u"=" + std::u16string(value));
  } else if (place) {
    std::size_t last = place->header;  // a new key goes after the section's last line that says something
    for (std::size_t i = place->header + 1; i < place->end; ++i)
      if (text.lines()[i].kind != LineKind::Blank) last = i;
    const profile::Line& after = text.lines()[last];
    if (after.next == after.end)  // the text ends on this line, without a line break
      text.Replace(after.end, after.end, eol + entry);
    else
      text.Replace(after.next, after.next, entry + eol);
  } else {
    const std::size_t end = text.textEnd();
    const std::u16string header = u"[" + std::u16string(section) + u"]";
    text.Replace(end, end, (text.AtLineStart(end) ? u"" : eol) + header + eol + entry + eol);
  }
  return true;
}

BOOL Write(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!section) {
    if (key || value) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    profile::ForgetAll();
    return TRUE;
  }
  const auto path = ProfilePath(file);
  if (!path) return FALSE;
  struct stat st {};
  const bool exists = stat(path->c_str(), &st) == 0;
  if (exists && ReadOnlyOrFolder(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const auto kept = exists ? profile::Load(*path) : nullptr;
  if (exists && !kept) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!exists && (!key || !value)) return TRUE;  // nothing to remove
  ProfileText text = kept ? *kept : ProfileText(std::string());
  const std::string old = text.Bytes();
  if (!Apply(text, Trimmed(section), key, value)) return TRUE;
  profile::Forget(*path);
  if (!Rewrite(*path, old, text.Bytes(), exists)) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
  if (!buffer || size == 0) return 0;
  try {
    const Found found = Find(section, key, defaultText, file);
    if (!found.list) return CopyValue(found.text, buffer, size);
    // Key names that would read as none (an empty first name, or no room for a name) give the
    // default, as a section without keys does.
    if (section && (found.text.front() == 0 || size <= 2)) return CopyValue(DefaultText(defaultText), buffer, size);
    return CopyList(found.text, buffer, size);
  } catch (...) {  // out of memory
    buffer[0] = 0;
    return 0;
  }
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  // Windows reads the value as text into a buffer of this many units first: a longer value
  // counts with its first units only, and a quoted one as that read cuts it.
  constexpr DWORD kIntegerTextUnits = 30;
  WCHAR text[kIntegerTextUnits] = {};
  if (GetPrivateProfileStringW(section, key, u"", text, kIntegerTextUnits, file) == 0)
    return static_cast<UINT>(defaultValue);
  return ParseInteger(text);  // a list of names counts up to the end of its first name
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  try {
    return Write(section, key, value, file);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
}

std::size_t machine::ProfileParseCount() { return profile::ParseCount(); }
