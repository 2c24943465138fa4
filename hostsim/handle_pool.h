#pragma once
// Memory for host objects. Every host read hands out a fresh object that the caller releases at
// once (a job reads millions), so released blocks are kept by size and handed out again instead
// of going back to the allocator: a read costs no allocation once a few blocks are in use.
// Each block is allocated on its own and handed out whole, so an object that is never released
// still shows as a leak, and a kept block is poisoned for AddressSanitizer until handed out again.
// Taking and giving back are inline: a host object's size is a constant where it is made and
// destroyed, so its size class is picked at compile time.
#include <array>
#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace hostsim {

// Host objects are made and released on the host's thread, as the rest of the simulated host
// assumes (its model and call log take no locks either), so the pool takes none.
class HandlePool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kLargestPooled = 512;

  void* Take(std::size_t size) {
    if (size > kLargestPooled) return ::operator new(size);
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    if (kept.count == 0) return ::operator new(grains * kGrain);
    // The slot forgets the block: an object that is never released must show as a leak.
    void* block = std::exchange(kept.blocks[--kept.count], nullptr);
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, grains * kGrain);
#endif
    return block;
  }

  void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargestPooled) {
      ::operator delete(block);
      return;
    }
    const std::size_t grains = (size + kGrain - 1) / kGrain;
    Kept& kept = kept_[grains];
    if (kept.count == kept.room && !Grow(kept)) {
      ::operator delete(block);
      return;
    }
    kept.blocks[kept.count++] = block;
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(block, grains * kGrain);
#endif
  }

 private:
  // As many blocks are kept as were ever released at once: a job that holds a handle for every
  // piece of a sheet gets them all back for its next pass, instead of fresh memory for those
  // beyond a fixed number. The kept blocks' addresses stay outside the blocks, in a list that
  // doubles as needed and is never given back: the leak checker follows no pointer that lies in
  // poisoned memory.
  struct Kept {
    std::size_t count = 0;
    std::size_t room = 0;
    void** blocks = nullptr;
  };
  // Room for more addresses; false when there is no memory for it, and the block goes back.
  static bool Grow(Kept& kept) noexcept;
  std::array<Kept, kLargestPooled / kGrain + 1> kept_{};
};

// The one pool, built before any code runs and with nothing to destroy: objects released while
// the program ends still find it, and the kept blocks stay reachable, so they are not reported
// as leaks.
extern constinit HandlePool theHandlePool;

inline void* AllocateHandleBlock(std::size_t size) { return theHandlePool.Take(size); }
inline void ReleaseHandleBlock(void* block, std::size_t size) noexcept { theHandlePool.Give(block, size); }

}  // namespace hostsim
