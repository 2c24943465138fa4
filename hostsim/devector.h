#pragma once
// A vector that also grows at its front: curve joins put one piece before another and take a
// sub-path out near the front of its curve, which a plain vector pays for with the whole length.
// Elements stay contiguous (iterators are pointers); room at the front doubles like a vector's at
// its back, so adding k elements at either end costs O(k) amortised.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace hostsim {

template <class T>
class Devector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  Devector() = default;
  Devector(std::initializer_list<T> items) : store_(items) {}
  template <class It>
  Devector(It first, It last) : store_(first, last) {}
  explicit Devector(std::vector<T> items) : store_(std::move(items)) {}
  Devector(const Devector&) = default;
  Devector& operator=(const Devector&) = default;
  // The room at the front goes with the elements: the one moved from is left empty, not with a
  // front beyond its end.
  Devector(Devector&& other) noexcept : store_(std::move(other.store_)), head_(std::exchange(other.head_, 0)) {
    other.store_.clear();
  }
  Devector& operator=(Devector&& other) noexcept {
    store_ = std::move(other.store_);
    head_ = std::exchange(other.head_, 0);
    other.store_.clear();
    return *this;
  }

  size_type size() const { return store_.size() - head_; }
  bool empty() const { return size() == 0; }
  T* begin() { return store_.data() + head_; }
  T* end() { return store_.data() + store_.size(); }
  const T* begin() const { return store_.data() + head_; }
  const T* end() const { return store_.data() + store_.size(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  T& operator[](size_type i) { return store_[head_ + i]; }
  const T& operator[](size_type i) const { return store_[head_ + i]; }
  T& at(size_type i) { return store_.at(head_ + i); }
  const T& at(size_type i) const { return store_.at(head_ + i); }
  T& front() { return store_[head_]; }
  T& back() { return store_.back(); }
  const T& front() const { return store_[head_]; }
  const T& back() const { return store_.back(); }

  void reserve(size_type n) { store_.reserve(head_ + n); }
  void clear() {
    store_.clear();
    head_ = 0;
  }
  void push_back(const T& item) { store_.push_back(item); }
  void push_back(T&& item) { store_.push_back(std::move(item)); }
  void pop_back() { store_.pop_back(); }
  // Moves the elements of [first, last) to the back.
  template <class It>
  void AppendMoved(It first, It last) {
    store_.insert(store_.end(), std::make_move_iterator(first), std::make_move_iterator(last));
  }
  // Moves the elements of [first, last) to the front, in their order.
  template <class It>
  void PrependMoved(It first, It last) {
    const auto count = static_cast<size_type>(std::distance(first, last));
    if (count > head_) Regrow(count);
    head_ -= count;
    std::move(first, last, begin());
  }
  // Takes element i out, shifting the shorter side.
  void erase(size_type i) {
    if (i < size() / 2) {
      std::move_backward(begin(), begin() + i, begin() + i + 1);
      store_[head_] = T{};
      ++head_;
    } else {
      std::move(begin() + i + 1, end(), begin() + i);
      store_.pop_back();
    }
    if (empty()) clear();
  }

  friend bool operator==(const Devector& a, const Devector& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
  friend bool operator==(const Devector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // Room for at least `count` more elements at the front, and as many again as there are now.
  void Regrow(size_type count) {
    const size_type room = count + size();
    std::vector<T> grown;
    grown.reserve(room + size());
    grown.resize(room);
    grown.insert(grown.end(), std::make_move_iterator(begin()), std::make_move_iterator(end()));
    store_ = std::move(grown);
    head_ = room;
  }

  std::vector<T> store_;  // [0, head_) is room at the front
  size_type head_ = 0;
};

}  // namespace hostsim
