#pragma once
// Memory set aside for the way out of a failed allocation. The JSON library's values need memory
// to be destroyed, so a document's JSON that runs out of memory could not even be unwound (the
// program would end in std::terminate). While a reserve is held, the first allocation that fails
// gives the reserve back and then fails, so the unwinding has room.
#include <cstddef>

namespace hostsim_cli {

class MemoryReserve {
 public:
  // Throws std::bad_alloc when not even the reserve can be had.
  explicit MemoryReserve(std::size_t bytes);
  ~MemoryReserve();
  MemoryReserve(const MemoryReserve&) = delete;
  MemoryReserve& operator=(const MemoryReserve&) = delete;
};

}  // namespace hostsim_cli
