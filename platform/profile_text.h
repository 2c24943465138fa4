#pragma once
// A private-profile file's text as Windows reads it: bytes in the ANSI code page, or UTF-16 LE
// after its byte order mark (a UTF-8 mark is not special: its bytes begin the first line). Lines
// end at CR, LF or CR LF; end-of-file characters (0x1A) at the very end of the file are not text,
// and at the end of a line they go like blanks. A line is
// a section header ("[name]", the name ending at the last "]"), a key line ("name=value", the
// name may be empty; ";" starts no comment) or neither.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

enum class LineKind { Blank, Other, Section, Key };

// Positions count units of the file's text: bytes, or UTF-16 code units.
struct Line {
  std::size_t begin, end, next;  // the line's text is [begin, end), its line break runs to next
  LineKind kind = LineKind::Other;
  std::size_t nameEnd = 0;  // key lines: just past the key's name, before blanks and "="
  std::u16string name;      // section or key name without surrounding blanks
};

// What one change did to the file's bytes: [from, oldEnd) became [from, newEnd).
struct ByteChange {
  std::size_t from, oldEnd, newEnd;
};

// The lines of a section: its header and the lines up to the next header.
struct Section {
  std::size_t header;  // index into lines
  std::size_t end;     // index of the next header, or the number of lines
};

class ProfileText {
 public:
  // The text of a file's bytes, read with the machine's ANSI code page.
  explicit ProfileText(std::string bytes);

  // The lines that say something, in order; blank lines take no room here.
  const std::vector<Line>& lines() const { return lines_; }
  // The first section of that name (matched without regard to case); later ones do not count.
  std::optional<Section> FindSection(std::u16string_view name) const;
  // The first key line of that name in the section.
  const Line* FindKey(const Section& section, std::u16string_view key) const;
  // A key line's value without surrounding blanks, quotes kept.
  std::u16string Value(const Line& line) const;
  // Where the section's text ends: the start of the next header, or the end of the text.
  std::size_t EndOf(const Section& section) const;
  // The end of the text, before any end-of-file characters.
  std::size_t textEnd() const { return textEnd_; }
  // The file's own line break (of its first line), CR LF for a file without one.
  std::u16string_view LineBreak() const { return lineBreak_; }
  // True when the text before `at` is empty or ends with a line break.
  bool AtLineStart(std::size_t at) const;

  // True when the units [from, to) are text already, written in the file's encoding.
  bool Holds(std::size_t from, std::size_t to, std::u16string_view text) const;
  // The text with the units [from, to) replaced by text, written in the file's encoding; only
  // the lines the change touches are parsed again. `change` leaves out what stays as it was.
  ProfileText Replaced(std::size_t from, std::size_t to, std::u16string_view text, ByteChange& change) const;
  // The file's bytes [from, to), or all of them, byte order mark included.
  std::string Bytes(std::size_t from, std::size_t to) const;
  std::string Bytes() const { return Bytes(0, ByteSize()); }
  // The same bytes as a view: of the text itself where its units are bytes, else of `storage`.
  std::string_view BytesView(std::size_t from, std::size_t to, std::string& storage) const;
  std::size_t ByteSize() const;

 private:
  bool utf16_ = false;
  std::string ansi_;            // the text, when ANSI
  std::u16string wide_;         // the text after the byte order mark, when UTF-16
  std::string oddByte_;         // a UTF-16 file's odd last byte, kept as it is
  std::size_t textEnd_ = 0;
  std::u16string lineBreak_ = u"\r\n";
  std::vector<Line> lines_;

  ProfileText() = default;
  template <class Unit>
  void Parse(std::basic_string_view<Unit> units);
  template <class Unit>
  ByteChange ReplaceUnits(const ProfileText& before, const std::basic_string<Unit>& old,
                          std::basic_string<Unit>& units, std::size_t from, std::size_t to,
                          std::basic_string_view<Unit> text);
};

}  // namespace profile
