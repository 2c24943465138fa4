#include "hostsim/cli/heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace hostsim_cli {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// The largest block that glibc lets come from the heap rather than a mapping of its own.
constexpr int kLargestHeapBlock = 32 << 20;
// glibc's own step for growing and trimming the heap.
constexpr int kUsualTopPad = 128 << 10;

}  // namespace

void GrowHeapOnHugePages(std::size_t bytes) {
  if (bytes < 8 * kHugePage || bytes > (std::size_t{1} << 40)) return;
  // The heap then grows in steps of `bytes`, is not handed back while the run lasts, and serves
  // the large blocks too, so that they lie in the range asked for below.
  const int step = bytes > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(bytes);
  mallopt(M_TOP_PAD, step);
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // More than the heap's top holds, so that it grows by the step; volatile, so that the compiler
  // keeps a block that nothing reads.
  void* volatile probe = std::malloc(kHugePage);
  const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(probe);
  const std::uintptr_t start = (before + kHugePage - 1) / kHugePage * kHugePage;
  const std::uintptr_t end = after / kHugePage * kHugePage;
  if (end > start) {
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    return;
  }
  // The heap could not grow by the step (a strict limit on memory): every later growth would ask
  // for the step again, so the heap goes back to glibc's usual steps.
  mallopt(M_TOP_PAD, kUsualTopPad);
  mallopt(M_TRIM_THRESHOLD, kUsualTopPad);
}

}  // namespace hostsim_cli
