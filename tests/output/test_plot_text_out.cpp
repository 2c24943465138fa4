// The plot text's chunks: what is appended goes on in order, in chunks of at most one buffer
// (only a piece longer than a buffer goes on whole), and nothing before a buffer is full.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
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
  // Pieces of every kind across the buffer's ends, numbers and pairs of them of every width
  // among them, and a piece longer than a buffer; the expected text is put together apart from the chunks.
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
      const auto y = static_cast<std::int32_t>(number % 3000017);
      const auto x = static_cast<std::int32_t>(-i * 14000);
      out.AppendNumberPair(y, x);
      expected += std::to_string(y) + "," + std::to_string(x);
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

// The plotter units' own writer against std::to_chars: every value up to two million either
// way, each power of ten and its neighbours, both ends of the range and many values between.
TEST(WriteDecimal, WritesWhatToCharsWrites) {
  auto check = [](std::int32_t value) {
    char want[16];
    char got[16];
    const std::string_view expected(want, static_cast<std::size_t>(std::to_chars(want, want + 16, value).ptr - want));
    const std::string_view written(got, static_cast<std::size_t>(WriteDecimal(got, value) - got));
    return expected == written;
  };
  for (std::int32_t v = -2000000; v <= 2000000; ++v) ASSERT_TRUE(check(v)) << v;
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    for (std::int64_t v : {power - 1, power, power + 1}) {
      ASSERT_TRUE(check(static_cast<std::int32_t>(v))) << v;
      ASSERT_TRUE(check(static_cast<std::int32_t>(-v))) << -v;
    }
  }
  for (std::int32_t v : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min() + 1,
                         std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max() - 1}) {
    ASSERT_TRUE(check(v)) << v;
  }
  std::mt19937 random(1217);
  for (int i = 0; i < 2000000; ++i) {
    const auto v = static_cast<std::int32_t>(random());
    ASSERT_TRUE(check(v)) << v;
  }

  // AppendNumber takes it for 32-bit values.
  Chunks chunks;
  PlotTextOut out([&chunks](std::string_view c) { chunks.handed.emplace_back(c); });
  out.AppendNumber(std::int32_t{-2147483647 - 1});
  out.Append(',');
  out.AppendNumber(std::int32_t{1016});
  out.Flush();
  EXPECT_EQ(chunks.Joined(), "-2147483648,1016");
}

}  // namespace
