#include "platform/profile_text.h"

#include "platform/bstr_t.h"
#include "platform/casefold.h"

namespace profile {
namespace {

constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char16_t kEndOfFile = 0x1A;

template <class Unit>
bool IsBlank(Unit c) {
  return c == Unit(' ') || c == Unit('\t');
}

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string Decode(std::string_view bytes) { return FromAnsi(bytes); }
std::u16string Decode(std::u16string_view units) { return std::u16string(units); }

// Classifies one line. Searching for blanks, "=" and "[" on the raw units is safe in the
// double-byte code page too: those bytes never occur inside a two-byte character there.
template <class Unit>
Line ParseLine(std::basic_string_view<Unit> text, std::size_t begin, std::size_t end, std::size_t next) {
  Line line{begin, end, next, LineKind::Blank, 0, {}, {}};
  std::size_t stop = begin;  // a NUL ends what the line says
  while (stop < end && text[stop] != Unit(0)) ++stop;
  std::size_t from = begin;
  while (from < stop && IsBlank(text[from])) ++from;
  std::size_t to = stop;  // an end-of-file character at the end goes like a blank
  while (to > from && (IsBlank(text[to - 1]) || text[to - 1] == Unit(kEndOfFile))) --to;
  if (from == to) return line;
  line.kind = LineKind::Other;
  if (text[from] == Unit('[')) {
    const std::u16string inside = Decode(text.substr(from + 1, to - from - 1));
    const std::size_t close = inside.rfind(u']');
    if (close == std::u16string::npos) return line;
    line.kind = LineKind::Section;
    line.name = TrimBlanks(std::u16string_view(inside).substr(0, close));
    return line;
  }
  std::size_t eq = from;
  while (eq < to && text[eq] != Unit('=')) ++eq;
  if (eq == to) return line;
  std::size_t nameEnd = eq;
  while (nameEnd > from && IsBlank(text[nameEnd - 1])) --nameEnd;
  std::size_t valueBegin = eq + 1;
  while (valueBegin < to && IsBlank(text[valueBegin])) ++valueBegin;
  line.kind = LineKind::Key;
  line.nameEnd = nameEnd;
  line.name = Decode(text.substr(from, nameEnd - from));
  line.value = Decode(text.substr(valueBegin, to - valueBegin));
  return line;
}

template <class Unit>
std::vector<Line> ParseLines(std::basic_string_view<Unit> text) {
  std::vector<Line> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && text[end] != Unit('\r') && text[end] != Unit('\n')) ++end;
    std::size_t next = end;
    if (next < text.size()) next += text[next] == Unit('\r') && next + 1 < text.size() && text[next + 1] == Unit('\n') ? 2 : 1;
    lines.push_back(ParseLine(text, at, end, next));
    at = next;
  }
  return lines;
}

template <class Unit>
std::size_t TextEnd(std::basic_string_view<Unit> text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == Unit(kEndOfFile)) --end;
  return end;
}

template <class Unit>
std::u16string FirstLineBreak(std::basic_string_view<Unit> text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Unit('\n')) return u"\n";
    if (text[i] == Unit('\r')) return i + 1 < text.size() && text[i + 1] == Unit('\n') ? u"\r\n" : u"\r";
  }
  return u"\r\n";
}

}  // namespace

ProfileText::ProfileText(std::string bytes) {
  utf16_ = bytes.starts_with(kUtf16Mark);
  if (utf16_) {
    const std::size_t units = (bytes.size() - 2) / 2;
    wide_.resize(units);
    for (std::size_t i = 0; i < units; ++i)
      wide_[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                       static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    oddByte_ = bytes.substr(2 + 2 * units);
    const std::u16string_view text = std::u16string_view(wide_);
    textEnd_ = TextEnd(text);
    lineBreak_ = FirstLineBreak(text.substr(0, textEnd_));
    lines_ = ParseLines(text.substr(0, textEnd_));
  } else {
    ansi_ = std::move(bytes);
    const std::string_view text = ansi_;
    textEnd_ = TextEnd(text);
    lineBreak_ = FirstLineBreak(text.substr(0, textEnd_));
    lines_ = ParseLines(text.substr(0, textEnd_));
  }
}

std::optional<Section> ProfileText::FindSection(std::u16string_view name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != LineKind::Section || !EqualNoCase(lines_[i].name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != LineKind::Section) ++end;
    return Section{i, end};
  }
  return std::nullopt;
}

const Line* ProfileText::FindKey(const Section& section, std::u16string_view key) const {
  for (std::size_t i = section.header + 1; i < section.end; ++i)
    if (lines_[i].kind == LineKind::Key && EqualNoCase(lines_[i].name, key)) return &lines_[i];
  return nullptr;
}

std::size_t ProfileText::EndOf(const Section& section) const {
  return section.end < lines_.size() ? lines_[section.end].begin : textEnd_;
}

bool ProfileText::AtLineStart(std::size_t at) const {
  if (at == 0) return true;
  const char16_t before = utf16_ ? wide_[at - 1] : static_cast<char16_t>(ansi_[at - 1]);
  return before == u'\r' || before == u'\n';
}

void ProfileText::Replace(std::size_t from, std::size_t to, std::u16string_view text) {
  if (utf16_)
    wide_.replace(from, to - from, text);
  else
    ansi_.replace(from, to - from, ToAnsi(text));
}

std::string ProfileText::Bytes() const {
  if (!utf16_) return ansi_;
  std::string bytes(kUtf16Mark);
  bytes.reserve(2 + 2 * wide_.size() + oddByte_.size());
  for (const char16_t unit : wide_) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes + oddByte_;
}

}  // namespace profile
