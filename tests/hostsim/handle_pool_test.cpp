// The host objects' memory: a released block goes out again for an object of its size class and no
// other, stays poisoned while it is kept, and is no leak while kept, whereas an object that is
// never released still shows as one.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "hostsim/handle_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using hostsim::AllocateHandleBlock;
using hostsim::ReleaseHandleBlock;

struct Reuse {
  std::size_t released;
  std::size_t asked;
  bool same;  // sizes rounded up to 16 bytes share their blocks
};

// By its fields: the default printer shows the struct's bytes, padding and all.
void PrintTo(const Reuse& c, std::ostream* os) {
  *os << "released " << c.released << ", asked " << c.asked << (c.same ? ", same block" : ", another block");
}

std::string ReuseName(const testing::TestParamInfo<Reuse>& info) {
  return "Released" + std::to_string(info.param.released) + "Asked" + std::to_string(info.param.asked);
}

class HandlePoolReuse : public testing::TestWithParam<Reuse> {};

TEST_P(HandlePoolReuse, OnlyWithinTheSizeClass) {
  const Reuse& c = GetParam();
  void* released = AllocateHandleBlock(c.released);
  ReleaseHandleBlock(released, c.released);
  void* given = AllocateHandleBlock(c.asked);
  EXPECT_EQ(given == released, c.same);
  ReleaseHandleBlock(given, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HandlePoolReuse,
                         testing::Values(Reuse{40, 40, true}, Reuse{40, 33, true}, Reuse{40, 48, true},
                                         Reuse{40, 32, false}, Reuse{40, 49, false}, Reuse{8, 16, true},
                                         Reuse{512, 497, true}, Reuse{512, 600, false}),
                         ReuseName);

#if defined(__SANITIZE_ADDRESS__)

TEST(HandlePoolPoison, AKeptBlockIsOffLimitsUntilHandedOutAgain) {
  void* block = AllocateHandleBlock(72);
  EXPECT_EQ(__asan_region_is_poisoned(block, 72), nullptr);
  ReleaseHandleBlock(block, 72);
  // The whole rounded block, the bytes that link it to the next kept block too.
  for (std::size_t at : {0, 8, 40, 79}) EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + at)) << at;
  void* again = AllocateHandleBlock(80);
  ASSERT_EQ(again, block);
  EXPECT_EQ(__asan_region_is_poisoned(again, 80), nullptr);
  ReleaseHandleBlock(again, 80);
}

// Addresses kept where the leak checker does not look for pointers.
std::vector<std::uintptr_t> Hidden(void* (*allocate)(std::size_t), std::size_t count, std::size_t size) {
  std::vector<std::uintptr_t> hidden;
  for (std::size_t i = 0; i < count; ++i) hidden.push_back(~reinterpret_cast<std::uintptr_t>(allocate(size)));
  return hidden;
}
void* Shown(std::uintptr_t hidden) { return reinterpret_cast<void*>(~hidden); }

void* PlainNew(std::size_t size) { return ::operator new(size); }

TEST(HandlePoolLeaks, KeptBlocksAreNoLeakAndAnUnreleasedObjectIsOne) {
  constexpr std::size_t kSize = 56;
  // Whether this run checks for leaks at all: blocks of the plain allocator, lost for a moment.
  const auto plain = Hidden(&PlainNew, 8, kSize);
  const bool checking = __lsan_do_recoverable_leak_check() != 0;
  for (const auto h : plain) ::operator delete(Shown(h));
  if (!checking) GTEST_SKIP() << "leak checks are off in this run";

  {
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) blocks.push_back(AllocateHandleBlock(kSize));
    for (void* b : blocks) ReleaseHandleBlock(b, kSize);
  }  // the list's own copy of the addresses goes too
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "blocks kept for reuse were reported as leaks";

  const auto lost = Hidden(&AllocateHandleBlock, 8, kSize);
  EXPECT_NE(__lsan_do_recoverable_leak_check(), 0) << "objects never released were not reported";
  for (const auto h : lost) ReleaseHandleBlock(Shown(h), kSize);
}

#endif

}  // namespace
