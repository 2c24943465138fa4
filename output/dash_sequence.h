#pragma once
// An outline's dash or gap lengths: a small sequence of signed 32-bit integers, one pointer wide,
// so that the many solid segments and paths of a job stay small. It behaves as a value: copies
// share one counted block until one of them is changed, so the segments of a dashed curve and the
// path made of them, each carrying the curve's pattern, cost no storage of their own. An empty
// sequence holds no storage.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class DashSequence {
 public:
  using value_type = std::int32_t;
  using const_iterator = const std::int32_t*;
  using iterator = const_iterator;

  DashSequence() noexcept = default;
  DashSequence(std::initializer_list<std::int32_t> values);
  DashSequence(const std::vector<std::int32_t>& values);  // NOLINT: a vector is a sequence too
  DashSequence(const DashSequence& other) noexcept;
  DashSequence(DashSequence&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  DashSequence& operator=(const DashSequence& other) noexcept;
  DashSequence& operator=(DashSequence&& other) noexcept;
  ~DashSequence() {
    if (block_) Let();
  }

  std::size_t size() const noexcept { return block_ ? static_cast<std::size_t>(block_[kCount]) : 0; }
  bool empty() const noexcept { return !block_; }
  std::int32_t operator[](std::size_t i) const { return block_[kValues + i]; }
  std::int32_t& operator[](std::size_t i);  // the block made this sequence's own first
  const_iterator begin() const noexcept { return block_ ? block_ + kValues : nullptr; }
  const_iterator end() const noexcept { return block_ ? block_ + kValues + size() : nullptr; }
  void push_back(std::int32_t value);

  friend bool operator==(const DashSequence& a, const DashSequence& b);
  friend bool operator==(const DashSequence& a, const std::vector<std::int32_t>& b);

 private:
  // The block: the number of sequences sharing it, the count, then the values.
  static constexpr std::size_t kSharers = 0;
  static constexpr std::size_t kCount = 1;
  static constexpr std::size_t kValues = 2;

  static std::int32_t* NewBlock(const std::int32_t* values, std::size_t count, std::size_t room);
  void Let() noexcept;  // gives up this sequence's share of the block

  std::int32_t* block_ = nullptr;
};
