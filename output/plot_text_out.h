#pragma once
// The plot text on its way out: appended to a buffer of one chunk, which is handed on each time
// it fills, so that a long text never sits in memory whole.
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

// value in decimal at out, as std::to_chars writes it; returns the end. out has room for 11
// characters. The digits go two at a time from a table, the count of them found first.
inline char* WriteDecimal(char* out, std::int32_t value) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0u - magnitude;
  }
  int digits = 1;
  for (std::uint32_t bound = 10; digits < 10 && magnitude >= bound; bound *= 10) ++digits;
  char* at = out + digits;
  while (magnitude >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (magnitude % 100), 2);
    magnitude /= 100;
  }
  if (magnitude >= 10) {
    std::memcpy(at - 2, kPairs + 2 * magnitude, 2);
  } else {
    at[-1] = static_cast<char>('0' + magnitude);
  }
  return out + digits;
}

class PlotTextOut {
 public:
  // Takes the chunks in order; together they are the text.
  using Sink = std::function<void(std::string_view chunk)>;
  static constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

  explicit PlotTextOut(Sink sink);
  PlotTextOut(const PlotTextOut&) = delete;
  PlotTextOut& operator=(const PlotTextOut&) = delete;

  void Append(char c) {
    if (next_ == end_) Flush();
    *next_++ = c;
  }
  void Append(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(end_ - next_)) return AppendPastChunk(text);
    std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }
  // In decimal: a leading "-" when negative, no leading zeros, as std::to_chars writes it. In
  // the value's own width: the 32-bit plotter units take cheaper divisions than 64 bits would,
  // and they have a writer of their own, for they are most of the text.
  template <std::integral Integer>
  void AppendNumber(Integer value) {
    if (end_ - next_ < kNumberChars) Flush();
    if constexpr (std::is_same_v<Integer, std::int32_t>) {
      next_ = WriteDecimal(next_, value);
    } else {
      next_ = std::to_chars(next_, end_, value).ptr;
    }
  }

  // Hands on what the buffer holds; the text is complete only after the last Flush.
  void Flush();
  // Every byte appended so far, handed on or not.
  std::size_t Size() const { return handedOn_ + static_cast<std::size_t>(next_ - buffer_.get()); }

 private:
  static constexpr std::ptrdiff_t kNumberChars = 20;  // "-9223372036854775808", "18446744073709551615"

  void AppendPastChunk(std::string_view text);

  Sink sink_;
  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
  std::size_t handedOn_ = 0;
};
