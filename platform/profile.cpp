#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/bstr_t.h"
#include "platform/casefold.h"
#include "platform/file_mode.h"
#include "platform/machine_state.h"
#include "platform/terminated_copy.h"
#include "platform/winerror.h"

namespace {
enum class Kind { Other, Section, Key };

// One line of the file: its bytes are [begin, end), its line break runs to next.
struct Line {
  std::size_t begin, end, next;
  Kind kind = Kind::Other;
  std::u16string name;  // section or key name
  std::u16string value;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

Line Parse(const std::string& bytes, std::size_t begin) {
  Line line{begin, begin, begin, Kind::Other, {}, {}};
  std::size_t nl = bytes.find('\n', begin);
  line.next = nl == std::string::npos ? bytes.size() : nl + 1;
  line.end = nl == std::string::npos ? bytes.size() : nl;
  if (line.end > begin && bytes[line.end - 1] == '\r') --line.end;
  const std::u16string wide = FromAnsi(std::string_view(bytes).substr(begin, line.end - begin));
  const std::u16string_view text = Trim(wide);
  if (text.empty() || text.front() == u';') return line;
  if (text.front() == u'[') {
    const std::size_t close = text.find(u']');
    if (close == std::u16string_view::npos) return line;  // malformed: not a section
    line.kind = Kind::Section;
    line.name = Trim(text.substr(1, close - 1));
    return line;
  }
  const std::size_t eq = text.find(u'=');
  if (eq == std::u16string_view::npos) return line;  // malformed: no value
  const std::u16string_view key = Trim(text.substr(0, eq));
  if (key.empty()) return line;
  std::u16string_view value = Trim(text.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  line.kind = Kind::Key;
  line.name = key;
  line.value = value;
  return line;
}

std::vector<Line> ParseAll(const std::string& bytes) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    lines.push_back(Parse(bytes, at));
    at = lines.back().next;
  }
  return lines;
}

// Where a key is in the file: its line, or the sections that would hold it.
struct Place {
  const Line* key = nullptr;
  const Line* sectionEnd = nullptr;  // the last key line of the first matching section, or its header
};

Place Locate(const std::vector<Line>& lines, std::u16string_view section, std::u16string_view key) {
  Place place;
  bool inSection = false;
  bool firstSection = false;
  for (const Line& line : lines) {
    if (line.kind == Kind::Section) {
      inSection = EqualNoCase(line.name, section);
      firstSection = inSection && !place.sectionEnd;
      if (firstSection) place.sectionEnd = &line;
    } else if (line.kind == Kind::Key && inSection) {
      if (EqualNoCase(line.name, key)) {
        place.key = &line;
        return place;
      }
      if (firstSection) place.sectionEnd = &line;
    }
  }
  return place;
}

std::optional<std::filesystem::path> ProfilePath(LPCWSTR file) {
  if (file && std::u16string_view(file).find_first_of(u"\\/:") == std::u16string_view::npos) {
    const std::u16string inWindows = u"C:\\Windows\\" + std::u16string(file);
    return machine::detail::MapPathArgument(inWindows.c_str());
  }
  return machine::detail::MapPathArgument(file);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value, or null for a missing file, section or key.
std::optional<std::u16string> Lookup(LPCWSTR section, LPCWSTR key, LPCWSTR file) {
  if (!section || !key) return std::nullopt;
  const auto path = ProfilePath(file);
  if (!path) return std::nullopt;
  const auto bytes = ReadFile(*path);
  if (!bytes) return std::nullopt;
  const auto lines = ParseAll(*bytes);
  const Place place = Locate(lines, section, key);
  if (!place.key) return std::nullopt;
  return place.key->value;
}

// Writes the new content over the same file from the first changed byte, then cuts it to size.
bool Rewrite(const std::filesystem::path& path, const std::string& old, const std::string& content, bool exists) {
  const int fd = exists ? open(path.c_str(), O_WRONLY | O_CLOEXEC) : open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                               LPCWSTR file) {
  if (!buffer || size == 0) return 0;
  std::u16string text;
  if (auto value = Lookup(section, key, file)) {
    text = std::move(*value);
  } else if (defaultText) {
    text = defaultText;
    while (!text.empty() && text.back() == u' ') text.pop_back();  // as Windows trims the default
  }
  return static_cast<DWORD>(CopyTerminated(text, buffer, size));
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  const auto value = Lookup(section, key, file);
  if (!value || value->empty()) return static_cast<UINT>(defaultValue);
  std::size_t i = 0;
  const bool negative = (*value)[0] == u'-';
  if ((*value)[0] == u'-' || (*value)[0] == u'+') ++i;
  UINT n = 0;
  for (; i < value->size() && (*value)[i] >= u'0' && (*value)[i] <= u'9'; ++i)
    n = n * 10u + static_cast<UINT>((*value)[i] - u'0');
  return negative ? 0u - n : n;
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (!section || !key) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto path = ProfilePath(file);
  if (!path) return FALSE;
  struct stat st {};
  const bool exists = stat(path->c_str(), &st) == 0;
  if (exists && ReadOnlyOrFolder(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string old;
  if (exists) {
    auto bytes = ReadFile(*path);
    if (!bytes) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    old = std::move(*bytes);
  }
  const std::size_t crlf = old.find('\n');
  const std::string eol = crlf != std::string::npos && (crlf == 0 || old[crlf - 1] != '\r') ? "\n" : "\r\n";

  const auto lines = ParseAll(old);
  const Place place = Locate(lines, section, key);
  std::string content = old;
  if (place.key) {
    const Line& line = *place.key;
    if (value)
      content.replace(line.begin, line.end - line.begin, ToAnsi(line.name) + "=" + ToAnsi(value));
    else
      content.erase(line.begin, line.next - line.begin);
  } else if (!value) {
    return TRUE;  // nothing to remove
  } else if (place.sectionEnd) {
    const Line& last = *place.sectionEnd;
    const std::string entry = ToAnsi(key) + "=" + ToAnsi(value);
    if (last.next == last.end)  // the file ends on this line, without a line break
      content.insert(last.next, eol + entry);
    else
      content.insert(last.next, entry + eol);
  } else {
    if (!content.empty() && content.back() != '\n') content += eol;
    content += "[" + ToAnsi(section) + "]" + eol + ToAnsi(key) + "=" + ToAnsi(value) + eol;
  }
  if (!Rewrite(*path, old, content, exists)) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}
