#pragma once
// Counts of every allocation of a test program that is built with counting_new.cpp, whose
// operator new and delete stand in for the library's: for tests that count what a step allocates
// or holds at once, never how long it takes.
#include <atomic>
#include <cstddef>

namespace counting_new {

extern std::atomic<std::size_t> allocations;     // blocks allocated
extern std::atomic<std::size_t> allocatedBytes;  // bytes allocated, released or not
extern std::atomic<std::size_t> liveBytes;       // allocated and not yet released
extern std::atomic<std::size_t> peakBytes;       // the most live at once since it was last set

// The most bytes that `run` held at once beyond what was live when it began.
template <typename Run>
std::size_t PeakGrowthOf(Run&& run) {
  const std::size_t before = liveBytes;
  peakBytes = before;
  run();
  return peakBytes - before;
}

}  // namespace counting_new
