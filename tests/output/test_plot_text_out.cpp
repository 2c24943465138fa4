// The plot text's chunks: what is appended goes on in order, in chunks of at most one buffer
// (only a piece longer than a buffer goes on whole), and nothing before a buffer is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/plot_text_out.h"
#include "tests/support/collected_plot_text.h"

namespace {

constexpr std::size_t kChunk = PlotTextOut::kChunkBytes;

struct Chunks {
  std::vector<std::string> handed;
  std::string Joined() const {
    std::string all;
    for (const std::string& c : handed) all += c;
    return all;
  }
};

TEST(PlotTextOut, NothingGoesOnBeforeABufferIsFull) {
  Chunks chunks;
  PlotTextOut out([&chunks](std::string_view c) { chunks.handed.emplace_back(c); });
  out.Append(std::string(kChunk - 1, 'a'));
  out.Append('b');
  EXPECT_TRUE(chunks.handed.empty());
  EXPECT_EQ(out.Size(), kChunk);
  out.AppendNumber(-42);  // no room left: the full buffer goes first
  ASSERT_EQ(chunks.handed.size(), 1u);
  EXPECT_EQ(chunks.handed[0], std::string(kChunk - 1, 'a') + "b");
  out.Flush();
  out.Flush();  // an empty buffer hands on nothing
  ASSERT_EQ(chunks.handed.size(), 2u);
  EXPECT_EQ(chunks.handed[1], "-42");
  EXPECT_EQ(out.Size(), kChunk + 3);
}

TEST(PlotTextOut, ManyChunksGiveTheTextAsAppended) {
  // Pieces of every kind across the buffer's ends, numbers of every width among them, and a
  // piece longer than a buffer; the expected text is put together apart from the chunks.
  Chunks chunks;
  std::string expected;
  {
    PlotTextOut out([&chunks](std::string_view c) { chunks.handed.emplace_back(c); });
    const std::string longPiece(2 * kChunk + 17, '7');
    for (std::int64_t i = 0; i < 150000; ++i) {
      const std::int64_t number = (i % 2 ? -1 : 1) * i * i * i;
      out.Append("PU");
      out.AppendNumber(number);
      out.Append(',');
      expected += "PU" + std::to_string(number) + ",";
      if (i == 70000) {
        out.Append(longPiece);
        expected += longPiece;
      }
    }
    out.Append("PU;!PG;");
    expected += "PU;!PG;";
    out.Flush();
    EXPECT_EQ(out.Size(), expected.size());
  }
  ASSERT_GT(chunks.handed.size(), 4u);
  const std::string joined = chunks.Joined();
  EXPECT_EQ(joined.size(), expected.size());
  EXPECT_TRUE(joined == expected) << "they part at " << FirstDifference(joined, expected);
  for (const std::string& c : chunks.handed) {
    if (c.size() > kChunk) {
      EXPECT_EQ(c, std::string(2 * kChunk + 17, '7'));
    }
  }
}

}  // namespace
