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
// characters. Below a million the digits come from n / 10^k as a fixed point of 32 fraction bits,
// its leading one or two digits first and then two at a time from a table: multiplied by
// ceil(2^32 / 10^k), n is over by n * (ceil(2^32 / 10^k) - 2^32 / 10^k), and while that stays
// below 2^32 / 10^k (up to 400 for k = 2, up to 270,400 for k = 4 against 429,496) no digit comes
// out wrong. Larger values go two digits at a time from the end, the count of them found first.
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
  const auto head = [&out](std::uint64_t digits, bool two) {
    if (two) {
      std::memcpy(out, kPairs + 2 * digits, 2);
      out += 2;
    } else {
      *out++ = static_cast<char>('0' + digits);
    }
  };
  const auto pair = [&out](std::uint64_t& fixed) {
    fixed = (fixed & 0xFFFFFFFFu) * 100;
    std::memcpy(out, kPairs + 2 * (fixed >> 32), 2);
    out += 2;
  };
  if (magnitude < 100) {
    head(magnitude, magnitude >= 10);
    return out;
  }
  if (magnitude < 10000) {
    std::uint64_t fixed = std::uint64_t{magnitude} * 42949673u;  // n / 10^2
    head(fixed >> 32, magnitude >= 1000);
    pair(fixed);
    return out;
  }
  if (magnitude < 1000000) {
    std::uint64_t fixed = std::uint64_t{magnitude} * 429497u;  // n / 10^4
    head(fixed >> 32, magnitude >= 100000);
    pair(fixed);
    pair(fixed);
    return out;
  }
  int digits = 7;
  for (std::uint32_t bound = 10000000; digits < 10 && magnitude >= bound; bound *= 10) ++digits;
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

  // "first,second" in decimal as AppendNumber writes each: a plot point, with one test for room.
  void AppendNumberPair(std::int32_t first, std::int32_t second) {
    if (end_ - next_ < kNumberPairChars) Flush();
    char* at = WriteDecimal(next_, first);
    *at++ = ',';
    next_ = WriteDecimal(at, second);
  }

  // Hands on what the buffer holds; the text is complete only after the last Flush.
  void Flush();
  // Every byte appended so far, handed on or not.
  std::size_t Size() const { return handedOn_ + static_cast<std::size_t>(next_ - buffer_.get()); }

 private:
  static constexpr std::ptrdiff_t kNumberChars = 20;  // "-9223372036854775808", "18446744073709551615"
  static constexpr std::ptrdiff_t kNumberPairChars = 23;  // "-2147483648,-2147483648"

  void AppendPastChunk(std::string_view text);

  Sink sink_;
  std::unique_ptr<char[]> buffer_;
  char* next_;
  char* end_;
  std::size_t handedOn_ = 0;
};
