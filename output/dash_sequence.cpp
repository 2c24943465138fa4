/*
 * Runs DashSequence's counted block. A copy raises the sharer count, and letting go lowers it and
 * frees the block at zero. Every change ends on a block held by this sequence alone.
 */
#include "output/dash_sequence.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {
std::atomic_ref<std::int32_t> Sharers(std::int32_t* block) { return std::atomic_ref<std::int32_t>(block[0]); }
}  // namespace

std::int32_t* DashSequence::NewBlock(const std::int32_t* values, std::size_t count, std::size_t room) {
  if (room == 0) return nullptr;
  auto* block = new std::int32_t[kValues + room];
  block[kSharers] = 1;
  // The count is the room, so every slot past count must be filled before use, as push_back does
  // with its last one.
  block[kCount] = static_cast<std::int32_t>(room);
  std::copy(values, values + count, block + kValues);
  return block;
}

DashSequence::DashSequence(std::initializer_list<std::int32_t> values)
    : block_(NewBlock(values.begin(), values.size(), values.size())) {}

DashSequence::DashSequence(const std::vector<std::int32_t>& values)
    : block_(NewBlock(values.data(), values.size(), values.size())) {}

DashSequence::DashSequence(const DashSequence& other) noexcept : block_(other.block_) {
  // Relaxed is enough: other still holds a share, so the block cannot be freed meanwhile.
  if (block_) Sharers(block_).fetch_add(1, std::memory_order_relaxed);
}

DashSequence& DashSequence::operator=(const DashSequence& other) noexcept {
  // The new share is taken before the old one is let go, so assigning a sequence to itself keeps
  // the block alive.
  DashSequence copy(other);
  std::swap(block_, copy.block_);
  return *this;
}

DashSequence& DashSequence::operator=(DashSequence&& other) noexcept {
  if (this != &other) {
    Let();
    block_ = std::exchange(other.block_, nullptr);
  }
  return *this;
}

void DashSequence::Let() noexcept {
  // acq_rel makes every earlier sharer's writes visible to the one that frees the block.
  if (block_ && Sharers(block_).fetch_sub(1, std::memory_order_acq_rel) == 1) delete[] block_;
  block_ = nullptr;
}

std::int32_t& DashSequence::operator[](std::size_t i) {
  // A shared block would pass this write to the other sharers too, so the values move to a fresh
  // block first; two sharers of {4, 2} become two blocks with one sharer each.
  if (Sharers(block_).load(std::memory_order_acquire) != 1) {
    std::int32_t* own = NewBlock(begin(), size(), size());
    Let();
    block_ = own;
  }
  return block_[kValues + i];
}

void DashSequence::push_back(std::int32_t value) {
  const std::size_t n = size();
  // Always a fresh block one value larger, so sharers keep the old values.
  std::int32_t* grown = NewBlock(begin(), n, n + 1);
  grown[kValues + n] = value;
  Let();
  block_ = grown;
}

bool operator==(const DashSequence& a, const DashSequence& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const DashSequence& a, const std::vector<std::int32_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
