#include "platform/profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/file_mode.h"
#include "platform/in_place_change.h"
#include "platform/locked_file.h"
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

// A file that another program holds past the wait limit reads as missing, with the cause set.
std::shared_ptr<const ProfileText> LoadFile(LPCWSTR file) {
  const auto path = ProfilePath(file);
  if (!path) return nullptr;
  const LockedFile locked(*path, LockedFile::Access::Read, false, machine::FileWaitLimit());
  if (locked.ok()) return profile::Load(*path, locked.fd());
  if (locked.error() == ETIMEDOUT) SetLastError(ERROR_SHARING_VIOLATION);
  else profile::Forget(*path);  // a later file of that name is another file
  return nullptr;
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
      if (const profile::Line* line = text->FindKey(*place, Trimmed(key))) return {false, text->Value(*line)};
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

// Windows' error for what failed a write.
DWORD WriteError(int error) {
  switch (error) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ETIMEDOUT: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Writes the changed bytes over the locked file, which keeps the old ones when that fails (a
// file this write created goes again, before the lock ends); what the file holds afterwards is
// kept as its text. 0 or the errno.
int Rewrite(const std::filesystem::path& path, LockedFile& file, const ProfileText& old,
            std::shared_ptr<const ProfileText> text, const profile::ByteChange& change, bool made) {
  const std::size_t oldSize = old.ByteSize(), newSize = text->ByteSize();
  // Of a text of the same length only the changed bytes are written; else all behind them move.
  std::string storage;
  const std::string_view bytes = text->BytesView(change.from, newSize == oldSize ? change.newEnd : newSize, storage);
  int error = ChangeInPlace(file.fd(), {oldSize, newSize, change.from, bytes},
                            [&old](std::size_t from, std::size_t to) { return old.Bytes(from, to); });
  if (error == 0) profile::Keep(path, std::move(text), file.fd());
  if (error != 0 && made) unlink(path.c_str());
  if (const int closed = file.Close(); closed != 0 && error == 0) {
    error = closed;
    profile::Forget(path);
  }
  return error;
}

// Where one write changes the text: the units [from, to) become `text`.
struct Edit {
  std::size_t from, to;
  std::u16string text;
};

// The change one write makes to the text; none when there is nothing to change.
std::optional<Edit> EditFor(const ProfileText& text, std::u16string_view section, LPCWSTR key, LPCWSTR value) {
  const auto place = text.FindSection(section);
  if (!key) {
    if (!place) return std::nullopt;
    return Edit{text.lines()[place->header].begin, text.EndOf(*place), u""};
  }
  const std::u16string name = Trimmed(key);
  const profile::Line* line = place ? text.FindKey(*place, name) : nullptr;
  if (!value) {
    if (!line) return std::nullopt;
    return Edit{line->begin, line->next, u""};
  }
  const std::u16string eol(text.LineBreak());
  const std::u16string entry = name + u"=" + value;
  if (line) return Edit{line->nameEnd, line->end, u"=" + std::u16string(value)};
  if (place) {
    // A new key goes after the section's last line that says something (blank lines are not kept).
    const profile::Line& after = text.lines()[place->end - 1];
    if (after.next == after.end)  // the text ends on this line, without a line break
      return Edit{after.end, after.end, eol + entry};
    return Edit{after.next, after.next, entry + eol};
  }
  const std::size_t end = text.textEnd();
  const std::u16string header = u"[" + std::u16string(section) + u"]";
  return Edit{end, end, (text.AtLineStart(end) ? u"" : eol) + header + eol + entry + eol};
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
  // The file is open for this call alone from its read to its stamp; a missing one is made, and
  // two first writes both find the one file.
  const bool adds = key && value;
  LockedFile locked(*path, LockedFile::Access::Write, adds, machine::FileWaitLimit());
  if (!locked.ok()) {
    if (locked.error() == ENOENT && !adds) return TRUE;  // nothing to remove
    SetLastError(WriteError(locked.error()));
    return FALSE;
  }
  struct stat st {};
  auto kept = fstat(locked.fd(), &st) == 0 && !ReadOnlyOrFolder(st) ? profile::Load(*path, locked.fd()) : nullptr;
  // A file this call made and left empty is removed if the write fails.
  const bool made = locked.created() && st.st_size == 0;
  if (!kept) {
    if (made) unlink(path->c_str());
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const auto edit = EditFor(*kept, Trimmed(section), key, value);
  if (!edit) return TRUE;
  // A write that leaves the text as it was still writes the file (its times change).
  std::shared_ptr<const ProfileText> text = kept;
  profile::ByteChange change{0, 0, 0};
  if (!kept->Holds(edit->from, edit->to, edit->text))
    text = std::make_shared<const ProfileText>(kept->Replaced(edit->from, edit->to, edit->text, change));
  if (const int error = Rewrite(*path, locked, *kept, std::move(text), change, made); error != 0) {
    SetLastError(WriteError(error));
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
