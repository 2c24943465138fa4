#include "output/plot_text_out.h"

#include <utility>

PlotTextOut::PlotTextOut(Sink sink)
    : sink_(std::move(sink)),
      buffer_(std::make_unique_for_overwrite<char[]>(kChunkBytes)),
      next_(buffer_.get()),
      end_(buffer_.get() + kChunkBytes) {}

void PlotTextOut::Flush() {
  const auto size = static_cast<std::size_t>(next_ - buffer_.get());
  if (size == 0) return;
  next_ = buffer_.get();
  handedOn_ += size;
  sink_(std::string_view(buffer_.get(), size));
}

void PlotTextOut::AppendPastChunk(std::string_view text) {
  Flush();
  if (text.size() < kChunkBytes) return Append(text);
  // A piece of a chunk or more goes on as it is rather than through the buffer.
  handedOn_ += text.size();
  sink_(text);
}
