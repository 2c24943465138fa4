#include "hostsim/handle_pool.h"

#include <array>
#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAVRO_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TAVRO_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TAVRO_POISON(block, size) ((void)(block), (void)(size))
#define TAVRO_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace hostsim {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestPooled = 512;
// More kept blocks than any caller holds at once; beyond that a block goes back.
constexpr std::size_t kKeptPerSize = 4096;

// Host objects are made and released on the host's thread, as the rest of the simulated host
// assumes (its model and call log take no locks either), so the pool takes none.
class Pool {
 public:
  void* Take(std::size_t size) {
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    if (kept.count == 0) return ::operator new(grains * kGrain);
    // The slot forgets the block: an object that is never released must show as a leak.
    void* block = std::exchange(kept.blocks[--kept.count], nullptr);
    TAVRO_UNPOISON(block, grains * kGrain);
    return block;
  }

  void Give(void* block, std::size_t size) noexcept {
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    if (kept.count == kKeptPerSize) {
      ::operator delete(block);
      return;
    }
    kept.blocks[kept.count++] = block;
    TAVRO_POISON(block, grains * kGrain);
  }

 private:
  // The kept blocks' addresses stay outside the blocks: the leak checker follows no pointer that
  // lies in poisoned memory. Untouched slots cost no memory.
  struct Kept {
    std::size_t count = 0;
    std::array<void*, kKeptPerSize> blocks{};
  };
  std::array<Kept, kLargestPooled / kGrain + 1> kept_{};
};

// Built before any code runs and with nothing to destroy: objects released while the program
// ends still find it, and the kept blocks stay reachable, so they are not reported as leaks.
constinit Pool thePool;

}  // namespace

void* AllocateHandleBlock(std::size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  return thePool.Take(size);
}

void ReleaseHandleBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  thePool.Give(block, size);
}

}  // namespace hostsim
