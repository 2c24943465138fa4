#include "hostsim/handle_pool.h"

#include <array>
#include <new>
#include <vector>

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

std::size_t RoundedUp(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

// Host objects are made and released on the host's thread, as the rest of the simulated host
// assumes (its model and call log take no locks either), so the pool takes none.
class Pool {
 public:
  void* Take(std::size_t size) {
    const std::size_t rounded = RoundedUp(size);
    std::vector<void*>& kept = kept_[rounded / kGrain];
    if (kept.empty()) return ::operator new(rounded);
    void* block = kept.back();
    kept.pop_back();
    TAVRO_UNPOISON(block, rounded);
    return block;
  }

  void Give(void* block, std::size_t size) noexcept {
    const std::size_t rounded = RoundedUp(size);
    std::vector<void*>& kept = kept_[rounded / kGrain];
    if (kept.size() < kKeptPerSize) {
      try {
        kept.push_back(block);
        TAVRO_POISON(block, rounded);
        return;
      } catch (const std::bad_alloc&) {
        // no room to keep it: it goes back below
      }
    }
    ::operator delete(block);
  }

 private:
  std::array<std::vector<void*>, kLargestPooled / kGrain + 1> kept_;
};

// Never destroyed: objects released while the program ends still find it, and the kept blocks
// stay reachable, so they are not reported as leaks.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

}  // namespace

void* AllocateHandleBlock(std::size_t size) {
  if (size > kLargestPooled) return ::operator new(size);
  return ThePool().Take(size);
}

void ReleaseHandleBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargestPooled) {
    ::operator delete(block);
    return;
  }
  ThePool().Give(block, size);
}

}  // namespace hostsim
