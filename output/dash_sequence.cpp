#include "output/dash_sequence.h"

#include <algorithm>

DashSequence::DashSequence(std::initializer_list<std::int32_t> values) { Assign(values.begin(), values.size()); }

DashSequence::DashSequence(const std::vector<std::int32_t>& values) { Assign(values.data(), values.size()); }

DashSequence::DashSequence(const DashSequence& other) { Assign(other.begin(), other.size()); }

DashSequence& DashSequence::operator=(const DashSequence& other) {
  if (this != &other) Assign(other.begin(), other.size());
  return *this;
}

void DashSequence::push_back(std::int32_t value) {
  const std::size_t n = size();
  auto grown = std::make_unique<std::int32_t[]>(n + 2);
  std::copy(begin(), end(), grown.get() + 1);
  grown[0] = static_cast<std::int32_t>(n + 1);
  grown[n + 1] = value;
  block_ = std::move(grown);
}

void DashSequence::Assign(const std::int32_t* values, std::size_t count) {
  if (count == 0) {
    block_.reset();
    return;
  }
  auto block = std::make_unique<std::int32_t[]>(count + 1);
  block[0] = static_cast<std::int32_t>(count);
  std::copy(values, values + count, block.get() + 1);
  block_ = std::move(block);
}

bool operator==(const DashSequence& a, const DashSequence& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool operator==(const DashSequence& a, const std::vector<std::int32_t>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
