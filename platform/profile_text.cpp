#include "platform/profile_text.h"

#include <algorithm>
#include <iterator>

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

// Where the parts of one line lie. Searching for blanks, "=" and "[" on the raw units is safe in
// the double-byte code page too: those bytes never occur inside a two-byte character there.
struct Spans {
  LineKind kind = LineKind::Blank;
  std::size_t from = 0, to = 0;             // what the line says, without blanks around it
  std::size_t nameEnd = 0, valueBegin = 0;  // key lines
};

// A line starting with "[" is a header only when a "]" follows, which takes decoding to see
// ("]" can be the second byte of a character): it comes back as a Section to be confirmed.
template <class Unit>
Spans Classify(std::basic_string_view<Unit> text, std::size_t begin, std::size_t end) {
  Spans spans;
  std::size_t stop = begin;  // a NUL ends what the line says
  while (stop < end && text[stop] != Unit(0)) ++stop;
  std::size_t from = begin;
  while (from < stop && IsBlank(text[from])) ++from;
  std::size_t to = stop;  // an end-of-file character at the end goes like a blank
  while (to > from && (IsBlank(text[to - 1]) || text[to - 1] == Unit(kEndOfFile))) --to;
  spans.from = from;
  spans.to = to;
  if (from == to) return spans;
  spans.kind = LineKind::Other;
  if (text[from] == Unit('[')) {
    spans.kind = LineKind::Section;
    return spans;
  }
  std::size_t eq = from;
  while (eq < to && text[eq] != Unit('=')) ++eq;
  if (eq == to) return spans;
  std::size_t nameEnd = eq;
  while (nameEnd > from && IsBlank(text[nameEnd - 1])) --nameEnd;
  std::size_t valueBegin = eq + 1;
  while (valueBegin < to && IsBlank(text[valueBegin])) ++valueBegin;
  spans.kind = LineKind::Key;
  spans.nameEnd = nameEnd;
  spans.valueBegin = valueBegin;
  return spans;
}

template <class Unit>
Line ParseLine(std::basic_string_view<Unit> text, std::size_t begin, std::size_t end, std::size_t next) {
  const Spans spans = Classify(text, begin, end);
  Line line{begin, end, next, spans.kind, 0, {}};
  if (spans.kind == LineKind::Section) {
    const std::u16string inside = Decode(text.substr(spans.from + 1, spans.to - spans.from - 1));
    const std::size_t close = inside.rfind(u']');
    if (close == std::u16string::npos)
      line.kind = LineKind::Other;
    else
      line.name = TrimBlanks(std::u16string_view(inside).substr(0, close));
  } else if (spans.kind == LineKind::Key) {
    line.nameEnd = spans.nameEnd;
    line.name = Decode(text.substr(spans.from, spans.nameEnd - spans.from));
  }
  return line;
}

// Appends the lines that say something from `at`, a line start, up to `stop`, another one (or
// the end of the text).
template <class Unit>
void AppendLines(std::basic_string_view<Unit> text, std::size_t at, std::size_t stop, std::vector<Line>& lines) {
  while (at < stop) {
    if (text[at] == Unit('\r') || text[at] == Unit('\n')) {  // empty lines, up to the next that is not
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != Unit('\r') && text[end] != Unit('\n')) ++end;
    std::size_t next = end;
    if (next < text.size()) next += text[next] == Unit('\r') && next + 1 < text.size() && text[next + 1] == Unit('\n') ? 2 : 1;
    if (Line line = ParseLine(text, at, end, next); line.kind != LineKind::Blank) lines.push_back(std::move(line));
    at = next;
  }
}

// True where AppendLines' steps land: what begins a line depends on the two units around it only.
template <class Unit>
bool StartsLine(std::basic_string_view<Unit> text, std::size_t at) {
  if (at == 0) return true;
  const Unit before = text[at - 1];
  return before == Unit('\n') || (before == Unit('\r') && (at == text.size() || text[at] != Unit('\n')));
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

template <class Unit>
std::u16string ValueOf(std::basic_string_view<Unit> text, const Line& line) {
  const Spans spans = Classify(text, line.begin, line.end);
  return Decode(text.substr(spans.valueBegin, spans.to - spans.valueBegin));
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
    Parse(std::u16string_view(wide_));
  } else {
    ansi_ = std::move(bytes);
    Parse(std::string_view(ansi_));
  }
}

template <class Unit>
void ProfileText::Parse(std::basic_string_view<Unit> units) {
  textEnd_ = TextEnd(units);
  const std::basic_string_view<Unit> text = units.substr(0, textEnd_);
  lineBreak_ = FirstLineBreak(text);
  AppendLines(text, 0, text.size(), lines_);
  lines_.shrink_to_fit();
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

std::u16string ProfileText::Value(const Line& line) const {
  return utf16_ ? ValueOf(std::u16string_view(wide_), line) : ValueOf(std::string_view(ansi_), line);
}

std::size_t ProfileText::EndOf(const Section& section) const {
  return section.end < lines_.size() ? lines_[section.end].begin : textEnd_;
}

bool ProfileText::AtLineStart(std::size_t at) const {
  if (at == 0) return true;
  const char16_t before = utf16_ ? wide_[at - 1] : static_cast<char16_t>(ansi_[at - 1]);
  return before == u'\r' || before == u'\n';
}

bool ProfileText::Holds(std::size_t from, std::size_t to, std::u16string_view text) const {
  if (utf16_) return std::u16string_view(wide_).substr(from, to - from) == text;
  return std::string_view(ansi_).substr(from, to - from) == ToAnsi(text);
}

ProfileText ProfileText::Replaced(std::size_t from, std::size_t to, std::u16string_view text,
                                  ByteChange& change) const {
  ProfileText result;
  result.utf16_ = utf16_;
  result.oddByte_ = oddByte_;
  if (utf16_) {
    const ByteChange units = result.ReplaceUnits(*this, wide_, result.wide_, from, to, text);
    change = {2 + 2 * units.from, 2 + 2 * units.oldEnd, 2 + 2 * units.newEnd};
  } else {
    const std::string bytes = ToAnsi(text);
    change = result.ReplaceUnits(*this, ansi_, result.ansi_, from, to, std::string_view(bytes));
  }
  return result;
}

// Lines begin where they began before the change up to its start and, behind its end, where
// they began behind the old end: only the lines between are parsed again, and the lines behind
// them move by the change in length. The units and lines are laid out once, at their new size.
template <class Unit>
ByteChange ProfileText::ReplaceUnits(const ProfileText& before, const std::basic_string<Unit>& old,
                                     std::basic_string<Unit>& units, std::size_t from, std::size_t to,
                                     std::basic_string_view<Unit> text) {
  while (from < to && !text.empty() && old[from] == text.front()) {
    ++from;
    text.remove_prefix(1);
  }
  while (from < to && !text.empty() && old[to - 1] == text.back()) {
    --to;
    text.remove_suffix(1);
  }
  const std::size_t newEnd = from + text.size();
  const std::size_t shift = text.size() - (to - from);  // modulo 2^64: also a shortening
  units.reserve(old.size() + shift);
  units.append(old, 0, from).append(text).append(old, to);
  const std::basic_string_view<Unit> all(units);
  textEnd_ = TextEnd(all);
  const std::basic_string_view<Unit> view = all.substr(0, textEnd_);
  lineBreak_ = FirstLineBreak(view);
  if (from == to && text.empty()) {
    lines_ = before.lines_;
    return {from, to, newEnd};
  }

  const std::size_t oldTextEnd = before.textEnd_;
  std::size_t first = std::min({from, oldTextEnd, textEnd_});
  if (first > 0)
    for (--first; !StartsLine(view, first);) --first;
  const bool tailStays = to < oldTextEnd;  // and so the text's end moved with the change
  std::size_t stop = view.size();
  if (tailStays) {
    stop = newEnd + 1;
    while (stop < view.size() && !StartsLine(view, stop)) ++stop;
    stop = std::min(stop, view.size());
  }
  const std::vector<Line>& oldLines = before.lines_;
  const auto byBegin = [](const Line& line, std::size_t at) { return line.begin < at; };
  const auto dropFrom = std::lower_bound(oldLines.begin(), oldLines.end(), first, byBegin);
  const auto dropTo = tailStays ? std::lower_bound(dropFrom, oldLines.end(), stop - shift, byBegin) : oldLines.end();
  std::vector<Line> parsed;
  AppendLines(view, first, stop, parsed);
  lines_.reserve(static_cast<std::size_t>((dropFrom - oldLines.begin()) + (oldLines.end() - dropTo)) + parsed.size());
  lines_.assign(oldLines.begin(), dropFrom);
  lines_.insert(lines_.end(), std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
  for (auto moved = dropTo; moved != oldLines.end(); ++moved) {
    Line& line = lines_.emplace_back(*moved);
    line.begin += shift;
    line.end += shift;
    line.next += shift;
    if (line.kind == LineKind::Key) line.nameEnd += shift;
  }
  return {from, to, newEnd};
}

std::size_t ProfileText::ByteSize() const {
  return utf16_ ? 2 + 2 * wide_.size() + oddByte_.size() : ansi_.size();
}

std::string ProfileText::Bytes(std::size_t from, std::size_t to) const {
  if (!utf16_) return ansi_.substr(from, to - from);
  const std::size_t textEnd = 2 + 2 * wide_.size();
  std::string bytes;
  bytes.reserve(to - from);
  std::size_t at = from;
  for (; at < std::min<std::size_t>(to, 2); ++at) bytes.push_back(kUtf16Mark[at]);
  for (; at < std::min(to, textEnd); ++at) {
    const char16_t unit = wide_[(at - 2) / 2];
    bytes.push_back(static_cast<char>(at % 2 == 0 ? unit & 0xFF : unit >> 8));
  }
  for (; at < to; ++at) bytes.push_back(oddByte_[at - textEnd]);
  return bytes;
}

std::string_view ProfileText::BytesView(std::size_t from, std::size_t to, std::string& storage) const {
  if (!utf16_) return std::string_view(ansi_).substr(from, to - from);
  storage = Bytes(from, to);
  return storage;
}

}  // namespace profile
