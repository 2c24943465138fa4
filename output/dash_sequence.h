#pragma once
// A segment's dash or gap lengths: a small owned sequence of signed 32-bit integers, one
// pointer wide, so that the many solid segments of a job stay small. Copying copies the
// values; an empty sequence holds no storage.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class DashSequence {
 public:
  using value_type = std::int32_t;
  using const_iterator = const std::int32_t*;
  using iterator = const_iterator;

  DashSequence() noexcept = default;
  DashSequence(std::initializer_list<std::int32_t> values);
  DashSequence(const std::vector<std::int32_t>& values);  // NOLINT: a vector is a sequence too
  DashSequence(const DashSequence& other);
  DashSequence(DashSequence&& other) noexcept = default;
  DashSequence& operator=(const DashSequence& other);
  DashSequence& operator=(DashSequence&& other) noexcept = default;
  ~DashSequence() = default;

  std::size_t size() const noexcept { return block_ ? static_cast<std::size_t>(block_[0]) : 0; }
  bool empty() const noexcept { return !block_; }
  std::int32_t operator[](std::size_t i) const { return block_[i + 1]; }
  std::int32_t& operator[](std::size_t i) { return block_[i + 1]; }
  const_iterator begin() const noexcept { return block_ ? block_.get() + 1 : nullptr; }
  const_iterator end() const noexcept { return block_ ? block_.get() + 1 + size() : nullptr; }
  void push_back(std::int32_t value);

  friend bool operator==(const DashSequence& a, const DashSequence& b);
  friend bool operator==(const DashSequence& a, const std::vector<std::int32_t>& b);

 private:
  void Assign(const std::int32_t* values, std::size_t count);

  std::unique_ptr<std::int32_t[]> block_;  // the count, then the values
};
