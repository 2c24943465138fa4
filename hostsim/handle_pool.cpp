/*
 * Defines the single pool and grows a size class's address list when Give finds it full.
 */
#include "hostsim/handle_pool.h"

#include <algorithm>
#include <cstring>

namespace hostsim {

constinit HandlePool theHandlePool;

bool HandlePool::Grow(Kept& kept) noexcept {
  // Doubles the list, starting at 64 entries: 0 becomes 64, then 128, then 256.
  const std::size_t room = std::max<std::size_t>(64, 2 * kept.room);
  auto* grown = static_cast<void**>(::operator new(room * sizeof(void*), std::nothrow));
  if (!grown) return false;
  if (kept.count > 0) std::memcpy(grown, kept.blocks, kept.count * sizeof(void*));
  ::operator delete(kept.blocks);
  kept.blocks = grown;
  kept.room = room;
  return true;
}

}  // namespace hostsim
