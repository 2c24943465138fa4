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
  // In decimal: a leading "-" when negative, no leading zeros. In the value's own width: the
  // 32-bit plotter units take cheaper divisions than 64 bits would.
  template <std::integral Integer>
  void AppendNumber(Integer value) {
    if (end_ - next_ < kNumberChars) Flush();
    next_ = std::to_chars(next_, end_, value).ptr;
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
