#include "support/counting_new.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace counting_new {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocatedBytes{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

}  // namespace counting_new

namespace {

using namespace counting_new;

// Each block carries its size in front, so that a release knows what it gives back. Not inlined:
// GCC would take the read in front of a block for one before an array released in place.
constexpr std::size_t kSizeHeader = alignof(std::max_align_t);

[[gnu::noinline]] void* Counted(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kSizeHeader));
  if (!block) return nullptr;
  ++allocations;
  allocatedBytes += size;
  std::memcpy(block, &size, sizeof size);
  const std::size_t live = liveBytes += size;
  std::size_t peak = peakBytes;
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
  return block + kSizeHeader;
}

[[gnu::noinline]] void Released(void* p) {
  if (!p) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kSizeHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  liveBytes -= size;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = Counted(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* block = Counted(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
// The replaced operator new above allocates with malloc, so free is the matching release; an
// optimised build cannot see that through the replacement and would warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { Released(block); }
void operator delete[](void* block) noexcept { Released(block); }
void operator delete(void* block, std::size_t) noexcept { Released(block); }
void operator delete[](void* block, std::size_t) noexcept { Released(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Released(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Released(block); }
#pragma GCC diagnostic pop
