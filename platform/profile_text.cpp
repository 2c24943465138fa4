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

// Replaces [from, to) of the units or lines: in place while they fit, else into storage of just
// the size needed (growing in place takes up to twice that).
template <class Unit>
void Splice(std::basic_string<Unit>& units, std::size_t from, std::size_t to, std::basic_string_view<Unit> text) {
  const std::size_t size = units.size() - (to - from) + text.size();
  if (size <= units.capacity()) {
    units.replace(from, to - from, text);
    return;
  }
  std::basic_string<Unit> spliced;
  spliced.reserve(size);
  spliced.append(units, 0, from).append(text).append(units, to);
  units = std::move(spliced);
}

void Splice(std::vector<Line>& lines, std::size_t from, std::size_t to, std::vector<Line>&& with) {
  const auto at = [&lines](std::size_t i) { return lines.begin() + static_cast<std::ptrdiff_t>(i); };
  if (lines.size() - (to - from) + with.size() <= lines.capacity()) {
    lines.insert(lines.erase(at(from), at(to)), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
    return;
  }
  std::vector<Line> spliced;
  spliced.reserve(lines.size() - (to - from) + with.size());
  spliced.insert(spliced.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(at(from)));
  spliced.insert(spliced.end(), std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
  spliced.insert(spliced.end(), std::make_move_iterator(at(to)), std::make_move_iterator(lines.end()));
  lines = std::move(spliced);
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

ByteChange ProfileText::Replace(std::size_t from, std::size_t to, std::u16string_view text) {
  if (utf16_) {
    const ByteChange units = ReplaceUnits(wide_, from, to, text);
    return {2 + 2 * units.from, 2 + 2 * units.oldEnd, 2 + 2 * units.newEnd};
  }
  const std::string bytes = ToAnsi(text);
  return ReplaceUnits(ansi_, from, to, std::string_view(bytes));
}

// Lines begin where they began before the change up to its start and, behind its end, where
// they began behind the old end: only the lines between are parsed again, and the lines behind
// them move by the change in length.
template <class Unit>
ByteChange ProfileText::ReplaceUnits(std::basic_string<Unit>& units, std::size_t from, std::size_t to,
                                     std::basic_string_view<Unit> text) {
  while (from < to && !text.empty() && units[from] == text.front()) {
    ++from;
    text.remove_prefix(1);
  }
  while (from < to && !text.empty() && units[to - 1] == text.back()) {
    --to;
    text.remove_suffix(1);
  }
  const std::size_t newEnd = from + text.size();
  if (from == to && text.empty()) return {from, to, newEnd};
  const std::size_t oldTextEnd = textEnd_;
  const std::size_t shift = text.size() - (to - from);  // modulo 2^64: also a shortening
  Splice(units, from, to, text);
  const std::basic_string_view<Unit> all(units);
  textEnd_ = TextEnd(all);
  const std::basic_string_view<Unit> view = all.substr(0, textEnd_);
  lineBreak_ = FirstLineBreak(view);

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
  const auto byBegin = [](const Line& line, std::size_t at) { return line.begin < at; };
  const std::size_t dropFrom = static_cast<std::size_t>(
      std::lower_bound(lines_.begin(), lines_.end(), first, byBegin) - lines_.begin());
  std::size_t dropTo = lines_.size();
  if (tailStays)
    dropTo = static_cast<std::size_t>(std::lower_bound(lines_.begin() + static_cast<std::ptrdiff_t>(dropFrom),
                                                       lines_.end(), stop - shift, byBegin) - lines_.begin());
  for (std::size_t i = dropTo; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    line.begin += shift;
    line.end += shift;
    line.next += shift;
    if (line.kind == LineKind::Key) line.nameEnd += shift;
  }
  std::vector<Line> parsed;
  AppendLines(view, first, stop, parsed);
  Splice(lines_, dropFrom, dropTo, std::move(parsed));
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

bool ProfileText::HasBytes(std::string_view bytes) const {
  if (!utf16_) return bytes == ansi_;
  if (bytes.size() != ByteSize() || !bytes.starts_with(kUtf16Mark)) return false;
  for (std::size_t i = 0; i < wide_.size(); ++i)
    if (static_cast<unsigned char>(bytes[2 + 2 * i]) != (wide_[i] & 0xFF) ||
        static_cast<unsigned char>(bytes[3 + 2 * i]) != wide_[i] >> 8)
      return false;
  return bytes.substr(2 + 2 * wide_.size()) == oddByte_;
}

}  // namespace profile
