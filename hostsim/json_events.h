#pragma once
// The events of a JSON text read a piece at a time, for a handler of rapidjson's kind: the
// document reader's parser. It reads plain strings and short numbers itself, at a few
// instructions a byte, and hands every other string and number to rapidjson, token by token,
// so that each value is what rapidjson's own parser makes of it (full precision, UTF-8
// validated). At the first fault it stops and says so: rapidjson, reading the text again, gives
// the fault's place and words.
#include <rapidjson/reader.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hostsim/document_json.h"

namespace hostsim {

// The text as the parsers read it, a piece at a time; '\0' past its end.
class PieceStream {
 public:
  using Ch = char;
  explicit PieceStream(DocumentText& text) : text_(text) { Load(); }

  Ch Peek() const { return *current_; }
  Ch Take() {
    const Ch c = *current_;
    if (++current_ == end_) Load();
    return c;
  }
  std::size_t Tell() const { return base_ + static_cast<std::size_t>(current_ - begin_); }
  bool AtEnd() const { return atEnd_; }
  // The piece from the next byte on, for a parser that scans it itself, and a move along it.
  const Ch* Here() const { return current_; }
  const Ch* PieceEnd() const { return end_; }
  void MoveTo(const Ch* next) {
    current_ = next;
    if (current_ == end_) Load();
  }
  // As rapidjson's SkipWhitespace, a piece at a time. Most gaps are none or a space, seen without
  // a loop; a run of spaces (indentation) is passed eight at a time.
  [[gnu::always_inline]] void SkipWhitespace() {
    if (static_cast<unsigned char>(*current_) > ' ') return;
    if (*current_ == ' ' && current_ + 1 != end_ && static_cast<unsigned char>(current_[1]) > ' ') {
      ++current_;
      return;
    }
    SkipWhitespaceRun();
  }

  // For reading in place only, which this stream is not for.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  [[gnu::noinline]] void Load() {
    if (atEnd_) {
      current_ = begin_;
      return;
    }
    base_ += static_cast<std::size_t>(end_ - begin_);
    const std::string_view piece = text_.Next();
    atEnd_ = piece.empty();
    begin_ = current_ = atEnd_ ? &kEnd : piece.data();
    end_ = atEnd_ ? &kEnd + 1 : piece.data() + piece.size();
  }

  [[gnu::noinline]] void SkipWhitespaceRun() {
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    for (;;) {
      const Ch* p = current_;
      if (p != end_ && *p == '\n') ++p;  // mostly a line's end and the next line's indentation
      while (end_ - p >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p, 8);
        const std::uint64_t others = eight ^ kSpaces;  // zero bytes for the spaces
        if (others == 0) {
          p += 8;
          continue;
        }
        p += (std::endian::native == std::endian::little ? std::countr_zero(others) : std::countl_zero(others)) / 8;
        if (*p != '\n' && *p != '\r' && *p != '\t') {
          current_ = p;
          return;
        }
        ++p;
      }
      while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
      current_ = p;
      if (p != end_) return;
      Load();
    }
  }

  static constexpr Ch kEnd = '\0';
  DocumentText& text_;
  const Ch* begin_ = nullptr;
  const Ch* current_ = nullptr;
  const Ch* end_ = nullptr;
  std::size_t base_ = 0;  // the bytes before the piece
  bool atEnd_ = false;
};

// The flags of the reader's parsing; a token handed to rapidjson is read with the same.
inline constexpr unsigned kJsonParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag |
                                            rapidjson::kParseValidateEncodingFlag |
                                            rapidjson::kParseStopWhenDoneFlag;

// Reads one value from the stream, as rapidjson's parser with kJsonParseFlags reads it, and stops
// after it. Without recursion: each level of nesting takes an entry of the parser's own stack.
// The handler's answers are not asked for: it goes on, or throws.
template <class Handler, class Allocator>
class JsonEvents {
 public:
  explicit JsonEvents(Handler& handler) : handler_(handler) {}

  // False at the first fault of syntax: the events before it have been given, as rapidjson gives
  // them before the fault.
  bool Parse(PieceStream& in) {
    in.SkipWhitespace();
    open_.clear();
    for (;;) {
      // A value.
      switch (in.Peek()) {
        case '{':
          in.Take();
          handler_.StartObject();
          in.SkipWhitespace();
          if (in.Peek() == '}') {
            in.Take();
            handler_.EndObject(0);
            break;
          }
          open_.push_back({true, 0});
          if (!Member(in)) return false;
          continue;
        case '[':
          in.Take();
          handler_.StartArray();
          in.SkipWhitespace();
          if (in.Peek() == ']') {
            in.Take();
            handler_.EndArray(0);
            break;
          }
          open_.push_back({false, 0});
          continue;
        case '"':
          if (!String(in, false)) return false;
          break;
        case 't':
          if (!Literal(in, "true")) return false;
          handler_.Bool(true);
          break;
        case 'f':
          if (!Literal(in, "false")) return false;
          handler_.Bool(false);
          break;
        case 'n':
          if (!Literal(in, "null")) return false;
          handler_.Null();
          break;
        default:
          if (!Number(in)) return false;
      }
      // After a value: the next one of its array or object, or the end of those that end here.
      for (;;) {
        if (open_.empty()) return true;
        Open& open = open_.back();
        ++open.count;
        in.SkipWhitespace();
        const char c = in.Peek();
        if (c == ',') {
          in.Take();
          in.SkipWhitespace();
          if (open.object && !Member(in)) return false;
          break;
        }
        if (c != (open.object ? '}' : ']')) return false;
        in.Take();
        const Open ended = open;
        open_.pop_back();
        if (ended.object) {
          handler_.EndObject(ended.count);
        } else {
          handler_.EndArray(ended.count);
        }
      }
    }
  }

 private:
  // A member's name and colon, up to its value.
  bool Member(PieceStream& in) {
    if (in.Peek() != '"' || !String(in, true)) return false;
    in.SkipWhitespace();
    if (in.Peek() != ':') return false;
    in.Take();
    in.SkipWhitespace();
    return true;
  }

  static bool Literal(PieceStream& in, std::string_view word) {
    for (char c : word) {
      if (in.Peek() != c) return false;
      in.Take();
    }
    return true;
  }

  // The bytes a string may hold as they are, in plain ASCII.
  static constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
  }();
  static bool Plain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

  // A string of plain ASCII in the piece is given as it stands; one with escapes or other bytes,
  // or across pieces, is gathered whole and, unless plain after all, read by rapidjson.
  bool String(PieceStream& in, bool isKey) {
    const char* start = in.Here() + 1;
    const char* p = start;
    const char* end = in.PieceEnd();
    while (p != end && Plain(*p)) ++p;
    if (p != end && *p == '"') {
      Give(start, static_cast<rapidjson::SizeType>(p - start), isKey);  // before the piece may go
      in.MoveTo(p + 1);
      return true;
    }
    return GatherString(in, isKey);
  }
  [[gnu::noinline]] bool GatherString(PieceStream& in, bool isKey) {
    token_.clear();
    bool plain = true;
    token_ += in.Take();
    for (;;) {
      const char c = in.Peek();
      if (static_cast<unsigned char>(c) < 0x20) return false;  // a control character, or the end
      token_ += in.Take();
      if (c == '"') break;
      if (Plain(c)) continue;
      plain = false;
      if (c == '\\') {
        if (in.Peek() == '\0') return false;
        token_ += in.Take();
      }
    }
    if (!plain) return Delegate(isKey);
    Give(token_.data() + 1, static_cast<rapidjson::SizeType>(token_.size() - 2), isKey);
    return true;
  }
  void Give(const char* s, rapidjson::SizeType n, bool isKey) {
    if (isKey) {
      handler_.Key(s, n, true);
    } else {
      handler_.String(s, n, true);
    }
  }

  static constexpr double kPowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

  // A number of at most 15 digits without exponent in the piece is read here, exactly as
  // rapidjson's fast path reads it (the digits as an integer, divided by a power of ten); any
  // other is gathered along the grammar of numbers and read by rapidjson.
  bool Number(PieceStream& in) {
    const char* p = in.Here();
    const char* end = in.PieceEnd();
    const bool minus = *p == '-';
    p += minus;
    const char* digits = p;
    std::uint64_t value = 0;
    p = Digits(p, end, value);
    const std::ptrdiff_t integerDigits = p - digits;
    const bool hasPoint = p != end && *p == '.';
    std::ptrdiff_t fraction = 0;
    if (hasPoint) {
      const char* point = p;
      p = Digits(p + 1, end, value);
      fraction = p - point - 1;
    }
    // Not simple: an exponent, the end of the piece, no digits before or after the point, a
    // leading zero, or too many digits.
    if (p == end || (*p | 0x20) == 'e' || integerDigits == 0 || (hasPoint && fraction == 0) ||
        (*digits == '0' && integerDigits > 1) || integerDigits + fraction > 15)
      return GatherNumber(in);
    in.MoveTo(p);
    if (!hasPoint) {
      if (minus) {
        handler_.Int64(-static_cast<std::int64_t>(value));
      } else {
        handler_.Uint64(value);
      }
    } else {
      const double d = static_cast<double>(value) / kPowersOfTen[fraction];
      handler_.Double(minus ? -d : d);
    }
    return true;
  }
  // The digits from `p` on, before `end`, read into `value`; where they end.
  static const char* Digits(const char* p, const char* end, std::uint64_t& value) {
    for (; p != end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    return p;
  }

  [[gnu::noinline]] bool GatherNumber(PieceStream& in) {
    token_.clear();
    const auto digit = [&] { return in.Peek() >= '0' && in.Peek() <= '9'; };
    const auto digitsAfter = [&] {
      if (!digit()) return false;
      while (digit()) token_ += in.Take();
      return true;
    };
    if (in.Peek() == '-') token_ += in.Take();
    if (in.Peek() == '0') {
      token_ += in.Take();
    } else if (!digitsAfter()) {
      return false;
    }
    if (in.Peek() == '.') {
      token_ += in.Take();
      if (!digitsAfter()) return false;
    }
    if (in.Peek() == 'e' || in.Peek() == 'E') {
      token_ += in.Take();
      if (in.Peek() == '+' || in.Peek() == '-') token_ += in.Take();
      if (!digitsAfter()) return false;
    }
    return Delegate(false);
  }

  // The token gathered, read by rapidjson as a document of its own; its value goes to the handler.
  bool Delegate(bool isKey) {
    Forward forward{handler_, isKey};
    rapidjson::GenericStringStream<rapidjson::UTF8<>> token(token_.c_str());
    return !rapidjson_.template Parse<kJsonParseFlags>(token, forward).IsError();
  }
  // A token is one number or string: no other event comes.
  struct Forward : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Forward> {
    Forward(Handler& h, bool k) : handler(h), isKey(k) {}
    bool Int(int i) {
      handler.Int(i);
      return true;
    }
    bool Uint(unsigned i) {
      handler.Uint(i);
      return true;
    }
    bool Int64(std::int64_t i) {
      handler.Int64(i);
      return true;
    }
    bool Uint64(std::uint64_t i) {
      handler.Uint64(i);
      return true;
    }
    bool Double(double d) {
      handler.Double(d);
      return true;
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) {
      if (isKey) {
        handler.Key(s, n, copy);
      } else {
        handler.String(s, n, copy);
      }
      return true;
    }
    Handler& handler;
    bool isKey;
  };

  struct Open {  // an array or object begun
    bool object;
    rapidjson::SizeType count;  // its values so far
  };
  Handler& handler_;
  std::vector<Open> open_;
  std::string token_;                          // a string or number gathered for rapidjson
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Allocator> rapidjson_;
};

}  // namespace hostsim
