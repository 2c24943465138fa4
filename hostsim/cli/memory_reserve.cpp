/*
 * Sets aside a block of memory at start-up. When operator new runs out, the new handler frees the
 * block and throws std::bad_alloc, so the failure is handled with memory to spare.
 */
#include "hostsim/cli/memory_reserve.h"

#include <cstdlib>
#include <new>

namespace hostsim_cli {

namespace {

void* g_reserve = nullptr;
std::new_handler g_previous = nullptr;

void GiveBackAndFail() {
  std::free(g_reserve);
  g_reserve = nullptr;
  throw std::bad_alloc();
}

}  // namespace

MemoryReserve::MemoryReserve(std::size_t bytes) {
  g_reserve = std::malloc(bytes);
  if (!g_reserve) throw std::bad_alloc();
  g_previous = std::set_new_handler(GiveBackAndFail);
}

MemoryReserve::~MemoryReserve() {
  std::set_new_handler(g_previous);
  std::free(g_reserve);
  g_reserve = nullptr;
}

}  // namespace hostsim_cli
