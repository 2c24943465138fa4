#pragma once
// Memory for host objects. Every host read hands out a fresh object that the caller releases at
// once (a job reads millions), so released blocks are kept by size and handed out again instead
// of going back to the allocator: a read costs no allocation once a few blocks are in use.
// Each block is allocated on its own and handed out whole, so an object that is never released
// still shows as a leak, and a kept block is poisoned for AddressSanitizer until handed out again.
#include <cstddef>

namespace hostsim {

void* AllocateHandleBlock(std::size_t size);
void ReleaseHandleBlock(void* block, std::size_t size) noexcept;

}  // namespace hostsim
