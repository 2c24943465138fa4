#include "hostsim/handle_pool.h"

#include <array>
#include <new>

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

// A kept block holds the link to the next kept block of its size, so keeping one takes no memory.
struct KeptBlock {
  KeptBlock* next;
};

// Host objects are made and released on the host's thread, as the rest of the simulated host
// assumes (its model and call log take no locks either), so the pool takes none.
class Pool {
 public:
  void* Take(std::size_t size) {
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    KeptBlock* block = kept.first;
    if (!block) return ::operator new(grains * kGrain);
    TAVRO_UNPOISON(block, grains * kGrain);
    kept.first = block->next;
    --kept.count;
    return block;
  }

  void Give(void* block, std::size_t size) noexcept {
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    if (kept.count == kKeptPerSize) {
      ::operator delete(block);
      return;
    }
    kept.first = new (block) KeptBlock{kept.first};
    ++kept.count;
    TAVRO_POISON(block, grains * kGrain);
  }

 private:
  struct Kept {
    KeptBlock* first = nullptr;
    std::size_t count = 0;
  };
  std::array<Kept, kLargestPooled / kGrain + 1> kept_;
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
